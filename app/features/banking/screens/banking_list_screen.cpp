/*
 * Shows a company's bank accounts as clickable cards under a tile that opens the form for a new
 * one. The current company arrives in onCompany, which subscribes to that company's accounts;
 * onAccounts stores each reading and renderCards rebuilds the cards from it. Two state stacks are
 * nested: the outer one follows the company, the inner one the account list, so the tile stays in
 * view while accounts load or fail. Cards are drawn only when both m_company and m_accounts are
 * set, and changes of theme or language redraw them from the stored reading.
 */
#include "features/banking/screens/banking_list_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/state/app_providers.h"
#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/currency_utils.h"
#include "features/banking/data/banking_providers.h"
#include "features/banking/widgets/bank_card.h"
#include "features/banking/widgets/bank_logo_view.h"
#include "features/banking/widgets/banking_parts.h"
#include "core/theme/neumorphic_box.h"
#include "shared/widgets/clickable_box.h"
#include "shared/widgets/company_state.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/screen_header.h"

#include <QFrame>
#include <QLabel>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kesto {

namespace {

constexpr int listMaxWidth = 880;

// Zero counts as a good balance: 0 and 250 get the success colour, -0.01 the danger colour.
QColor balanceColor(double balance) {
    if (balance >= 0) return NeumorphicTheme::success();
    return NeumorphicTheme::danger();
}

// The account type in capitals on a pale blue pill.
QLabel* typeBadge(const QString& type, QWidget* parent) {
    // A plain label: its own style sheet draws the pill.
    auto* badge = new QLabel(bankTypeText(type), parent);
    QFont f = NeumorphicTheme::font();
    f.setPixelSize(11);
    f.setBold(true);
    badge->setFont(f);
    badge->setObjectName(QStringLiteral("accountTypeBadge"));
    QColor pale(bankBlue);
    pale.setAlpha(NeumorphicTheme::isDark() ? 56 : 30);
    const QColor ink = NeumorphicTheme::link();
    // The selector names the badge's object name, so the rule stays on this label. HexArgb keeps
    // the alpha set above; the plain colour name would drop it and paint a solid pill.
    badge->setStyleSheet(QStringLiteral("QLabel#accountTypeBadge { background: %1; color: %2; border-radius: 8px; padding: 4px 10px; }")
                             .arg(pale.name(QColor::HexArgb), ink.name()));
    return badge;
}

}  // namespace

BankingListScreen::BankingListScreen(CellContainer& cells, QWidget* parent) : QWidget(parent), m_cells(cells) {
    setObjectName(QStringLiteral("BankingListScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new ScreenHeader(this);
    column->addWidget(m_bar);

    auto* content = new QWidget(this);
    auto* centred = new QHBoxLayout(content);
    centred->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget(content);
    // The 48 is the 24 pixel inset on both sides: 928 wide outside leaves 880 for the visible
    // cards.
    inner->setMaximumWidth(listMaxWidth + 48);
    centred->addWidget(inner);
    auto* stack = new QVBoxLayout(inner);
    stack->setContentsMargins(0, 4, 0, 0);
    stack->setSpacing(4);

    auto* tileLabel = new TextLabel({}, 15, QFont::Bold);
    m_addTileText = tileLabel;
    tileLabel->setAlignment(Qt::AlignCenter);
    tileLabel->setColor(QColor(Qt::white));
    tileLabel->setMinimumHeight(28);
    m_addTile = new ClickableBox(tileLabel, inner);
    m_addTile->setObjectName(QStringLiteral("addBankAccountTile"));
    m_addTile->setColor(QColor(bankBlue));
    m_addTile->setRadius(16);
    m_addTile->setInsets({16, 14, 16, 14});
    connect(m_addTile, &ClickableBox::clicked, this, [this] { push(QStringLiteral("/banking/create")); });
    // 24 in from each side once the shadow band of the surfaces is counted.
    const int side = 24 - NeumorphicBox::shadowMargin;
    auto* tileRow = new QHBoxLayout;
    tileRow->setContentsMargins(side, 0, side, 0);
    tileRow->addWidget(m_addTile);
    stack->addLayout(tileRow);

    auto* scroll = new QScrollArea(inner);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* cardsHost = new QWidget(scroll);
    m_cardsColumn = new QVBoxLayout(cardsHost);
    m_cardsColumn->setContentsMargins(side, 4, side, 24);
    m_cardsColumn->setSpacing(0);  // the two shadow bands already part the cards
    // This stretch pushes the cards to the top and must stay the last item: renderCards inserts in
    // front of it and never removes it.
    m_cardsColumn->addStretch(1);
    scroll->setWidget(cardsHost);
    m_list = new StateStack(scroll, std::nullopt, inner);
    stack->addWidget(m_list, 1);

    m_body = new StateStack(content, std::nullopt, this);
    column->addWidget(m_body, 1);

    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &BankingListScreen::retranslate);
    // The badge and balance colours are fixed when a card is built, so a theme change needs new
    // cards, not just a repaint.
    cells.listen(themeModeProvider, this, [this](bool) { renderCards(); });
    retranslate();
    // Busy is set before listening, so that whatever onCompany then shows replaces it and not the
    // other way round.
    m_body->showBusy();
    cells.listen(currentCompanyProvider, this, [this](const auto& company) { onCompany(company); }, true);
}

// Reads the cards from the layout itself, so there is no second list to keep in step. The trailing
// stretch has no widget, fails the cast and is left out.
QList<ClickableBox*> BankingListScreen::cards() const {
    QList<ClickableBox*> found;
    for (int i = 0; i < m_cardsColumn->count(); ++i)
        if (auto* card = qobject_cast<ClickableBox*>(m_cardsColumn->itemAt(i)->widget())) found.append(card);
    return found;
}

// The outer stack's message wins, since the account list lies inside the content that it covers.
QString BankingListScreen::messageShown() const {
    const QString outer = m_body->message();
    return outer.isEmpty() ? m_list->message() : outer;
}

void BankingListScreen::retranslate() {
    setLayoutDirection(textDirection());
    m_bar->setTitle(tx("banking"));
    static_cast<TextLabel*>(m_addTileText)->setText(tx("add_bank_account"));
    renderCards();
}

// A loading or failed company changes only what m_body shows; m_company and the account
// subscription stay as they were. A settled "none" ends the subscription and forgets the watched
// id, so the same company coming back later is subscribed to afresh.
void BankingListScreen::onCompany(const AsyncValue<std::optional<Company>>& company) {
    const auto shown = showCompanyState(m_body, company);
    if (company.hasError() || !company.hasValue()) return;
    m_company = shown;
    if (!m_company) {
        m_accountsSubscription.cancel();
        m_watchedCompanyId.clear();
        return;
    }
    // A new value for the company already watched keeps the running subscription and its cards.
    if (m_watchedCompanyId == m_company->id()) return;
    m_watchedCompanyId = m_company->id();
    m_accountsSubscription.cancel();
    // Dropped along with the old subscription, so a theme or language change cannot draw the
    // former company's accounts in the new company's currency.
    m_accounts.reset();
    m_accountsSubscription = m_cells.listen(
        bankAccountsWithBalanceProvider(m_watchedCompanyId), this, [this](const auto& accounts) { onAccounts(accounts); }, true);
}

void BankingListScreen::onAccounts(const AsyncValue<QList<BankAccountWithBalance>>& accounts) {
    if (accounts.hasError()) {
        // Without stored accounts renderCards does nothing, so a later theme change cannot put old
        // cards over the error message.
        m_accounts.reset();
        m_list->showMessage(tx("error") + QStringLiteral(": ") + failureText(accounts.error()));
        return;
    }
    if (!accounts.hasValue()) {
        m_list->showBusy();
        return;
    }
    m_accounts = accounts.value();
    renderCards();
}

void BankingListScreen::renderCards() {
    if (!m_accounts || !m_company) return;
    // Counts down to the stretch: with three cards the layout holds four items and the loop runs
    // three times. Taking an item out of the layout frees neither it nor its widget, so both are
    // deleted.
    while (m_cardsColumn->count() > 1) {
        QLayoutItem* item = m_cardsColumn->takeAt(0);
        delete item->widget();
        delete item;
    }
    if (m_accounts->isEmpty()) {
        m_list->showMessage(tx("no_bank_accounts"));
        return;
    }
    // Counting up from 0 keeps the order of the list and leaves the stretch behind the last card.
    int at = 0;
    for (const BankAccountWithBalance& item : *m_accounts)
        m_cardsColumn->insertWidget(at++, buildBankCard(item, m_company->baseCurrency()));
    m_list->showContent();
}

QWidget* BankingListScreen::buildBankCard(const BankAccountWithBalance& item, const QString& baseCurrency) {
    const BankCardBody body = bankCardBody({item.logoUrl, item.account.bankName(), item.account.accountName(),
                                            CurrencyUtils::format(baseCurrency, item.balance)},
                                           BankCardSize::ListCard, typeBadge(item.account.accountType(), nullptr));
    body.balance->setObjectName(QStringLiteral("balance"));
    body.balance->setColor(balanceColor(item.balance));

    auto* card = new ClickableBox(body.body);
    card->setObjectName(QStringLiteral("bankCard_") + item.account.id());
    card->setInsets({20, 18, 20, 18});
    // Copied for the click handler, because item refers into m_accounts, which the next reading
    // replaces.
    const QString id = item.account.id();
    connect(card, &ClickableBox::clicked, this, [this, id] { push(QStringLiteral("/banking/detail/") + id); });
    return card;
}

void BankingListScreen::push(const QString& location) { m_cells.read(routerProvider)->push(location); }

void BankingListScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

}  // namespace kesto
