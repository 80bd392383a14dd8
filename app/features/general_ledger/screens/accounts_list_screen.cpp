/*
 * Shows the current company's chart of accounts as one scrolling list, grouped by account type.
 * The company arrives in render(), which keeps one chart subscription per company id, stores the
 * latest result in m_chart and hands it to the list view. Once that result has a value,
 * showChart() flattens it into headings and tiles. Deleting an account never edits the rows in
 * place: after the repository succeeds, the chart cells are invalidated, and the new chart comes
 * in through the subscription.
 */
#include "features/general_ledger/screens/accounts_list_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/currency_utils.h"
#include "features/general_ledger/data/general_ledger_providers.h"
#include "features/general_ledger/widgets/ledger_widgets.h"
#include "shared/widgets/async_view.h"
#include "shared/widgets/clickable_box.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/row_column.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_label.h"

#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <variant>

namespace kesto {

namespace {

// The order here is the order of the groups on screen. showChart() passes the index on to
// buildHeading(), so 0 stands for assets and 4 for expenses.
const QStringList kTypes{QStringLiteral("asset"), QStringLiteral("liability"), QStringLiteral("equity"),
                         QStringLiteral("income"), QStringLiteral("expense")};

// Shared by the button row and the list, so both stop growing at the same width.
constexpr int kListMaxWidth = 980;

}  // namespace

// The match is exact and case-sensitive. A type outside the five is returned untranslated in
// capitals, so "other" gives "OTHER". The create form uses the same labels for its drop-down.
QString AccountsListScreen::typeLabel(const QString& type) {
    if (type == QLatin1String("asset")) return tx("assets");
    if (type == QLatin1String("liability")) return tx("liabilities");
    if (type == QLatin1String("equity")) return tx("equity");
    if (type == QLatin1String("income")) return tx("revenue");
    if (type == QLatin1String("expense")) return tx("expense_account");
    return type.toUpper();
}

// Follows the same exact match as typeLabel(), with grey for a type outside the five.
QColor AccountsListScreen::typeColor(const QString& type) {
    if (type == QLatin1String("asset")) return NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Blue);
    if (type == QLatin1String("liability")) return NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Red);
    if (type == QLatin1String("equity")) return NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Purple);
    if (type == QLatin1String("income")) return NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Green);
    if (type == QLatin1String("expense")) return NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Orange);
    return NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Grey);
}

AccountsListScreen::AccountsListScreen(CellContainer& cells, QWidget* parent) : ListScreen(cells, std::nullopt, parent) {
    setObjectName(QStringLiteral("AccountsListScreen"));
    framePage(cells.read(routerProvider).get());
    setTitle(tx("chart_of_accounts"));

    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setSpacing(0);
    m_create = new ColorButton(tx("create_account"), QColor(NeumorphicTheme::brandColor));
    m_create->setObjectName(QStringLiteral("createAccountButton"));
    // The second action sits on the page's own colour, so the blue one reads as the main one.
    m_journalText = new TextLabel(tx("journal_entries"), 15, QFont::Bold);
    m_journalText->setAlignment(Qt::AlignCenter);
    m_journalText->setMinimumHeight(24);
    m_journal = new ClickableBox(m_journalText);
    m_journal->setObjectName(QStringLiteral("journalButton"));
    m_journal->setRadius(14);
    m_journal->setInsets(QMargins(18, 12, 18, 12));
    m_journal->setAccessibleName(tx("journal_entries"));
    // Equal stretch factors split the row evenly, whatever the length of the translated texts.
    row->addWidget(m_create, 1);
    row->addWidget(m_journal, 1);
    // push() leaves this page on the router's stack, which is the case the create screen's
    // canPop() test looks for when it returns.
    connect(m_create, &ColorButton::clicked, this, [this] { m_cells.read(routerProvider)->push(QStringLiteral("/accounts/create")); });
    connect(m_journal, &ClickableBox::clicked, this, [this] { m_cells.read(routerProvider)->push(QStringLiteral("/accounts/journal")); });
    buttons->setMaximumWidth(kListMaxWidth);
    buttons->setMinimumWidth(600);
    buttons->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    addAboveList(buttons, Qt::AlignHCenter);
    m_rows = new RowColumn(kListMaxWidth);
    m_rows->setObjectName(QStringLiteral("chartList"));
    setListContent(m_rows);

    // These texts are set once in the constructor, so a language change has to set them again. The
    // accessible name is separate from the label's text and needs its own update.
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, [this] {
        setTitle(tx("chart_of_accounts"));
        m_create->setText(tx("create_account"));
        m_journalText->setText(tx("journal_entries"));
        m_journal->setAccessibleName(tx("journal_entries"));
    });
    // Comes last because render() can reach showChart(), which needs m_rows to exist and to be
    // installed as the list's content.
    followCompany(QStringLiteral("no_business"), [this](const Company* company) { render(company); });
}

// A further call with the same company id keeps the subscription and only shows m_chart again; a
// different id replaces it.
void AccountsListScreen::render(const Company* company) {
    // Clearing the id matters as much as cancelling: if the same company came back with its id
    // still stored, the test below would see no change and never subscribe again.
    if (!company) {
        m_chartSubscription.cancel();
        m_chartCompanyId.clear();
        return;
    }
    // Taken on every call, outside the id test, so a changed base currency of the same company
    // reaches the tiles built next.
    m_currency = company->baseCurrency();
    if (company->id() != m_chartCompanyId) {
        m_chartCompanyId = company->id();
        m_chartSubscription.cancel();
        m_chartSubscription = m_cells.listen(
            accountsWithBalancesProvider(m_chartCompanyId), this,
            [this](const AsyncValue<QList<AccountWithBalance>>& chart) {
                m_chart = chart;
                refresh();
            },
            false);
        // Replaces the previous company's chart at once. Without this read, show() below would
        // display the old accounts until the listener first ran.
        m_chart = m_cells.read(accountsWithBalancesProvider(m_chartCompanyId));
    }
    listView()->show(m_chart);
    // While there is no value, as during a first load, the rows are left as they were and only the
    // list view's state changes.
    if (m_chart.hasValue()) showChart();
}

// Goes through the whole chart once per group, so accounts keep their given order within a group.
// An int in rows is a heading and an AccountWithBalance is a tile: a chart of expense E, asset A,
// asset B becomes 0, A, B, 4, E, which makes five rows.
void AccountsListScreen::showChart() {
    // One heading before each group that has accounts; other spellings (synced "Asset") are
    // listed nowhere.
    QList<std::variant<int, AccountWithBalance>> rows;
    for (int group = 0; group < int(kTypes.size()); ++group) {
        bool headed = false;
        for (const AccountWithBalance& row : m_chart.value()) {
            if (row.account.type() != kTypes[group]) continue;
            if (!headed) rows.append(group);
            headed = true;
            rows.append(row);
        }
    }
    // The builder captures its own copy of rows, so it does not depend on this function's local
    // list or on a later change of m_chart.
    m_rows->setRows(int(rows.size()), [this, rows](int i) -> QWidget* {
        if (const int* group = std::get_if<int>(&rows[i])) return buildHeading(*group);
        return buildAccountTile(std::get<AccountWithBalance>(rows[i]));
    });
}

// Expects a valid index into kTypes; there is no range check. The object name uses the raw type,
// so it stays the same in every language.
QWidget* AccountsListScreen::buildHeading(int group) {
    auto* heading = new TextLabel(typeLabel(kTypes[group]), 13, QFont::Bold, TextLabel::Tone::Secondary);
    heading->setObjectName(QStringLiteral("accountGroup_") + kTypes[group]);
    heading->setLetterSpacing(1.2);
    heading->setAlignment(Qt::AlignLeading | Qt::AlignBottom);
    // The side margins include the box's shadow margin, which brings the text in line with the
    // visible tiles rather than with their shadows. Groups after assets get 20 on top to set them
    // apart from the tiles above.
    heading->setContentsMargins(NeumorphicBox::shadowMargin + 6, group == 0 ? 4 : 20, NeumorphicBox::shadowMargin + 6, 0);
    return heading;
}

// Builds one account's tile: code in a tinted circle, name and optional description in the middle,
// balance and perhaps a delete button at the trailing end.
QWidget* AccountsListScreen::buildAccountTile(const AccountWithBalance& row) {
    const Account& account = row.account;
    const QString currency = m_currency;
    auto* inner = new QWidget;
    auto* line = new QHBoxLayout(inner);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(14);
    line->addWidget(new TintedCircle(account.code(), typeColor(account.type())), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new TextLabel(account.name(), 14, QFont::Bold);
    name->setObjectName(QStringLiteral("accountName"));
    name->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // This stretch and the matching one below the texts keep them vertically centred, with or
    // without a description.
    texts->addStretch(1);
    texts->addWidget(name);
    // The label is created empty because its own font metrics are needed to shorten the text to
    // 460 pixels. The tooltip keeps the full description.
    if (account.description()) {
        auto* description = new TextLabel({}, 11, QFont::Normal, TextLabel::Tone::Secondary);
        description->setObjectName(QStringLiteral("accountDescription"));
        description->setText(description->fontMetrics().elidedText(*account.description(), Qt::ElideRight, 460));
        description->setToolTip(*account.description());
        description->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        texts->addWidget(description);
    }
    texts->addStretch(1);
    line->addLayout(texts, 1);

    auto* trailingColumn = new QVBoxLayout;
    trailingColumn->setSpacing(2);
    auto* balance = new TextLabel(CurrencyUtils::format(currency, row.balance), 14, QFont::Bold);
    balance->setObjectName(QStringLiteral("accountBalance"));
    balance->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    trailingColumn->addStretch(1);
    trailingColumn->addWidget(balance);
    // System accounts get no delete button, so this screen offers no way to delete them. The click
    // handler copies the account, since the row reference need not outlive this call.
    if (!account.isSystem()) {
        auto* remove = new DeleteIconButton;
        trailingColumn->addWidget(remove, 0, trailing());
        connect(remove, &QAbstractButton::clicked, this, [this, account] { confirmDeleteAccount(account); });
    }
    trailingColumn->addStretch(1);
    line->addLayout(trailingColumn);
    // Tall enough for the balance and the delete button under it, so neither is cut off.
    inner->setMinimumHeight(account.isSystem() ? 40 : balance->sizeHint().height() + 38);

    auto* box = new NeumorphicBox(inner);
    box->setObjectName(QStringLiteral("accountTile_") + account.code());
    box->setRadius(16);
    box->setInsets(QMargins(14, 8, 16, 8));
    box->setProperty("accountId", account.id());
    return box;
}

// The account is taken by value because the coroutine goes on after its caller has returned, when
// a reference could dangle.
QCoro::Task<> AccountsListScreen::confirmDeleteAccount(Account account) {
    if (ConfirmDialog::of(this)) co_return;  // one question at a time
    // The screen can be destroyed during either await. self then turns null and guards the use of
    // the screen, while the local cells pointer lets the deletion's result be handled without
    // going through this.
    QPointer<AccountsListScreen> self(this);
    CellContainer* cells = &m_cells;
    QFuture<bool> asked = confirmAction(this, tx("delete_account_confirm"),
                                        tx("confirm_delete_desc") + QLatin1Char(' ') + account.name() + QLatin1Char('?'),
                                        tx("delete"), true);
    const bool yes = co_await asked;
    // Stops on a "no", and also when the screen went away while the question was open, so nothing
    // is deleted in either case.
    if (!yes || !self) co_return;
    try {
        QFuture<void> deleting = cells->read(accountsRepositoryProvider)->deleteAccount(account.id());
        co_await deleting;
        deleting.waitForFinished();  // rethrows the repository's refusal
    } catch (...) {
        // Nothing was deleted: say why.
        if (self) SnackBar::show(self, failureText(std::current_exception()), SnackBar::Kind::Error);
        co_return;
    }
    // Every cached chart, not only this company's.
    cells->invalidate(accountsWithBalancesProvider);
}

}  // namespace kesto
