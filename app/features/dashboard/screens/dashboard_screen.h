// The home screen: a greeting with the business logo, this month's income, expenses and net
// profit so far, the sales and expenses chart, and ten tiles that open the main lists on top.
#pragma once

#include "core/database/app_database.h"
#include "core/state/async_value.h"
#include "features/reports/data/report_models.h"

#include <QWidget>
#include <optional>

class QGridLayout;
class QHBoxLayout;
class QStackedLayout;
class QVBoxLayout;

namespace kesto {

class CellContainer;
class ColorButton;
class DashboardBarChart;
class LoadingSpinner;
class TextLabel;

// Owns the page and follows the providers in the container it is given. The public getters report
// what is displayed at the moment, not what the providers hold.
class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    explicit DashboardScreen(CellContainer& cells, QWidget* parent = nullptr);

    // Which page is in front. The values follow the order of the stacked pages, from 0 for Loading
    // to 3 for Company.
    enum class Shown { Loading, Error, NoCompany, Company };
    Shown shown() const { return m_shown; }
    QString messageShown() const;
    QString salesText() const;
    QString expensesText() const;
    QString netProfitText() const;
    QColor netProfitColor() const;
    // Empty unless the summary card itself is showing its error page.
    QString summaryError() const;
    bool showsLogoImage() const { return m_logoImage; }
    // Null until the first company arrives, and a new object after a change of company or
    // currency, so callers should not hold on to it.
    DashboardBarChart* barChart() const { return m_chart; }
    ColorButton* reloadButton() const { return m_reload; }
    // The tiles in grid order.
    QList<QWidget*> tiles() const { return m_tiles; }

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onCompany(const AsyncValue<std::optional<Company>>& company);
    void onSummary();
    void buildHeader(const Company& company);
    void restyle();
    void retranslate();

    // Held by reference, so the container has to outlive the screen.
    CellContainer& m_cells;
    Shown m_shown = Shown::Loading;
    // The last company shown. It survives a later error or reload and is emptied only when there
    // is no company.
    std::optional<Company> m_company;
    bool m_logoImage = false;

    QStackedLayout* m_pages = nullptr;
    TextLabel* m_message = nullptr;
    TextLabel* m_noCompany = nullptr;
    ColorButton* m_reload = nullptr;
    QWidget* m_content = nullptr;

    TextLabel* m_welcome = nullptr;
    TextLabel* m_overview = nullptr;
    QWidget* m_badge = nullptr;
    QHBoxLayout* m_headerRow = nullptr;
    TextLabel* m_period = nullptr;
    QStackedLayout* m_summaryPages = nullptr;
    TextLabel* m_summaryError = nullptr;
    TextLabel* m_salesCaption = nullptr;
    TextLabel* m_sales = nullptr;
    TextLabel* m_expensesCaption = nullptr;
    TextLabel* m_expenses = nullptr;
    TextLabel* m_netCaption = nullptr;
    TextLabel* m_net = nullptr;
    // The thin rules of the summary card, kept so that restyle() can recolour them.
    QList<QWidget*> m_lines;
    QVBoxLayout* m_chartSlot = nullptr;
    DashboardBarChart* m_chart = nullptr;
    TextLabel* m_gridHeading = nullptr;
    // Filled with ModuleTile objects only; retranslate() casts them back without a check.
    QList<QWidget*> m_tiles;
};

}  // namespace kesto
