/*
 * Builds the table that maps each location of the program to the widget shown there, and registers
 * it with the router while the process is still loading. Small factory functions return builders
 * that capture the cell container by reference and create a screen when they are called, so making
 * the table creates no widgets. What a screen needs beyond the container comes from the router
 * state (path, id, extra) or from fixed arguments stored with the route. After the list is built,
 * a final pass adds the special behaviour of two routes. The container must outlive the routes,
 * since their builders and the redirect read from it.
 */
#include "app_routes.h"

#include "core/routing/app_router.h"
#include "core/routing/router_provider.h"
#include "core/state/app_providers.h"
#include "core/services/notification_service.h"
#include "features/auth/data/account_service.h"
#include "features/auth/screens/desktop_login_screen.h"
#include "features/auth/screens/unlock_screen.h"
#include "features/banking/screens/bank_account_detail_screen.h"
#include "features/banking/screens/banking_list_screen.h"
#include "features/banking/screens/create_bank_account_screen.h"
#include "features/banking/screens/withdraw_screen.h"
#include "features/contacts/screens/contact_detail_screen.h"
#include "features/contacts/screens/contacts_list_screen.h"
#include "features/contacts/screens/create_contact_screen.h"
#include "features/dashboard/screens/dashboard_screen.h"
#include "features/expenses/screens/create_expense_screen.h"
#include "features/expenses/screens/expenses_list_screen.h"
#include "features/general_ledger/screens/accounts_list_screen.h"
#include "features/general_ledger/screens/create_account_screen.h"
#include "features/general_ledger/screens/journal_entries_screen.h"
#include "features/inventory/screens/create_item_screen.h"
#include "features/inventory/screens/inventory_item_detail_screen.h"
#include "features/inventory/screens/inventory_list_screen.h"
#include "features/notifications/screens/notifications_screen.h"
#include "features/search/screens/search_screen.h"
#include "features/invoices/screens/invoice_customization_screen.h"
#include "features/invoices/screens/create_invoice_screen.h"
#include "features/invoices/screens/invoice_detail_screen.h"
#include "features/invoices/screens/invoices_list_screen.h"
#include "features/onboarding/screens/onboarding_screen.h"
#include "features/purchases/screens/bill_detail_screen.h"
#include "features/purchases/screens/create_bill_screen.h"
#include "features/purchases/screens/purchases_list_screen.h"
#include "features/reports/screens/balance_sheet_screen.h"
#include "features/reports/screens/cash_flow_screen.h"
#include "features/reports/screens/inventory_report_screen.h"
#include "features/reports/screens/profit_loss_screen.h"
#include "features/reports/screens/reports_list_screen.h"
#include "features/reports/screens/taxes_screen.h"
#include "features/reports/screens/trial_balance_screen.h"
#include "features/settings/screens/backup_restore_screen.h"
#include "features/settings/screens/cloud_sync_screen.h"
#include "features/settings/screens/create_tax_rate_screen.h"
#include "features/settings/screens/account_deletion_screen.h"
#include "features/settings/screens/business_profile_screen.h"
#include "features/settings/screens/currency_format_screen.h"
#include "features/settings/screens/preferences_screen.h"
#include "features/settings/screens/privacy_policy_screen.h"
#include "features/settings/screens/settings_screen.h"
#include "features/settings/screens/terms_of_service_screen.h"
#include "features/settings/screens/security_screen.h"
#include "features/settings/screens/tax_rates_list_screen.h"
#include "features/splash/screens/splash_screen.h"
#include "shared/widgets/desktop_shell.h"
#include "shared/widgets/list_screen.h"

#include <type_traits>

namespace kesto {

namespace {

// These values reach the contact list and create screens through the route arguments. The two
// contact detail routes do without them and pass their path instead.
const QString kCustomer = QStringLiteral("customer");
const QString kSupplier = QStringLiteral("supplier");

// A route outside the desktop shell. The difference from shell() is more than looks: the flag is
// stored as inShell, which the gate set up in MainApp hands to the access gate with the pattern,
// so moving a route between the two helpers also changes what the gate is told.
RouteDef full(const char* pattern, const char* screen, ScreenBuilder build = {}, QVariantMap args = {}) {
    // The values are matched to RouteDef's fields by position, so reordering that struct means
    // changing this line and its twin in shell(). The last one stays empty here.
    return {QString::fromLatin1(pattern), QString::fromLatin1(screen), false, std::move(args), std::move(build), {}};
}

// Takes the same parameters as full(), but the page is shown within the frame that the shell
// builder at the end makes.
RouteDef shell(const char* pattern, const char* screen, ScreenBuilder build = {}, QVariantMap args = {}) {
    return {QString::fromLatin1(pattern), QString::fromLatin1(screen), true, std::move(args), std::move(build), {}};
}

// Adding a business: with the saved-accounts limit reached it goes to the settings. It asks
// the store itself, so a list that is still loading can never let a fourth business through.
RouteRedirect onboardingAddRedirect(CellContainer& cells) {
    // The answer is a future because the saved accounts are read asynchronously; the decision
    // exists once that read has finished.
    return [&cells](const RouterState&) -> QFuture<std::optional<QString>> {
        AccountService accounts(*cells.read(secureStorageProvider));
        // If the read ends in an exception, QFuture skips this continuation and passes the
        // exception to the returned future, so neither outcome below is chosen.
        return accounts.getSavedAccounts().then([](const QList<AccountProfile>& saved) -> std::optional<QString> {
            // An empty optional names no other location, so the add page opens. The limit itself
            // already counts as full: with as many saved accounts as accountLimit the comparison
            // is false and the settings are returned.
            if (saved.size() < AccountService::accountLimit) return std::nullopt;
            return QStringLiteral("/settings");
        });
    };
}

// The extra is the optional target; a notification route that waits is taken only without one.
ScreenBuilder unlockScreen(CellContainer& cells) {
    return [&cells](const RouterState& state, const QVariantMap&) -> QWidget* {
        // The waiting target is fetched when the screen calls this, not when the screen is built.
        // A notification tapped while the lock is showing is therefore still found: MainApp stores
        // it as the pending payload, for example "/notifications" for a tap with an empty payload.
        auto pending = [&cells]() { return cells.read(notificationServiceProvider)->consumePendingPayload(); };
        return new UnlockScreen(cells, state.extra, pending);
    };
}

ScreenBuilder onboardingScreen(CellContainer& cells) {
    return [&cells](const RouterState&, const QVariantMap& args) -> QWidget* {
        // One builder serves "/" with false and "/onboarding/add" with true. A route that lacked
        // the argument would count as false, because an invalid QVariant converts to that.
        return new OnboardingScreen(cells, args.value(QStringLiteral("isAddingBusiness")).toBool());
    };
}

// The lists are made in the stack they will sit in (see AppRouter::pageParent): a list's many
// parts are styled once, not again when the page is moved there. Other screens are made on
// their own, as they always were (some place their parts by the size they are made at).
template <typename Screen>
ScreenBuilder simple(CellContainer& cells) {
    return [&cells](const RouterState&, const QVariantMap&) -> QWidget* {
        // Both conditions matter. The base class check keeps out other screens that happen to
        // accept a parent widget, and the constructor check lets a list without such a constructor
        // fall through to the plain form. As this is decided at compile time, the branch not taken
        // need not compile for that screen.
        if constexpr (std::is_base_of_v<ListScreen, Screen> && std::is_constructible_v<Screen, CellContainer&, QWidget*>)
            return new Screen(cells, AppRouter::pageParent());
        else
            return new Screen(cells);
    };
}

// A record's page: the record is the path's ":id".
template <typename Screen>
ScreenBuilder byId(CellContainer& cells) {
    // The id is passed on exactly as the router state gives it, with no check here that such a
    // record exists; for "/banking/detail/7" it is the "7". The route's pattern must contain ":id"
    // for this builder to be of use.
    return [&cells](const RouterState& state, const QVariantMap&) -> QWidget* {
        return new Screen(cells, state.param(QStringLiteral("id")));
    };
}

// A contacts page: customers or suppliers, as the route's "contactKind" argument says.
template <typename Screen>
ScreenBuilder ofContactKind(CellContainer& cells) {
    return [&cells](const RouterState&, const QVariantMap& args) -> QWidget* {
        // A route registered without "contactKind" would hand the screen an empty string, with no
        // error raised here.
        return new Screen(cells, args.value(QStringLiteral("contactKind")).toString());
    };
}

// One builder for both contact detail routes; the location decides the kind.
ScreenBuilder contactDetail(CellContainer& cells) {
    return [&cells](const RouterState& state, const QVariantMap&) -> QWidget* {
        // The screen receives the whole path, such as "/customers/detail/5" or
        // "/suppliers/detail/5". Renaming either pattern therefore changes the text from which the
        // kind is told.
        return new ContactDetailScreen(cells, state.param(QStringLiteral("id")), state.path);
    };
}

}  // namespace

std::vector<RouteDef> appRoutes(CellContainer& cells) {
    // Every pattern with an id has a fixed word in front of it, so "/banking/create" cannot be
    // mistaken for a record called "create". Some screens are reachable at two locations, such as
    // "/taxes" and "/reports/taxes"; each has its own entry, and a change to one does not carry
    // over to the other. "/settings/security" is a full-window route despite its prefix.
    std::vector<RouteDef> routes = {
        full("/splash", "SplashScreen", simple<SplashScreen>(cells)),
        full("/", "OnboardingScreen", onboardingScreen(cells), {{"isAddingBusiness", false}}),
        full("/desktop-login", "DesktopLoginScreen", simple<DesktopLoginScreen>(cells)),
        full("/onboarding/add", "OnboardingScreen", onboardingScreen(cells), {{"isAddingBusiness", true}}),
        full("/unlock", "UnlockScreen", unlockScreen(cells)),
        full("/settings/security", "SecurityScreen", simple<SecurityScreen>(cells)),

        shell("/dashboard", "DashboardScreen", simple<DashboardScreen>(cells)),
        shell("/search", "SearchScreen", simple<SearchScreen>(cells)),
        shell("/notifications", "NotificationsScreen", simple<NotificationsScreen>(cells)),
        shell("/accounts", "AccountsListScreen", simple<AccountsListScreen>(cells)),
        shell("/accounts/journal", "JournalEntriesScreen", simple<JournalEntriesScreen>(cells)),
        shell("/accounts/create", "CreateAccountScreen", simple<CreateAccountScreen>(cells)),
        shell("/banking", "BankingListScreen", simple<BankingListScreen>(cells)),
        shell("/banking/create", "CreateBankAccountScreen", simple<CreateBankAccountScreen>(cells)),
        shell("/banking/detail/:id", "BankAccountDetailScreen", byId<BankAccountDetailScreen>(cells)),
        shell("/banking/withdraw/:id", "WithdrawScreen", byId<WithdrawScreen>(cells)),
        shell("/inventory", "InventoryListScreen", simple<InventoryListScreen>(cells)),
        shell("/inventory/create", "CreateItemScreen", simple<CreateItemScreen>(cells)),
        shell("/inventory/detail/:id", "InventoryItemDetailScreen", byId<InventoryItemDetailScreen>(cells)),
        shell("/customers", "ContactsListScreen", ofContactKind<ContactsListScreen>(cells), {{"contactKind", kCustomer}}),
        shell("/customers/create", "CreateContactScreen", ofContactKind<CreateContactScreen>(cells), {{"contactKind", kCustomer}}),
        shell("/customers/detail/:id", "ContactDetailScreen", contactDetail(cells)),
        shell("/suppliers", "ContactsListScreen", ofContactKind<ContactsListScreen>(cells), {{"contactKind", kSupplier}}),
        shell("/suppliers/create", "CreateContactScreen", ofContactKind<CreateContactScreen>(cells), {{"contactKind", kSupplier}}),
        shell("/suppliers/detail/:id", "ContactDetailScreen", contactDetail(cells)),
        shell("/invoices", "InvoicesListScreen", simple<InvoicesListScreen>(cells)),
        shell("/invoices/create", "CreateInvoiceScreen", simple<CreateInvoiceScreen>(cells)),
        shell("/invoices/detail/:id", "InvoiceDetailScreen", byId<InvoiceDetailScreen>(cells)),
        shell("/purchases", "PurchasesListScreen", simple<PurchasesListScreen>(cells)),
        shell("/purchases/create", "CreateBillScreen", simple<CreateBillScreen>(cells)),
        shell("/purchases/detail/:id", "BillDetailScreen", byId<BillDetailScreen>(cells)),
        shell("/expenses", "ExpensesListScreen", simple<ExpensesListScreen>(cells)),
        shell("/expenses/create", "CreateExpenseScreen", simple<CreateExpenseScreen>(cells)),
        shell("/reports", "ReportsListScreen", simple<ReportsListScreen>(cells)),
        shell("/reports/profit-loss", "ProfitLossScreen", simple<ProfitLossScreen>(cells)),
        shell("/reports/balance-sheet", "BalanceSheetScreen", simple<BalanceSheetScreen>(cells)),
        shell("/reports/trial-balance", "TrialBalanceScreen", simple<TrialBalanceScreen>(cells)),
        shell("/reports/taxes", "TaxesScreen", simple<TaxesScreen>(cells)),
        shell("/reports/cash-flow", "CashFlowScreen", simple<CashFlowScreen>(cells)),
        shell("/reports/inventory", "InventoryReportScreen", simple<InventoryReportScreen>(cells)),
        shell("/taxes", "TaxesScreen", simple<TaxesScreen>(cells)),
        shell("/settings", "SettingsScreen", simple<SettingsScreen>(cells)),
        shell("/settings/profile", "BusinessProfileScreen", simple<BusinessProfileScreen>(cells)),
        shell("/settings/tax-rates", "TaxRatesListScreen", simple<TaxRatesListScreen>(cells)),
        shell("/settings/tax-rates/create", "CreateTaxRateScreen", simple<CreateTaxRateScreen>(cells)),
        shell("/settings/currency", "CurrencyFormatScreen", simple<CurrencyFormatScreen>(cells)),
        shell("/settings/invoice-customization", "InvoiceCustomizationScreen", simple<InvoiceCustomizationScreen>(cells)),
        shell("/settings/preferences", "PreferencesScreen", simple<PreferencesScreen>(cells)),
        shell("/settings/privacy-policy", "PrivacyPolicyScreen", simple<PrivacyPolicyScreen>(cells)),
        shell("/settings/terms", "TermsOfServiceScreen", simple<TermsOfServiceScreen>(cells)),
        shell("/settings/delete-account", "AccountDeletionScreen", simple<AccountDeletionScreen>(cells)),
        shell("/settings/backup", "BackupRestoreScreen", simple<BackupRestoreScreen>(cells)),
        shell("/settings/sync", "CloudSyncScreen", simple<CloudSyncScreen>(cells)),
        shell("/cloud-sync", "CloudSyncScreen", simple<CloudSyncScreen>(cells)),
    };
    // The loop takes references so that the assignments change the table's own entries. Matching
    // is by exact pattern: renaming one of these two routes above without changing it here would
    // drop its special behaviour without any error.
    for (auto& route : routes) {
        if (route.pattern == QStringLiteral("/onboarding/add")) route.redirect = onboardingAddRedirect(cells);
        // Set for the lock page alone; the other routes keep RouteDef's default.
        if (route.pattern == QStringLiteral("/unlock")) route.noWayBack = true;
    }
    return routes;
}

namespace {

// Every program that links the library gets the table before any container can read the
// router: the application itself, and each test and benchmark that shows a screen.
[[maybe_unused]] const bool tableSet = [] {
    // The frame receives the navigator widget it has to surround and the current path.
    ShellBuilder shell = [](QWidget* navigator, const QString& path) -> ShellFrame* { return new DesktopShell(navigator, path); };
    // The address of appRoutes is passed, not its result: no container exists while static objects
    // are being initialised, so the routes are built later, when one can be supplied. "/splash" is
    // the location the router starts on.
    setRouteTable({&appRoutes, std::move(shell), QStringLiteral("/splash")});
    // The value carries no meaning. The constant exists so that its initialiser runs at load time,
    // and [[maybe_unused]] keeps the compiler from warning that nothing reads it.
    return true;
}();

}  // namespace

}  // namespace kesto
