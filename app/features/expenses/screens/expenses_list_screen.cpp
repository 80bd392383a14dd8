/*
 * Shows the current company's expenses grouped by day, and deletes one on request. A change of
 * company reaches onCompany, which watches that company's expenses and accounts. Any change in
 * either goes to onData, which waits until both have loaded and then calls render. render works
 * out headings, positions and totals at once, but hands the list builder functions that make the
 * widgets later. The last good data is kept, so that a failed deletion can put its tile back.
 */
#include "features/expenses/screens/expenses_list_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "features/auth/data/current_company.h"
#include "core/theme/accent_colors.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "core/utils/currency_utils.h"
#include "features/expenses/data/expense_texts.h"
#include "features/expenses/data/expenses_providers.h"
#include "features/expenses/widgets/expense_style.h"
#include "shared/widgets/app_icons.h"
#include "shared/widgets/async_view.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/company_state.h"
#include "shared/widgets/search_field.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_label.h"

#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace kesto {

namespace {

constexpr int listWidth = 820;

// The wallet in a red circle at the end of the total card.
class WalletMark : public QWidget {
public:
    explicit WalletMark(QWidget* parent) : QWidget(parent) { setFixedSize(52, 52); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = AccentColors::expense();
        // The same red at 15 percent, so the full-strength wallet stands out on it.
        fill.setAlphaF(0.15);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(rect());
        // An inset of 14 on each side of the 52 pixel circle leaves 24 pixels for the icon.
        paintAppIcon(p, AppIcon::Wallet, QRectF(rect()).adjusted(14, 14, -14, -14), AccentColors::expense());
    }
};

// Returns a widget without a parent, so the caller must take it over; the labels and the badge
// belong to that widget.
QWidget* expenseTile(const Expense& e, const QString& category, const QString& currency) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new ExpenseBadge(category, 44, 0.12, content));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* name = new TextLabel(category, 15, QFont::Bold, TextLabel::Tone::Primary, content);
    // tileTexts finds the labels by these object names, so a name changed here must be changed
    // there too.
    name->setObjectName(QStringLiteral("tileCategory"));
    name->setElided(true);
    texts->addWidget(name);
    // A description that is empty or only repeats the category gets no label, which leaves the
    // tile with three texts instead of four.
    if (!e.description().isEmpty() && e.description() != category) {
        auto* description = new TextLabel(e.description(), 13, QFont::Normal, TextLabel::Tone::Secondary, content);
        description->setObjectName(QStringLiteral("tileDescription"));
        description->setElided(true);
        texts->addWidget(description);
    }
    // Only the exact value "bank" counts as a bank payment; every other value reads as cash.
    auto* way = new TextLabel(e.paidFrom() == QLatin1String("bank") ? QStringLiteral("Via Bank") : QStringLiteral("Cash"), 12,
                              QFont::Normal, TextLabel::Tone::Secondary, content);
    way->setObjectName(QStringLiteral("tilePaidFrom"));
    texts->addWidget(way);
    // The stretch gives the texts all the spare width, which pushes the amount to the far end and
    // lets long names be cut.
    row->addLayout(texts, 1);
    auto* amount = new TextLabel(CurrencyUtils::format(currency, e.amount()), 15, QFont::Bold, TextLabel::Tone::Primary, content);
    amount->setObjectName(QStringLiteral("tileAmount"));
    amount->setColor(AccentColors::expense());
    row->addWidget(amount);
    content->setMinimumHeight(48);
    return content;
}

}  // namespace

// Builds the empty state, connects the buttons and the list, and only then looks at the company,
// because onCompany can lead straight to render, which uses m_empty.
ExpensesListScreen::ExpensesListScreen(CellContainer& cells, QWidget* parent) : ListScreen(cells, std::nullopt, parent) {
    setObjectName(QStringLiteral("ExpensesListScreen"));
    setTitle(QStringLiteral("Expenses"));
    // Expenses have no search; the column is a little narrower than other lists.
    searchField()->hide();
    setContentWidth(listWidth);

    // The empty state, with its own way to the form.
    m_empty = new QWidget;
    {
        auto* v = new QVBoxLayout(m_empty);
        v->setSpacing(10);
        // One part of stretch above and two below put the block a third of the way down the spare
        // height: of 300 free pixels, 100 are above and 200 below.
        v->addStretch(1);
        auto* icon = new QLabel(m_empty);
        icon->setPixmap(appIcon(AppIcon::Receipt, NeumorphicTheme::colors().textSecondary, 72).pixmap(72, 72));
        icon->setAlignment(Qt::AlignCenter);
        v->addWidget(icon);
        auto* title = new TextLabel(QStringLiteral("No expenses yet"), 18, QFont::Bold, TextLabel::Tone::Primary, m_empty);
        title->setAlignment(Qt::AlignCenter);
        v->addWidget(title);
        auto* hint = new TextLabel(QStringLiteral("Tap the button below to record your first expense"), 14, QFont::Normal,
                                   TextLabel::Tone::Secondary, m_empty);
        hint->setAlignment(Qt::AlignCenter);
        v->addWidget(hint);
        auto* record = new ColorButton(QStringLiteral("Record Expense"), AccentColors::expense(), m_empty);
        record->setObjectName(QStringLiteral("emptyRecordButton"));
        record->setFixedWidth(240);
        connect(record, &QAbstractButton::clicked, this, &ExpensesListScreen::openForm);
        v->addWidget(record, 0, Qt::AlignHCenter);
        v->addStretch(2);
    }
    addAboveList(m_empty);
    // Hidden until render has seen an empty list; otherwise "No expenses yet" could show while the
    // expenses are still loading.
    m_empty->hide();

    setFloatingAddButton(QStringLiteral("+  Record Expense"), AccentColors::expense(), 220)
        ->setObjectName(QStringLiteral("recordExpenseButton"));
    connect(this, &ListScreen::addClicked, this, &ExpensesListScreen::openForm);
    list()->setDeleteQuestion(QStringLiteral("Delete Expense"), deleteQuestion, QStringLiteral("Delete"));
    // The signal brings the id of the expense, which goes straight to deleteExpense without a
    // second question.
    connect(list(), &CardList::swiped, this, &ExpensesListScreen::deleteExpense);

    // The direction follows a change of language while the screen is open; the call after this one
    // sets it for the first time.
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, [this] { setLayoutDirection(textDirection()); });
    setLayoutDirection(textDirection());
    m_cells.listen(currentCompanyProvider, this, [this](const auto&) { onCompany(); });
    // Called once directly, so a company that is already loaded is shown without waiting for its
    // next change.
    onCompany();
}

ExpensesListScreen::~ExpensesListScreen() { m_expensesWatch.release(); }

QString ExpensesListScreen::messageShown() const { return pageView()->message(); }
// isVisibleTo asks whether the widget would show if the page did, so the answer holds even while
// the screen itself is not on display.
bool ExpensesListScreen::showsEmptyState() const { return pageView()->isShowingContent() && m_empty->isVisibleTo(pageView()); }
// Empty until totalCard has run for the current rows, since render resets m_total and the card is
// built later.
QString ExpensesListScreen::totalText() const { return m_total ? m_total->fullText() : QString(); }

// render fills these for every day at once, so the result is complete even when some headings have
// no widget yet.
QList<QPair<QString, QString>> ExpensesListScreen::dayHeadings() const {
    return m_headings;
}

QList<CardRow*> ExpensesListScreen::tiles() const { return list()->rows(); }

CardRow* ExpensesListScreen::tile(const QString& expenseId) const { return list()->row(expenseId); }

// Labels that a tile lacks are skipped, so positions shift: without a description the second text
// is the way paid. A null row gives an empty list. fullText is used because the labels may be
// elided.
QStringList ExpensesListScreen::tileTexts(const QString& expenseId) const {
    QStringList texts;
    if (CardRow* row = tile(expenseId))
        for (const char* name : {"tileCategory", "tileDescription", "tilePaidFrom", "tileAmount"})
            if (auto* label = row->findChild<TextLabel*>(QLatin1String(name))) texts << label->fullText();
    return texts;
}

void ExpensesListScreen::openForm() { m_cells.read(routerProvider)->push(QStringLiteral("/expenses/create")); }

void ExpensesListScreen::onCompany() {
    const auto company = m_cells.read(currentCompanyProvider);
    // Recording needs a company, so the button is hidden while none is loaded.
    addButton()->setVisible(company.hasValue() && company.value().has_value());
    if (!showCompanyState(pageView(), company, {QStringLiteral("Error"), QStringLiteral("No business found.")})) return;
    m_currency = company.value()->baseCurrency();
    // The same company may have come back with other details, such as its currency, so the page is
    // drawn again but the two watches stay as they are.
    if (company.value()->id() == m_companyId) {
        onData();
        return;
    }
    // Set before the watches start, because onData reads both providers under this id.
    m_companyId = company.value()->id();
    m_expensesWatch = m_cells.listen(expensesStreamProvider(m_companyId), this, [this](const auto&) { onData(); });
    m_accountsWatch = m_cells.listen(accountsListProvider(m_companyId), this, [this](const auto&) { onData(); });
    onData();
}

// Runs for a change in the expenses or in the accounts, so a renamed account also reaches the
// tiles. Without a company id there is nothing to read.
void ExpensesListScreen::onData() {
    if (m_companyId.isEmpty()) return;
    const auto expenses = m_cells.read(expensesStreamProvider(m_companyId));
    const auto accounts = m_cells.read(accountsListProvider(m_companyId));
    // Errors come before the check for values; otherwise a load that failed without a value would
    // look busy for ever. If both failed, the expenses' error is shown.
    for (const std::exception_ptr& error : {expenses.error(), accounts.error()})
        if (error) {
            pageView()->showMessage(QStringLiteral("Error: ") + failureText(error));
            return;
        }
    // The tiles need category names from the accounts, so one of the two alone is not enough.
    if (!expenses.hasValue() || !accounts.hasValue()) {
        pageView()->showBusy();
        return;
    }
    QHash<QString, Account> byId;
    for (const Account& a : accounts.value()) byId.insert(a.id(), a);
    // Kept for deleteExpense, which draws these again when the repository refuses.
    m_lastExpenses = expenses.value();
    m_lastAccounts = byId;
    render(m_lastExpenses, m_lastAccounts);
    pageView()->showContent();
}

void ExpensesListScreen::render(const QList<Expense>& expenses, const QHash<QString, Account>& accounts) {
    m_headings.clear();
    // The old card no longer counts; totalText gives an empty string until the new one is built.
    m_total = nullptr;
    m_empty->setVisible(expenses.isEmpty());
    listView()->setVisible(!expenses.isEmpty());
    listView()->showContent();
    if (expenses.isEmpty()) {
        // Clears the rows of an earlier, non-empty list.
        list()->setRows({});
        return;
    }

    double total = 0.0;
    for (const Expense& e : expenses) total += e.amount();

    // The tiles in day order; the total card and each day's heading (its date and total) stand
    // before them, and all of them are built as they come into view.
    struct Tile {
        Expense expense;
        QString category;
    };
    QList<Tile> tiles;
    // Entry 0 is the total card, placed before tile 0. Each day then adds the number of tiles
    // before it: days with 2 and 3 expenses give {0, 0, 2}, so the card and the first day's
    // heading both stand before tile 0, in that order.
    QList<int> headingsAt = {0};
    for (const ExpenseDay& day : groupExpensesByDay(expenses)) {
        m_headings.append(qMakePair(expenseDayHeading(day.date), CurrencyUtils::format(m_currency, day.total)));
        headingsAt.append(int(tiles.size()));
        for (const Expense& e : day.expenses) {
            const auto found = accounts.constFind(e.accountId());
            // An expense whose account is not in the list still gets a tile, under the plain name
            // "Expense".
            tiles.append({e, found == accounts.constEnd() ? QStringLiteral("Expense") : found->name()});
        }
    }
    // Local copies for the builders to capture by value, because they can run after render has
    // returned and its own variables are gone.
    const QString currency = m_currency;
    const QList<QPair<QString, QString>> days = m_headings;
    QStringList keys;
    keys.reserve(tiles.size());
    // Keys and tiles share one order, so index i in the row builder means the same expense in
    // both.
    for (const Tile& t : tiles) keys << t.expense.id();
    list()->setRows(
        keys,
        [tiles, currency](int i) {
            auto* row = new CardRow(expenseTile(tiles[i].expense, tiles[i].category, currency), tiles[i].expense.id());
            row->setDeletable(true);
            return row;
        },
        headingsAt, [this, days, total, currency](int h) -> QWidget* {
            // Heading 0 is the total card, so the heading of day n is number n + 1 and its texts
            // are read at h - 1.
            if (h == 0) return totalCard(total);
            auto* heading = new QWidget;
            auto* hr = new QHBoxLayout(heading);
            hr->setContentsMargins(20, 14, 20, 2);
            hr->addWidget(new TextLabel(days[h - 1].first, 14, QFont::Bold, TextLabel::Tone::Secondary, heading), 1);
            auto* sum = new TextLabel(days[h - 1].second, 14, QFont::Bold, TextLabel::Tone::Primary, heading);
            sum->setColor(AccentColors::expenseSoft());
            hr->addWidget(sum);
            return heading;
        });
}

QWidget* ExpensesListScreen::totalCard(double total) {
    auto* summary = new QWidget;
    auto* sr = new QHBoxLayout(summary);
    sr->setContentsMargins(0, 0, 0, 0);
    auto* st = new QVBoxLayout;
    st->setSpacing(4);
    st->addWidget(new TextLabel(QStringLiteral("Total Expenses"), 14, QFont::Normal, TextLabel::Tone::Secondary, summary));
    // m_total is a QPointer, so it turns null by itself if the list destroys the card.
    m_total = new TextLabel(CurrencyUtils::format(m_currency, total), 26, QFont::Bold, TextLabel::Tone::Primary, summary);
    m_total->setObjectName(QStringLiteral("expensesTotal"));
    m_total->setColor(AccentColors::expense());
    st->addWidget(m_total);
    sr->addLayout(st, 1);
    sr->addWidget(new WalletMark(summary));
    auto* card = new NeumorphicBox(summary);
    card->setColor(AccentColors::expenseWash());
    card->setInsets(QMargins(22, 18, 22, 18));
    return card;
}

QCoro::Task<> ExpensesListScreen::askToDelete(QString expenseId) {
    // The list asks (one question at a time) and hands on only a confirmed deletion.
    list()->askToDelete(expenseId);
    // Makes the function a coroutine. The task does not wait for the deletion, which deleteExpense
    // carries out when the list emits swiped.
    co_return;
}

// The id is taken by value so that the coroutine holds its own copy across the wait; a reference
// could outlive the caller's string. Success needs no drawing here, as the watch on the expenses
// reports the change.
QCoro::Task<> ExpensesListScreen::deleteExpense(QString expenseId) {
    QPointer<ExpensesListScreen> self(this);
    try {
        co_await m_cells.read(expensesRepositoryProvider)->deleteExpense(expenseId);
    } catch (...) {
        const QString text = failureText(std::current_exception());
        // The screen may have been closed during the wait, and then none of its members may be
        // touched.
        if (!self) co_return;
        // The tile comes back; say why.
        render(m_lastExpenses, m_lastAccounts);
        SnackBar::show(this, QStringLiteral("Error: ") + text, SnackBar::Kind::Error);
    }
}

}  // namespace kesto
