#include "app_routes.h"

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
#include "features/contacts/screens/contact_routes.h"
#include "features/dashboard/screens/dashboard_screen.h"
#include "features/expenses/screens/create_expense_screen.h"
#include "features/expenses/screens/expenses_list_screen.h"
#include "features/general_ledger/screens/accounts_list_screen.h"
#include "features/general_ledger/screens/create_account_screen.h"
#include "features/general_ledger/screens/journal_entries_screen.h"
#include "features/inventory/screens/inventory_routes.h"
#include "features/notifications/screens/notifications_screen.h"
#include "features/search/screens/search_screen.h"
#include "features/invoices/screens/invoice_customization_screen.h"
#include "features/invoices/screens/invoice_routes.h"
#include "features/onboarding/screens/onboarding_screen.h"
#include "features/purchases/screens/bill_detail_screen.h"
#include "features/purchases/screens/create_bill_screen.h"
#include "features/purchases/screens/purchases_list_screen.h"
#include "features/reports/screens/report_routes.h"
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

namespace kesto {

namespace {

const QString kCustomer = QStringLiteral("customer");
const QString kSupplier = QStringLiteral("supplier");

RouteDef full(const char* pattern, const char* screen, ScreenBuilder build = {}, QVariantMap args = {}) {
    return {QString::fromLatin1(pattern), QString::fromLatin1(screen), false, std::move(args), std::move(build), {}};
}

RouteDef shell(const char* pattern, const char* screen, ScreenBuilder build = {}, QVariantMap args = {}) {
    return {QString::fromLatin1(pattern), QString::fromLatin1(screen), true, std::move(args), std::move(build), {}};
}

// Adding a business: with the saved-accounts limit reached it goes to the settings. It asks
// the store itself, so a list that is still loading can never let a fourth business through.
RouteRedirect onboardingAddRedirect(CellContainer& cells) {
    return [&cells](const RouterState&) -> QFuture<std::optional<QString>> {
        AccountService accounts(*cells.read(secureStorageProvider));
        return accounts.getSavedAccounts().then([](const QList<AccountProfile>& saved) -> std::optional<QString> {
            if (saved.size() < AccountService::accountLimit) return std::nullopt;
            return QStringLiteral("/settings");
        });
    };
}

// The extra is the optional target; a notification route that waits is taken only without one.
ScreenBuilder unlockScreen(CellContainer& cells) {
    return [&cells](const RouterState& state, const QVariantMap&) -> QWidget* {
        auto pending = [&cells]() { return cells.read(notificationServiceProvider)->consumePendingPayload(); };
        return new UnlockScreen(cells, state.extra, pending);
    };
}

ScreenBuilder onboardingScreen(CellContainer& cells) {
    return [&cells](const RouterState&, const QVariantMap& args) -> QWidget* {
        return new OnboardingScreen(cells, args.value(QStringLiteral("isAddingBusiness")).toBool());
    };
}

ScreenBuilder securityScreen(CellContainer& cells) {
    return [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new SecurityScreen(cells); };
}

template <typename Screen>
ScreenBuilder simple(CellContainer& cells) {
    return [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new Screen(cells); };
}

}  // namespace

std::vector<RouteDef> appRoutes(CellContainer& cells) {
    std::vector<RouteDef> routes = {
        full("/splash", "SplashScreen", [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new SplashScreen(cells); }),
        full("/", "OnboardingScreen", onboardingScreen(cells), {{"isAddingBusiness", false}}),
        full("/desktop-login", "DesktopLoginScreen", [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new DesktopLoginScreen(cells); }),
        full("/onboarding/add", "OnboardingScreen", onboardingScreen(cells), {{"isAddingBusiness", true}}),
        full("/unlock", "UnlockScreen", unlockScreen(cells)),
        full("/settings/security", "SecurityScreen", securityScreen(cells)),

        shell("/dashboard", "DashboardScreen", [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new DashboardScreen(cells); }),
        shell("/search", "SearchScreen", [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new SearchScreen(cells); }),
        shell("/notifications", "NotificationsScreen", [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new NotificationsScreen(cells); }),
        shell("/accounts", "AccountsListScreen", [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new AccountsListScreen(cells); }),
        shell("/accounts/journal", "JournalEntriesScreen", [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new JournalEntriesScreen(cells); }),
        shell("/accounts/create", "CreateAccountScreen", [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new CreateAccountScreen(cells); }),
        shell("/banking", "BankingListScreen", [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new BankingListScreen(cells); }),
        shell("/banking/create", "CreateBankAccountScreen", [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new CreateBankAccountScreen(cells); }),
        shell("/banking/detail/:id", "BankAccountDetailScreen", [&cells](const RouterState& s, const QVariantMap&) -> QWidget* { return new BankAccountDetailScreen(cells, s.param("id")); }),
        shell("/banking/withdraw/:id", "WithdrawScreen", [&cells](const RouterState& s, const QVariantMap&) -> QWidget* { return new WithdrawScreen(cells, s.param("id")); }),
        shell("/inventory", "InventoryListScreen", inventoryRoutes::list(cells)),
        shell("/inventory/create", "CreateItemScreen", inventoryRoutes::create(cells)),
        shell("/inventory/detail/:id", "InventoryItemDetailScreen", inventoryRoutes::detail(cells)),
        shell("/customers", "ContactsListScreen", contactRoutes::list(cells), {{"contactKind", kCustomer}}),
        shell("/customers/create", "CreateContactScreen", contactRoutes::create(cells), {{"contactKind", kCustomer}}),
        shell("/customers/detail/:id", "ContactDetailScreen", contactRoutes::detail(cells)),
        shell("/suppliers", "ContactsListScreen", contactRoutes::list(cells), {{"contactKind", kSupplier}}),
        shell("/suppliers/create", "CreateContactScreen", contactRoutes::create(cells), {{"contactKind", kSupplier}}),
        shell("/suppliers/detail/:id", "ContactDetailScreen", contactRoutes::detail(cells)),
        shell("/invoices", "InvoicesListScreen", invoiceRoutes::list(cells)),
        shell("/invoices/create", "CreateInvoiceScreen", invoiceRoutes::create(cells)),
        shell("/invoices/detail/:id", "InvoiceDetailScreen", invoiceRoutes::detail(cells)),
        shell("/purchases", "PurchasesListScreen", [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new PurchasesListScreen(cells); }),
        shell("/purchases/create", "CreateBillScreen", [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new CreateBillScreen(cells); }),
        shell("/purchases/detail/:id", "BillDetailScreen", [&cells](const RouterState& s, const QVariantMap&) -> QWidget* { return new BillDetailScreen(cells, s.param("id")); }),
        shell("/expenses", "ExpensesListScreen", [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new ExpensesListScreen(cells); }),
        shell("/expenses/create", "CreateExpenseScreen", [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new CreateExpenseScreen(cells); }),
        shell("/reports", "ReportsListScreen", reportRoutes::screen<ReportsListScreen>(cells)),
        shell("/reports/profit-loss", "ProfitLossScreen", reportRoutes::screen<ProfitLossScreen>(cells)),
        shell("/reports/balance-sheet", "BalanceSheetScreen", reportRoutes::screen<BalanceSheetScreen>(cells)),
        shell("/reports/trial-balance", "TrialBalanceScreen", reportRoutes::screen<TrialBalanceScreen>(cells)),
        shell("/reports/taxes", "TaxesScreen", reportRoutes::screen<TaxesScreen>(cells)),
        shell("/reports/cash-flow", "CashFlowScreen", reportRoutes::screen<CashFlowScreen>(cells)),
        shell("/reports/inventory", "InventoryReportScreen", reportRoutes::screen<InventoryReportScreen>(cells)),
        shell("/taxes", "TaxesScreen", reportRoutes::screen<TaxesScreen>(cells)),
        shell("/settings", "SettingsScreen", simple<SettingsScreen>(cells)),
        shell("/settings/profile", "BusinessProfileScreen", simple<BusinessProfileScreen>(cells)),
        shell("/settings/tax-rates", "TaxRatesListScreen", [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new TaxRatesListScreen(cells); }),
        shell("/settings/tax-rates/create", "CreateTaxRateScreen", [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new CreateTaxRateScreen(cells); }),
        shell("/settings/currency", "CurrencyFormatScreen", simple<CurrencyFormatScreen>(cells)),
        shell("/settings/invoice-customization", "InvoiceCustomizationScreen", [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new InvoiceCustomizationScreen(cells); }),
        shell("/settings/preferences", "PreferencesScreen", simple<PreferencesScreen>(cells)),
        shell("/settings/privacy-policy", "PrivacyPolicyScreen", simple<PrivacyPolicyScreen>(cells)),
        shell("/settings/terms", "TermsOfServiceScreen", simple<TermsOfServiceScreen>(cells)),
        shell("/settings/delete-account", "AccountDeletionScreen", simple<AccountDeletionScreen>(cells)),
        shell("/settings/backup", "BackupRestoreScreen", [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new BackupRestoreScreen(cells); }),
        shell("/settings/sync", "CloudSyncScreen", [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new CloudSyncScreen(cells); }),
        shell("/cloud-sync", "CloudSyncScreen", [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new CloudSyncScreen(cells); }),
    };
    for (auto& route : routes) {
        if (route.pattern == QStringLiteral("/onboarding/add")) route.redirect = onboardingAddRedirect(cells);
        if (route.pattern == QStringLiteral("/unlock")) route.noWayBack = true;
    }
    return routes;
}

namespace {

// Every program that links the library gets the table before any container can read the
// router: the application itself, and each test and benchmark that shows a screen.
[[maybe_unused]] const bool tableSet = [] {
    ShellBuilder shell = [](QWidget* navigator, const QString& path) -> ShellFrame* { return new DesktopShell(navigator, path); };
    setRouteTable({&appRoutes, std::move(shell), QStringLiteral("/splash")});
    return true;
}();

}  // namespace

}  // namespace kesto
