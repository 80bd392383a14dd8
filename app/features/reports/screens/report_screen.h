// The frame every statement screen shares: a ReportPage whose header holds the export control
// and whose body follows the current company (spinner, error, no business, or the report
// page), the row of date cards, and the report area that recomputes the statement and shows it.
//
// A subclass adds its date cards to dateRow() (or is an AsOfReportScreen or RangeReportScreen),
// starts its repository call in load() through showWhenDone(), and builds its document in
// exportPdf() through exportComputed(). Every request bumps a generation number; a result that
// a newer request has overtaken is dropped, so the area always shows the figures of the dates
// and company last asked for. The statement is recomputed when the screen
// opens, on a date change, on a company change and when an export starts and ends.
#pragma once

#include "core/database/app_database.h"
#include "core/state/async_value.h"
#include "features/reports/data/report_export.h"
#include "features/reports/screens/report_page.h"
#include "features/reports/widgets/report_date_card.h"
#include "shared/widgets/row_column.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QDate>
#include <QFuture>
#include <QPointer>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace kesto {

class ExportAction;
class ReportsRepository;
class StateStack;

class ReportScreen : public ReportPage {
    Q_OBJECT
public:
    bool isExporting() const { return m_exporting; }
    ExportAction* exportAction() const { return m_export; }
    // The report itself: spinner while it computes, the error text, or the view.
    StateStack* reportArea() const { return m_report; }
    QWidget* reportView() const { return m_view; }
    // Requests made so far; the area shows only the answer to the last one.
    int generation() const { return m_generation; }

    // Starts the export of the whole report, as the download button does.
    QCoro::Task<> exportReport();

signals:
    // The answer to request `generation` is on screen (figures or its error).
    void reportShown(int generation);

protected:
    // How the texts of the body read: translated keys, or the fixed English of the cash flow
    // and inventory screens ("Error: ", "No business found.").
    enum class Wording { Translated, English };

    ReportScreen(CellContainer& cells, const QString& objectName, Wording wording, QWidget* parent);

    // Subclasses call this last in their constructor: it translates and starts following the
    // current company (which makes the first request).
    void start();
    QHBoxLayout* dateRow() const { return m_dateRow; }
    std::shared_ptr<ReportsRepository> reports() const;
    const std::optional<Company>& company() const { return m_company; }
    QString currency() const;

    // Title and captions in the current language.
    virtual void retranslate() = 0;
    // Asks for the statement of the current dates; generation is the number of this request.
    virtual void load(const Company& company, int generation) = 0;
    // Computes the statement afresh and saves it; the path of the saved file.
    virtual QCoro::Task<std::optional<QString>> exportPdf(Company company) = 0;

    // A new request for the current company and dates (none without a company). Quietly keeps
    // the figures on screen until the new ones arrive (a toggle or an export, not new dates).
    void reload(bool quietly = false);
    // Opens the picker at `current`; a picked date goes to `apply`, which should then reload.
    void pickDate(QDate current, std::function<void(QDate)> apply);
    // A date card in the date row, showing `date`; a click opens the picker at the card's date
    // and a picked date goes to `apply`.
    ReportDateCard* addDateCard(ReportDateCard::Style style, const QString& objectName, QDate date,
                                std::function<void(QDate)> apply, int stretch = 0);
    void setTitle(const QString& title);
    // The green "PDF saved to: " or red "Export failed: " message of an ended export.
    void reportOutcome(const std::optional<QString>& path, std::exception_ptr failure);

    // The export of a statement: `computing` gives it afresh, `document` makes its PDF.
    template <typename T, typename Document>
    static QCoro::Task<std::optional<QString>> exportComputed(QFuture<T> computing, Document document) {
        // Every awaited future is a named local: temporaries inside a co_await are not safe here.
        const T report = co_await computing;
        QFuture<std::optional<QString>> saving = exportReportPdf([report, document] { return document(report); });
        std::optional<QString> path = co_await saving;
        co_return path;
    }

    template <typename T, typename Build>
    QCoro::Task<> showWhenDone(QFuture<T> future, int generation, Build build) {
        QPointer<ReportScreen> self(this);
        std::optional<T> value;
        std::exception_ptr failure;
        try {
            value = co_await future;
        } catch (...) {
            failure = std::current_exception();
        }
        // An answer that was there at once (a small shop) resumes inside the constructor, before
        // the router has put the screen in its window: a view built there would be styled again
        // with the whole screen when it is placed, and could not know the room it fills.
        if (self && !isVisible()) {
            QCoro::Task<> turn = QCoro::sleepFor(std::chrono::milliseconds(0));
            co_await std::move(turn);
        }
        // Gone, or overtaken by a newer request: this answer is stale.
        if (!self || generation != m_generation) co_return;
        if (failure)
            showFailure(failure);
        else
            showView(build(*value));
        emit reportShown(generation);
    }

    // Where a new view goes. A view made inside it from the start is styled once: moving a
    // finished view in would style every one of its widgets again.
    QWidget* viewParent() const;
    // A vertical scrolling page at the report width; the layout holds the page's rows.
    static QWidget* scrollingPage(QVBoxLayout*& rows, QWidget* parent = nullptr);
    // The long part of a scrolling page: `count` rows made by `make(i)`, put before the page's
    // last item (its closing stretch), at least `first` of them at once and a batch more each
    // time the reader scrolls near the end, so a long statement costs what its first screen
    // costs. `shown(n)` hears how many rows the page holds. `start` says whether the first
    // build is a whole batch or only what fills the report area; `kindOf` (FillView) tells rows
    // of different heights apart, so the room of those not built matches them.
    static void addInBatches(QWidget* page, QVBoxLayout* rows, int count, std::function<QWidget*(int)> make, int first = 0,
                             std::function<void(int)> shown = {}, RowBatches::Start start = RowBatches::Start::Batch,
                             std::function<int(int)> kindOf = {});
    static constexpr int rowBatch = 20;

private:
    void onCompany(const AsyncValue<std::optional<Company>>& company);
    void showView(QWidget* view);
    void showFailure(std::exception_ptr failure);
    QString errorText(const QString& message) const;
    void setExporting(bool exporting);

    Wording m_wording;
    AsyncValue<std::optional<Company>> m_companyState;
    std::optional<Company> m_company;
    bool m_exporting = false;
    int m_generation = 0;
    ExportAction* m_export;
    QHBoxLayout* m_dateRow;
    StateStack* m_report;
    QVBoxLayout* m_viewSlot;
    QWidget* m_view = nullptr;
};

// A statement as of one date (the trial balance, the balance sheet): one inline card, today at
// first, captioned "as_of_date" under the title `titleKey`.
class AsOfReportScreen : public ReportScreen {
    Q_OBJECT
public:
    QDate asOfDate() const { return m_card->date(); }
    // What a pick in the date picker does.
    void setAsOfDate(QDate date);
    ReportDateCard* dateCard() const { return m_card; }

protected:
    AsOfReportScreen(CellContainer& cells, const QString& objectName, const char* titleKey, QWidget* parent);
    void retranslate() override;

private:
    const char* m_titleKey;
    ReportDateCard* m_card;
};

// A statement over a range (the profit and loss, the cash flow, the inventory sales): the "From"
// and "To" cards side by side, from the first of this month to today.
class RangeReportScreen : public ReportScreen {
    Q_OBJECT
public:
    QDate fromDate() const { return m_from->date(); }
    QDate toDate() const { return m_to->date(); }
    // A picked date, as the card's picker gives it.
    void setFromDate(QDate date);
    void setToDate(QDate date);
    ReportDateCard* fromCard() const { return m_from; }
    ReportDateCard* toCard() const { return m_to; }

protected:
    RangeReportScreen(CellContainer& cells, const QString& objectName, Wording wording, QWidget* parent);
    // Heard before the new range is asked for (state tied to the old range goes here).
    virtual void rangeChanged() {}

private:
    ReportDateCard* m_from;
    ReportDateCard* m_to;
};

// A statement screen of three pieces: compute() asks for the statement of the current dates,
// buildView() draws it, and `document` (a ReportsPdfService maker) prints it for the export.
//
//   class TrialBalanceScreen : public StatementScreen<TrialBalanceReport, AsOfReportScreen> { ... };
//   TrialBalanceScreen::TrialBalanceScreen(CellContainer& cells, QWidget* parent)
//       : StatementScreen(&ReportsPdfService::trialBalanceDocument, cells, QStringLiteral("TrialBalanceScreen"),
//                         "trial_balance", parent) { start(); }
template <typename Report, typename Dates>
class StatementScreen : public Dates {
public:
    using Document = ReportPdf (*)(const Company&, const Report&, const QString&);

protected:
    template <typename... Args>
    explicit StatementScreen(Document document, Args&&... args) : Dates(std::forward<Args>(args)...), m_document(document) {}

    virtual QFuture<Report> compute(const Company& company) = 0;
    virtual QWidget* buildView(const Report& report) = 0;

    void load(const Company& company, int generation) override {
        this->showWhenDone(compute(company), generation, [this](const Report& report) { return buildView(report); });
    }
    QCoro::Task<std::optional<QString>> exportPdf(Company company) override {
        const Document document = m_document;
        return ReportScreen::exportComputed(compute(company), [company, document](const Report& report) {
            return document(company, report, company.baseCurrency());
        });
    }

private:
    Document m_document;
};

}  // namespace kesto
