#include "features/general_ledger/screens/accounts_list_screen.h"

#include "shared/widgets/screen_header.h"
#include "shared/widgets/loading_spinner.h"
#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/state/app_providers.h"
#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/currency_utils.h"
#include "features/general_ledger/data/general_ledger_providers.h"
#include "features/general_ledger/widgets/ledger_widgets.h"
#include "shared/widgets/clickable_box.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_label.h"

#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace kesto {

namespace {

const QStringList kTypes{QStringLiteral("asset"), QStringLiteral("liability"), QStringLiteral("equity"),
                         QStringLiteral("income"), QStringLiteral("expense")};

constexpr int kListMaxWidth = 980;

}  // namespace

QString AccountsListScreen::typeLabel(const QString& type) {
    if (type == QLatin1String("asset")) return tx("assets");
    if (type == QLatin1String("liability")) return tx("liabilities");
    if (type == QLatin1String("equity")) return tx("equity");
    if (type == QLatin1String("income")) return tx("revenue");
    if (type == QLatin1String("expense")) return tx("expense_account");
    return type.toUpper();
}

QColor AccountsListScreen::typeColor(const QString& type) {
    if (type == QLatin1String("asset")) return NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Blue);
    if (type == QLatin1String("liability")) return NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Red);
    if (type == QLatin1String("equity")) return NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Purple);
    if (type == QLatin1String("income")) return NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Green);
    if (type == QLatin1String("expense")) return NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Orange);
    return NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Grey);
}

AccountsListScreen::AccountsListScreen(CellContainer& cells, QWidget* parent) : QWidget(parent), m_cells(cells) {
    setObjectName(QStringLiteral("AccountsListScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 18, 28, 0);
    layout->setSpacing(10);
    m_header = ScreenHeader::forPage(cells.read(routerProvider).get(), this);
    layout->addWidget(m_header);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_body, 1);

    cells.listen(
        currentCompanyProvider, this,
        [this](const AsyncValue<std::optional<Company>>& company) {
            m_company = company;
            render();
        },
        true);
    cells.listen(themeModeProvider, this, [this](bool) { render(); });
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &AccountsListScreen::render);
}

void AccountsListScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

void AccountsListScreen::render() {
    setLayoutDirection(textDirection());
    m_header->setTitle(tx("chart_of_accounts"));
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    const Company* company = m_company.valueOrNull() && *m_company.valueOrNull() ? &**m_company.valueOrNull() : nullptr;
    if (!company || m_company.hasError()) {
        m_chartSubscription.cancel();
        m_chartCompanyId.clear();
    }
    if (m_company.hasError()) {
        m_content = centredMessage(tx("error") + QStringLiteral(": ") + m_company.errorMessage());
    } else if (!m_company.hasValue()) {
        m_content = new QWidget;
        auto* centre = new QVBoxLayout(m_content);
        centre->addWidget(new LoadingSpinner, 0, Qt::AlignCenter);
    } else if (!company) {
        m_content = centredMessage(tx("no_business"));
    } else {
        if (company->id() != m_chartCompanyId) {
            m_chartCompanyId = company->id();
            m_chart = {};
            m_chartSubscription.cancel();
            m_chartSubscription = m_cells.listen(
                accountsWithBalancesProvider(m_chartCompanyId), this,
                [this](const AsyncValue<QList<AccountWithBalance>>& chart) {
                    m_chart = chart;
                    render();
                },
                false);
            m_chart = m_cells.read(accountsWithBalancesProvider(m_chartCompanyId));
        }
        m_content = new QWidget;
        auto* column = new QVBoxLayout(m_content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);

        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(0);
        auto* create = new ColorButton(tx("create_account"), QColor(NeumorphicTheme::brandColor));
        create->setObjectName(QStringLiteral("createAccountButton"));
        // The second action sits on the page's own colour, so the blue one reads as the main one.
        auto* journalText = new TextLabel(tx("journal_entries"), 15, QFont::Bold);
        journalText->setAlignment(Qt::AlignCenter);
        journalText->setMinimumHeight(24);
        auto* journal = new ClickableBox(journalText);
        journal->setObjectName(QStringLiteral("journalButton"));
        journal->setRadius(14);
        journal->setInsets(QMargins(18, 12, 18, 12));
        journal->setAccessibleName(tx("journal_entries"));
        buttons->addWidget(create, 1);
        buttons->addWidget(journal, 1);
        connect(create, &ColorButton::clicked, this, [this] { m_cells.read(routerProvider)->push(QStringLiteral("/accounts/create")); });
        connect(journal, &ClickableBox::clicked, this, [this] { m_cells.read(routerProvider)->push(QStringLiteral("/accounts/journal")); });
        auto* buttonsHolder = new QWidget;
        buttonsHolder->setLayout(buttons);
        buttonsHolder->setMaximumWidth(kListMaxWidth);
        column->addWidget(buttonsHolder, 0, Qt::AlignHCenter);
        buttonsHolder->setMinimumWidth(600);
        buttonsHolder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

        if (m_chart.hasError()) {
            column->addWidget(centredMessage(tx("error") + QStringLiteral(": ") + m_chart.errorMessage()), 1);
        } else if (!m_chart.hasValue()) {
            column->addStretch(1);
            column->addWidget(new LoadingSpinner, 0, Qt::AlignCenter);
            column->addStretch(2);
        } else {
            column->addWidget(buildChart(), 1);
        }
    }
    m_body->addWidget(m_content, 1);
}

QWidget* AccountsListScreen::buildChart() {
    QList<AccountWithBalance> groups[5];
    for (const AccountWithBalance& row : m_chart.value()) {
        const qsizetype index = kTypes.indexOf(row.account.type());
        if (index >= 0) groups[index].append(row);  // other spellings (synced "Asset") are listed nowhere
    }
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("chartList"));
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(0, 0, 0, 0);
    auto* list = new QWidget;
    list->setMaximumWidth(kListMaxWidth);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 18);
    rows->setSpacing(0);  // the boxes' shadow bands already keep them apart
    for (int i = 0; i < 5; ++i) {
        if (groups[i].isEmpty()) continue;
        auto* heading = new TextLabel(typeLabel(kTypes[i]), 13, QFont::Bold, TextLabel::Tone::Secondary);
        heading->setObjectName(QStringLiteral("accountGroup_") + kTypes[i]);
        heading->setLetterSpacing(1.2);
        heading->setAlignment(Qt::AlignLeading | Qt::AlignBottom);
        heading->setContentsMargins(NeumorphicBox::shadowMargin + 6, i == 0 ? 4 : 20, NeumorphicBox::shadowMargin + 6, 0);
        rows->addWidget(heading);
        for (const AccountWithBalance& row : groups[i]) rows->addWidget(buildAccountTile(row));
    }
    rows->addStretch(1);
    centre->addWidget(list, 1);
    return scrollingPage(page);
}

QWidget* AccountsListScreen::buildAccountTile(const AccountWithBalance& row) {
    const Account& account = row.account;
    const QString currency = (*m_company.valueOrNull())->baseCurrency();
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
    texts->addStretch(1);
    texts->addWidget(name);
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

QCoro::Task<> AccountsListScreen::confirmDeleteAccount(Account account) {
    if (ConfirmDialog::of(this)) co_return;  // one question at a time
    QPointer<AccountsListScreen> self(this);
    CellContainer* cells = &m_cells;
    QFuture<bool> asked = confirmAction(this, tx("delete_account_confirm"),
                                        tx("confirm_delete_desc") + QLatin1Char(' ') + account.name() + QLatin1Char('?'),
                                        tx("delete"), true);
    const bool yes = co_await asked;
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
