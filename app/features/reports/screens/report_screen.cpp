/*
 * Takes a statement from company and dates to a view on screen or a PDF. The company listener, the
 * date setters, theme and language changes and the export all feed reload(), which numbers the
 * request and hands it to the subclass's load(). The answer comes back through showWhenDone() to
 * showView() or showFailure(). Two state stacks are nested: the body tells the state of the
 * company, and m_report inside it the state of the statement.
 */
#include "features/reports/screens/report_screen.h"

#include "core/platform/platform.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/state/app_providers.h"
#include "features/auth/data/current_company.h"
#include "core/utils/app_exception.h"
#include "features/reports/data/reports_providers.h"
#include "features/reports/widgets/export_action.h"
#include "shared/widgets/date_picker_dialog.h"
#include "shared/widgets/row_column.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/state_stack.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace kesto {

namespace {
constexpr int reportWidth = 960;
}

// Builds the frame and requests nothing: load() and retranslate() are virtual, and the subclass
// that implements them is not constructed yet. That is why start() is a separate step.
ReportScreen::ReportScreen(CellContainer& cells, const QString& objectName, Wording wording, QWidget* parent)
    : ReportPage(cells, objectName, reportWidth, parent), m_wording(wording) {
    m_export = new ExportAction(header());
    connect(m_export, &ExportAction::triggered, this, [this] { exportReport(); });
    header()->addAction(m_export);
    body()->setObjectName(QStringLiteral("reportBody"));
    m_dateRow = new QHBoxLayout;
    m_dateRow->setContentsMargins(0, 0, 0, 0);
    m_dateRow->setSpacing(0);  // the cards' shadow bands keep them apart
    rows()->addLayout(m_dateRow);
    auto* viewHolder = new QWidget;
    m_viewSlot = new QVBoxLayout(viewHolder);
    m_viewSlot->setContentsMargins(0, 0, 0, 0);
    // The stack gets the holder once as its content; later views go into the holder's m_viewSlot,
    // so the stack itself is never rebuilt.
    m_report = new StateStack(viewHolder);
    m_report->setObjectName(QStringLiteral("reportArea"));
    rows()->addWidget(m_report, 1);
}

// The company listener leads to the first request, so the direction, title and captions are set
// before it is registered.
void ReportScreen::start() {
    setLayoutDirection(textDirection());
    retranslate();
    m_cells.listen(currentCompanyProvider, this, [this](const AsyncValue<std::optional<Company>>& c) { onCompany(c); }, true);
    // A theme change asks for the statement again instead of repainting, because a finished view
    // is replaced through showView() and not recoloured in place.
    m_cells.listen(themeModeProvider, this, [this](bool) { reload(); });
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, [this] {
        setLayoutDirection(textDirection());
        retranslate();
        reload();
    });
}

std::shared_ptr<ReportsRepository> ReportScreen::reports() const { return m_cells.read(reportsRepositoryProvider); }

QString ReportScreen::currency() const { return m_company ? m_company->baseCurrency() : QString(); }

void ReportScreen::setTitle(const QString& title) { header()->setTitle(title); }

QString ReportScreen::errorText(const QString& message) const {
    return (m_wording == Wording::Translated ? tx("error") + QStringLiteral(": ") : QStringLiteral("Error: ")) + message;
}

void ReportScreen::onCompany(const AsyncValue<std::optional<Company>>& company) {
    // The same row again (the companies table was written elsewhere) changes no figure, and
    // recomputing would only overtake the statement being asked for.
    const bool sameRow = company.hasValue() && company.value() && m_company && *company.value() == *m_company;
    m_companyState = company;
    if (sameRow) return;
    if (company.hasError()) {
        m_company.reset();
        body()->showMessage(errorText(company.errorMessage()));
    } else if (!company.hasValue()) {
        body()->showBusy();
        return;
    } else {
        m_company = company.value();
        // A value that holds no company is an answer too: it means there is no business, unlike
        // the missing value above, which means still loading.
        if (!m_company)
            body()->showMessage(m_wording == Wording::Translated ? tx("no_business") : QStringLiteral("No business found."));
        else
            body()->showContent();
    }
    reload();
}

void ReportScreen::reload(bool quietly) {
    // Counted before the company check, so losing the company also makes an answer on its way
    // stale. If request 3 is computing when a date changes, the counter becomes 4 and
    // showWhenDone() drops 3.
    ++m_generation;
    if (!m_company) return;
    // A quiet request still shows the spinner when the area holds no figures, for instance after
    // an error message.
    if (!quietly || !m_report->isShowingContent()) m_report->showBusy();
    load(*m_company, m_generation);
}

void ReportScreen::showView(QWidget* view) {
    // The reader keeps their place when the same report comes back recomputed.
    int scrolled = 0;
    if (m_view) {
        // The scroll area may be inside the view or be the view itself, as scrollingPage() returns
        // it. findChild() looks at descendants only, so both cases are tried, and the view itself
        // wins.
        if (auto* old = m_view->findChild<QScrollArea*>()) scrolled = old->verticalScrollBar()->value();
        if (auto* old = qobject_cast<QScrollArea*>(m_view)) scrolled = old->verticalScrollBar()->value();
        // deleteLater() frees the old view only back in the event loop; hiding it now keeps the
        // two views from sharing the slot until then.
        m_view->hide();
        m_view->deleteLater();
    }
    m_view = view;
    m_viewSlot->addWidget(view);
    m_report->showContent();
    // Set right away, a position of 400 would be clamped to the range the bar has before layout,
    // so it waits for the event loop. The area is the timer's context, so the call is dropped if
    // the area dies first.
    if (scrolled > 0) {
        QScrollArea* area = qobject_cast<QScrollArea*>(view);
        if (!area) area = view->findChild<QScrollArea*>();
        // Once the new page has its height.
        if (area)
            QTimer::singleShot(0, area, [area, scrolled] { area->verticalScrollBar()->setValue(scrolled); });
    }
}

void ReportScreen::showFailure(std::exception_ptr failure) { m_report->showMessage(errorText(failureText(failure))); }

void ReportScreen::pickDate(QDate current, std::function<void(QDate)> apply) {
    DatePickerDialog::pick(this, current, std::move(apply));
}

ReportDateCard* ReportScreen::addDateCard(ReportDateCard::Style style, const QString& objectName, QDate date,
                                          std::function<void(QDate)> apply, int stretch) {
    auto* card = new ReportDateCard(style);
    card->setObjectName(objectName);
    card->setDate(date);
    // The card's date is read at the click, not captured here, so the picker opens at the date now
    // shown. Nothing here updates the card after a pick: `apply` does, as setAsOfDate() shows.
    connect(card, &ReportDateCard::clicked, this, [this, card, apply] { pickDate(card->date(), apply); });
    m_dateRow->addWidget(card, stretch);
    return card;
}

QCoro::Task<> ReportScreen::exportReport() {
    if (m_exporting) co_return;
    // The screen can be deleted while the coroutine is suspended, so after each co_await `self` is
    // tested before a member is touched.
    QPointer<ReportScreen> self(this);
    std::optional<Company> company;
    try {
        QFuture<Company> current = currentCompanyFuture(m_cells);
        company = co_await current;
    } catch (...) {
        company.reset();  // no business: nothing to export
    }
    if (!self || !company) co_return;
    setExporting(true);
    std::optional<QString> path;
    // The exception is kept and reported after the try block, once it is known that the screen
    // still exists.
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<QString>> exporting = exportPdf(*company);
        path = co_await std::move(exporting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    reportOutcome(path, failure);
    setExporting(false);
}

void ReportScreen::reportOutcome(const std::optional<QString>& path, std::exception_ptr failure) {
    // The user went elsewhere meanwhile: the file is written, no message follows.
    if (!m_cells.read(routerProvider)->isShowing(this)) return;
    // With neither a failure nor a path, nothing was saved and nothing is said.
    if (failure)
        SnackBar::show(this, QStringLiteral("Export failed: ") + failureText(failure), SnackBar::Kind::Error);
    else if (path)
        SnackBar::show(this, QStringLiteral("PDF saved to: ") + *path, SnackBar::Kind::Success);
}

// The flag changes before the reload, so a load() that asks isExporting() gets the new answer. The
// reload is quiet and leaves the figures in view.
void ReportScreen::setExporting(bool exporting) {
    m_exporting = exporting;
    m_export->setBusy(exporting);
    reload(true);
}

QWidget* ReportScreen::viewParent() const { return m_viewSlot->parentWidget(); }

// Hands back two things: the scroll area as the result, and through `rows` the layout that the
// caller fills.
QWidget* ReportScreen::scrollingPage(QVBoxLayout*& rows, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so rows are laid out to fit rather than scrolled
    // sideways.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 16);
    rows->setSpacing(0);
    // The layout must be on the content before setWidget(), or Qt does not show the content.
    scroll->setWidget(content);
    return scroll;
}

void ReportScreen::addInBatches(QWidget* page, QVBoxLayout* rows, int count, std::function<QWidget*(int)> make, int first,
                                std::function<void(int)> shown, RowBatches::Start start, std::function<int(int)> kindOf) {
    // The cast is unchecked: `page` must be a QScrollArea, as scrollingPage() makes it.
    auto* batches = new RowBatches(static_cast<QScrollArea*>(page), rows, rowBatch, start);
    // The listener and the row kinds are in place before setRows(), which may build the first rows
    // at once; connected later, `shown` would miss them.
    if (shown) connect(batches, &RowBatches::grew, batches, shown);
    if (kindOf) batches->setKinds(std::move(kindOf));
    batches->setRows(count, std::move(make), first);
}

// Only the pointer `titleKey` is kept and read again at each language change, so the text must
// outlive the screen, as a string literal does.
AsOfReportScreen::AsOfReportScreen(CellContainer& cells, const QString& objectName, const char* titleKey, QWidget* parent)
    : ReportScreen(cells, objectName, Wording::Translated, parent), m_titleKey(titleKey) {
    m_card = addDateCard(ReportDateCard::Style::Inline, QStringLiteral("asOfDateCard"), Platform::clock().now().date(),
                         [this](QDate d) { setAsOfDate(d); });
}

void AsOfReportScreen::setAsOfDate(QDate date) {
    m_card->setDate(date);
    // Not quiet: the spinner replaces figures that belong to the former date.
    reload();
}

void AsOfReportScreen::retranslate() {
    setTitle(tx(m_titleKey));
    m_card->setCaption(tx("as_of_date"));
}

RangeReportScreen::RangeReportScreen(CellContainer& cells, const QString& objectName, Wording wording, QWidget* parent)
    : ReportScreen(cells, objectName, wording, parent) {
    // Read once for both cards, so they cannot fall on different days around midnight. On 17 May
    // the range opens as 1 May to 17 May.
    const QDate today = Platform::clock().now().date();
    m_from = addDateCard(ReportDateCard::Style::Stacked, QStringLiteral("fromDateCard"), QDate(today.year(), today.month(), 1),
                         [this](QDate d) { setFromDate(d); }, 1);
    m_from->setCaption(QStringLiteral("From"));
    m_to = addDateCard(ReportDateCard::Style::Stacked, QStringLiteral("toDateCard"), today, [this](QDate d) { setToDate(d); }, 1);
    m_to->setCaption(QStringLiteral("To"));
}

void RangeReportScreen::setFromDate(QDate date) {
    m_from->setDate(date);
    // Runs between the card and the request: the hook already sees the new date, and what it
    // resets is reset before load() runs.
    rangeChanged();
    reload();
}

void RangeReportScreen::setToDate(QDate date) {
    m_to->setDate(date);
    rangeChanged();
    reload();
}

}  // namespace kesto
