// The expense categories as a grid of five columns: each cell a round badge with the
// category's icon over its name, the chosen one tinted and framed in the category colour.
// Click, or the arrow keys and Enter/Space, choose a cell.
#pragma once

#include "core/database/app_database.h"
#include "shared/widgets/tap_surface.h"

#include <QVariantAnimation>
#include <QWidget>

class QGridLayout;

namespace kesto {

class CategoryCell;

class ExpenseCategoryGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int columns = 5;
    static constexpr int gap = 12;

    explicit ExpenseCategoryGrid(QWidget* parent = nullptr);

    // Keeps the chosen account when it is still listed.
    void setAccounts(const QList<Account>& accounts, const QString& selectedId);
    void select(const QString& accountId);
    QString selectedId() const { return m_selected; }
    QList<CategoryCell*> cells() const { return m_cells; }
    CategoryCell* cell(const QString& accountId) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void selected(const Account& account);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    QList<Account> m_accounts;
    QList<CategoryCell*> m_cells;
    QString m_selected;
};

class CategoryCell : public TapSurface {
    Q_OBJECT
public:
    CategoryCell(const Account& account, QWidget* parent);
    const Account& account() const { return m_account; }
    QString name() const { return m_account.name(); }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QColor color() const { return m_color; }

signals:
    void moveRequested(int step);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Account m_account;
    QColor m_color;
    bool m_selected = false;
    qreal m_level = 0.0;  // 0 plain, 1 selected; animated between
    QVariantAnimation m_fade;
};

}  // namespace kesto
