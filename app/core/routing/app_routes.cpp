/*
 * Builds the table that maps location patterns to screens and hands it to the router. Small
 * helpers turn each row into a RouteDef, full-window or inside the shell, and most implemented
 * screens get a builder that constructs the widget later, when a page is needed. These builders
 * and the redirect hold the CellContainer by reference, so the container has to outlive the routes
 * and the router made from them. The route for adding a business gets its redirect after the table
 * is filled. The router cell then joins the finished table with the shell frame and the start
 * location.
 */
#include "core/routing/app_routes.h"

#include "core/state/app_providers.h"
#include "core/services/notification_service.h"
#include "features/auth/data/account_service.h"
#include "features/auth/screens/unlock_screen.h"
#include "features/banking/screens/bank_account_detail_screen.h"
#include "features/banking/screens/banking_list_screen.h"
#include "features/banking/screens/create_bank_account_screen.h"
#include "features/banking/screens/withdraw_screen.h"
#include "features/contacts/screens/contact_routes.h"
#include "features/general_ledger/screens/accounts_list_screen.h"
#include "features/general_ledger/screens/create_account_screen.h"
#include "features/general_ledger/screens/journal_entries_screen.h"
#include "features/inventory/screens/inventory_routes.h"
#include "features/invoices/screens/invoice_customization_screen.h"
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
#include "shared/widgets/desktop_shell.h"

namespace kesto {

namespace {

// Customer and supplier routes share the same list and create builders; this value, passed as the
// contactKind argument, is what tells the two uses apart.
const QString kCustomer = QStringLiteral("customer");
const QString kSupplier = QStringLiteral("supplier");

// The braces fill RouteDef by position: pattern, screen, inShell, fixedArgs, build, redirect. The
// builder comes before the arguments in the parameter list but after them in the struct, so keep
// the order when changing either. The redirect stays empty here and noWayBack keeps its default of
// false.
RouteDef full(const char* pattern, const char* screen, ScreenBuilder build = {}, QVariantMap args = {}) {
    return {QString::fromLatin1(pattern), QString::fromLatin1(screen), false, std::move(args), std::move(build), {}};
}

// Differs from full() only in setting inShell. A row without a builder leaves build as an empty
// std::function, which has to be tested before use because calling it throws
// std::bad_function_call.
RouteDef shell(const char* pattern, const char* screen, ScreenBuilder build = {}, QVariantMap args = {}) {
    return {QString::fromLatin1(pattern), QString::fromLatin1(screen), true, std::move(args), std::move(build), {}};
}

// Adding a business: with the saved-accounts limit reached it goes to the settings. It asks
// the store itself, so a list that is still loading can never let a fourth business through.
RouteRedirect onboardingAddRedirect(CellContainer& cells) {
    return [&cells](const RouterState&) -> QFuture<std::optional<QString>> {
        AccountService accounts(*cells.read(secureStorageProvider));
        // The continuation turns the account list into the redirect's answer once the read
        // finishes. If the read fails with an exception, the continuation is skipped and the
        // exception travels on in the returned future, so the caller gets neither answer.
        return accounts.getSavedAccounts().then([](const QList<AccountProfile>& saved) -> std::optional<QString> {
            // The comparison is strict, so reaching the limit already blocks: with a limit of 3,
            // two saved accounts let the navigation go on and three send it to the settings.
            if (saved.size() < AccountService::accountLimit) return std::nullopt;
            return QStringLiteral("/settings");
        });
    };
}

// The extra is the optional target; a notification route that waits is taken only without one.
ScreenBuilder unlockScreen(CellContainer& cells) {
    return [&cells](const RouterState& state, const QVariantMap&) -> QWidget* {
        // The service is looked up when the screen calls this, not when the screen is built, so
        // building the unlock screen alone leaves a waiting payload untouched.
        auto pending = [&cells]() { return cells.read(notificationServiceProvider)->consumePendingPayload(); };
        // The extra is passed on as it stands; it is an invalid QVariant when the navigation
        // carried none.
        return new UnlockScreen(cells, state.extra, pending);
    };
}

ScreenBuilder securityScreen(CellContainer& cells) {
    return [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new SecurityScreen(cells); };
}

// Covers screens whose constructor needs only the container; path parameters and fixed arguments
// are ignored, so a screen that needs an id has to have its own builder. Each call makes a new
// widget without a parent, which leaves its ownership to the caller.
template <typename Screen>
ScreenBuilder simple(CellContainer& cells) {
    return [&cells](const RouterState&, const QVariantMap&) -> QWidget* { return new Screen(cells); };
}

}  // namespace

std::vector<RouteDef> appRoutes(CellContainer& cells) {
    // Patterns with ":id" hand that segment to the screen: "/banking/detail/7" gives s.param("id")
    // as "7", and a name absent from the pattern gives an empty string. Two rows may share a
    // screen and differ only in fixed arguments, as "/" and "/onboarding/add" do with
    // isAddingBusiness. RouteDef::arguments() lays path parameters over the fixed ones, so a
    // parameter with the same name as a fixed argument would replace it.
    std::vector<RouteDef> routes = {
        full("/splash", "SplashScreen"),
        full("/", "OnboardingScreen", {}, {{"isAddingBusiness", false}}),
        full("/desktop-login", "DesktopLoginScreen"),
        full("/onboarding/add", "OnboardingScreen", {}, {{"isAddingBusiness", true}}),
        full("/unlock", "UnlockScreen", unlockScreen(cells)),
        full("/settings/security", "SecurityScreen", securityScreen(cells)),

        shell("/dashboard", "DashboardScreen"),
        shell("/search", "SearchScreen"),
        shell("/notifications", "NotificationsScreen"),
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
        shell("/invoices", "InvoicesListScreen"),
        shell("/invoices/create", "CreateInvoiceScreen"),
        shell("/invoices/detail/:id", "InvoiceDetailScreen"),
        shell("/purchases", "PurchasesListScreen"),
        shell("/purchases/create", "CreateBillScreen"),
        shell("/purchases/detail/:id", "BillDetailScreen"),
        shell("/expenses", "ExpensesListScreen"),
        shell("/expenses/create", "CreateExpenseScreen"),
        shell("/reports", "ReportsListScreen"),
        shell("/reports/profit-loss", "ProfitLossScreen"),
        shell("/reports/balance-sheet", "BalanceSheetScreen"),
        shell("/reports/trial-balance", "TrialBalanceScreen"),
        shell("/reports/taxes", "TaxesScreen"),
        shell("/reports/cash-flow", "CashFlowScreen"),
        shell("/reports/inventory", "InventoryReportScreen"),
        shell("/taxes", "TaxesScreen"),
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
        shell("/settings/backup", "BackupRestoreScreen"),
        shell("/settings/sync", "CloudSyncScreen"),
        shell("/cloud-sync", "CloudSyncScreen"),
    };
    // The row helpers take no redirect, so it is attached afterwards by exact pattern. Renaming
    // the pattern in the table without changing it here would silently drop the account limit
    // check from the route.
    for (auto& route : routes)
        if (route.pattern == QStringLiteral("/onboarding/add")) route.redirect = onboardingAddRedirect(cells);
    return routes;
}

// Builds the table for the container that reads the cell, so every screen opened by this router
// works on that container's cells.
std::shared_ptr<AppRouter> cellBuilds::router(CellRef ref) {
    ShellBuilder shell = [](QWidget* navigator, const QString& path) -> ShellFrame* { return new DesktopShell(navigator, path); };
    // The start location has to match a row of the table, so a change to the splash pattern must
    // be made here too.
    return std::make_shared<AppRouter>(appRoutes(ref.container()), shell, QStringLiteral("/splash"));
}

}  // namespace kesto
