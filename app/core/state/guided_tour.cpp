/*
 * Derives the onboarding step from live row counts and keeps one stored flag per screen tour. Each
 * count build passes its table name to watchRowCount, which streams the number into a cell;
 * onboardingStep watches those cells and lets agentStepFor decide. The walkthrough notifiers stand
 * apart from that chain and share only the preferences store with it.
 */
#include "core/state/guided_tour.h"

#include "core/database/app_database.h"
#include "core/platform/preferences_store.h"

namespace kesto {

QString toString(AgentStep step) {
    switch (step) {
    case AgentStep::loading: return QStringLiteral("AgentStep.loading");
    case AgentStep::addInventory: return QStringLiteral("AgentStep.addInventory");
    case AgentStep::addBankAccount: return QStringLiteral("AgentStep.addBankAccount");
    case AgentStep::addCustomer: return QStringLiteral("AgentStep.addCustomer");
    case AgentStep::addInvoice: return QStringLiteral("AgentStep.addInvoice");
    case AgentStep::completed: return QStringLiteral("AgentStep.completed");
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return {};
}

// The order of the checks is the order of the guide: with 3 products, 0 bank accounts, 0 customers
// and 5 invoices the step is addBankAccount, whatever the later tables hold.
AgentStep agentStepFor(bool dismissed, const OnboardingCounts& counts) {
    if (dismissed) return AgentStep::completed;
    // Every count must be known before a zero is judged, so 0 products with the invoice count
    // still missing gives loading, not addInventory.
    if (!counts.products || !counts.bankAccounts || !counts.customers || !counts.invoices) return AgentStep::loading;
    if (*counts.products == 0) return AgentStep::addInventory;
    if (*counts.bankAccounts == 0) return AgentStep::addBankAccount;
    if (*counts.customers == 0) return AgentStep::addCustomer;
    if (*counts.invoices == 0) return AgentStep::addInvoice;
    return AgentStep::completed;
}

// The base is initialised before the members, so the flag is read with key still intact, before it
// is moved into m_key. The store is not owned and must outlive the notifier.
WalkthroughNotifier::WalkthroughNotifier(PreferencesStore* preferences, QString key)
    : StateNotifier(preferences->boolean(key, false)), m_preferences(preferences), m_key(std::move(key)) {}

void WalkthroughNotifier::complete() {
    m_preferences->setValue(m_key, true);
    setState(true);
}

void watchRowCount(Database& database, const QString& table, CellRef ref, StreamSink<int> sink) {
    // The table is always one of our own names, never outside text.
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table;
    // Shared so that the dispose callback keeps the subscription alive after this function
    // returns.
    auto subscription = std::make_shared<Subscription>(database.watchQuery<int>(
        {table},
        [sql](Connection& c) {
            const ResultSet rows = c.select(sql);
            // The count arrives as a 64-bit integer and is narrowed to int.
            return rows.isEmpty() ? 0 : int(std::get<qint64>(rows.first().at(0)));
        },
        ref.context(), [sink](const int& n) { sink.add(n); },
        [sink](std::exception_ptr error) { sink.addError(std::move(error)); }));
    ref.onDispose([subscription] { subscription->reset(); });
}

namespace tourBuilds {

void inventoryCount(CellRef ref, StreamSink<int> sink) {
    watchRowCount(*ref.watch(databaseProvider), QStringLiteral("products"), ref, sink);
}
void bankCount(CellRef ref, StreamSink<int> sink) {
    watchRowCount(*ref.watch(databaseProvider), QStringLiteral("bank_accounts"), ref, sink);
}
void customerCount(CellRef ref, StreamSink<int> sink) {
    watchRowCount(*ref.watch(databaseProvider), QStringLiteral("customers"), ref, sink);
}
void invoiceCount(CellRef ref, StreamSink<int> sink) {
    watchRowCount(*ref.watch(databaseProvider), QStringLiteral("invoices"), ref, sink);
}

AgentStep onboardingStep(CellRef ref) {
    const bool dismissed = ref.watch(sharedPreferencesProvider)->boolean(tourKeys::agentDismissed, false);
    // Returning before the count cells are watched leaves a dismissed guide independent of them.
    if (dismissed) return AgentStep::completed;
    auto count = [&ref](const StreamCell<int>& cell) -> std::optional<int> {
        const AsyncValue<int> value = ref.watch(cell);
        // A failed count becomes a missing one, which agentStepFor reports as loading. A value
        // that is present is used without asking whether a reload is under way.
        if (value.hasError() || !value.hasValue()) return std::nullopt;
        return value.value();
    };
    // The fields are filled by position, so this order must match OnboardingCounts; a swap would
    // still compile.
    return agentStepFor(false, {count(inventoryCountProvider), count(bankCountProvider),
                                count(customerCountProvider), count(invoiceCountProvider)});
}

std::function<std::unique_ptr<WalkthroughNotifier>(CellRef)> walkthrough(QString key) {
    return [key](CellRef ref) { return std::make_unique<WalkthroughNotifier>(ref.watch(sharedPreferencesProvider), key); };
}

}  // namespace tourBuilds

}  // namespace kesto
