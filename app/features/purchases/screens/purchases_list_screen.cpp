/*
 * Shows a company's bills as cards, fed in two stages: the company cell decides whose bills to
 * watch, and that bill stream fills the list. onCompany() and onBills() read the current state
 * from the container and ignore what the callback brings, so retranslate() can call them at any
 * time to redraw the texts. The outer page view reports on the company, the inner list view on the
 * bills.
 */
#include "features/purchases/screens/purchases_list_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "features/auth/data/current_company.h"
#include "core/theme/accent_colors.h"
#include "core/utils/app_exception.h"
#include "core/utils/currency_utils.h"
#include "features/purchases/data/purchases_providers.h"
#include "features/purchases/widgets/bill_status.h"
#include "shared/widgets/async_view.h"
#include "shared/widgets/card_content.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/company_state.h"
#include "shared/widgets/search_field.h"
#include "shared/widgets/state_stack.h"


namespace kesto {

namespace {

QWidget* billCard(const Bill& bill) {
    auto* card = new CardContent(CardContent::Tile{AppIcon::Cart, AccentColors::purchases(), 40}, 44);
    card->addLine(bill.billNumber(), QStringLiteral("billNumber"), CardContent::Title);
    card->addLine(bill.billDate(), QStringLiteral("billDate"));
    card->addFigure(CurrencyUtils::format(bill.currency(), bill.total()), QStringLiteral("billTotal"));
    // The list knows two cases: paid, and everything else as pending.
    const QString status = bill.status() == QLatin1String("paid") ? bill.status() : QStringLiteral("unpaid");
    // Label and colour come from the same reduced status, so a bill stored as "sent" or
    // "cancelled" appears as pending in this list.
    card->addFigure(billStatusLabel(status), QStringLiteral("billStatus"), CardContent::Status, billStatusColor(status));
    return card;
}

}  // namespace

PurchasesListScreen::PurchasesListScreen(CellContainer& cells, QWidget* parent) : ListScreen(cells, AppIcon::Receipt, parent) {
    setObjectName(QStringLiteral("PurchasesListScreen"));
    // Bills have no search.
    searchField()->hide();
    setAddButton(tx("create_bill"), AccentColors::purchases())->setObjectName(QStringLiteral("createBillButton"));
    connect(this, &ListScreen::addClicked, this, [this] { m_cells.read(routerProvider)->push(QStringLiteral("/purchases/create")); });
    connect(list(), &CardList::activated, this,
            [this](const QString& id) { m_cells.read(routerProvider)->push(QStringLiteral("/purchases/detail/") + id); });
    m_cells.listen(currentCompanyProvider, this, [this](const auto&) { onCompany(); });
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &PurchasesListScreen::retranslate);
    // This call also fills the screen for the first time, because it runs onCompany() and
    // onBills() after setting the texts.
    retranslate();
}

PurchasesListScreen::~PurchasesListScreen() { m_billsWatch.release(); }

QString PurchasesListScreen::messageShown() const { return pageView()->message(); }
QString PurchasesListScreen::listMessageShown() const { return listView()->message(); }

// Status labels and messages are translated when they are made, so a language change has to build
// them again.
void PurchasesListScreen::retranslate() {
    setLayoutDirection(textDirection());
    setTitle(tx("bills"));
    addButton()->setText(tx("create_bill"));
    onCompany();
    onBills();
}

void PurchasesListScreen::onCompany() {
    const auto company = showCompanyState(pageView(), m_cells.read(currentCompanyProvider));
    if (!company) return;
    // The same company keeps its watch and its rows. retranslate() usually ends up here, which is
    // why it calls onBills() itself.
    if (company->id() == m_companyId) return;
    m_companyId = company->id();
    // Replaces the watch on the previous company's bills.
    m_billsWatch = m_cells.listen(billsStreamProvider(m_companyId), this, [this](const auto&) { onBills(); });
    onBills();
}

void PurchasesListScreen::onBills() {
    // retranslate() can get here before a company is known, and then there is no stream to read.
    if (m_companyId.isEmpty()) return;
    const auto bills = m_cells.read(billsStreamProvider(m_companyId));
    // Tested before the value, so an error wins over rows that may be held beside it.
    if (bills.hasError()) {
        listView()->showMessage(tx("error") + QStringLiteral(": ") + failureText(bills.error()));
        return;
    }
    if (!bills.hasValue()) {
        listView()->showBusy();
        return;
    }
    if (bills.value().isEmpty()) {
        // The old cards are removed as well as covered by the message, so the last bill does not
        // linger in the list.
        list()->setRows({});
        listView()->showMessage(tx("no_bills_found"));
        return;
    }
    // The bill's id identifies both the record and its row; an activated card's id is what goes
    // into the detail route.
    list()->setRecords(bills.value(), [](const Bill& bill) { return bill.id(); },
                       [](const Bill& bill) { return new CardRow(billCard(bill), bill.id()); });
    listView()->showContent();
}

}  // namespace kesto
