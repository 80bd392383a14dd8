// State of the guide for new users: which first step they are at (derived from what the books
// already hold) and one shown-already flag per screen tour, kept in the preferences store so
// every tour is shown once per installation.
//
// A screen starts its tour only while its flag is false (and, for the three tours of the guide,
// while onboardingStepProvider is that screen's step), then calls complete() at once.
#pragma once

#include "core/state/app_providers.h"
#include "core/state/cell.h"

#include <QString>
#include <optional>

namespace kesto {

class Database;
class PreferencesStore;

enum class AgentStep { loading, addInventory, addBankAccount, addCustomer, addInvoice, completed };

// "AgentStep.addInventory"
QString toString(AgentStep step);

// Row counts over all companies; nothing while a count is loading or failed.
struct OnboardingCounts {
    std::optional<int> products, bankAccounts, customers, invoices;
};

// Dismissed: completed. A missing count: loading. Else the first empty table, in the order of
// the guide, names the step; none empty: completed.
AgentStep agentStepFor(bool dismissed, const OnboardingCounts& counts);

namespace tourKeys {
inline const QString inventory = QStringLiteral("walkthrough_inventory");
inline const QString contacts = QStringLiteral("walkthrough_contacts");
inline const QString invoices = QStringLiteral("walkthrough_invoices");
inline const QString agentCustomer = QStringLiteral("agent_walkthrough_customer");
inline const QString agentInventory = QStringLiteral("agent_walkthrough_inventory");
inline const QString agentInvoice = QStringLiteral("agent_walkthrough_invoice");
// Only read: when true the guide counts as completed.
inline const QString agentDismissed = QStringLiteral("agent_dismissed");
}  // namespace tourKeys

// One tour's flag: true once the tour was shown.
class WalkthroughNotifier : public StateNotifier<bool> {
public:
    WalkthroughNotifier(PreferencesStore* preferences, QString key);
    void complete();
    const QString& key() const { return m_key; }

private:
    PreferencesStore* m_preferences;
    QString m_key;
};

// Feeds the number of rows of `table` (all companies) to the sink, again after every write.
void watchRowCount(Database& database, const QString& table, CellRef ref, StreamSink<int> sink);

namespace tourBuilds {
void inventoryCount(CellRef ref, StreamSink<int> sink);
void bankCount(CellRef ref, StreamSink<int> sink);
void customerCount(CellRef ref, StreamSink<int> sink);
void invoiceCount(CellRef ref, StreamSink<int> sink);
AgentStep onboardingStep(CellRef ref);
std::function<std::unique_ptr<WalkthroughNotifier>(CellRef)> walkthrough(QString key);
}  // namespace tourBuilds

inline const StreamCell<int> inventoryCountProvider{"inventoryCountProvider", &tourBuilds::inventoryCount};
inline const StreamCell<int> bankCountProvider{"bankCountProvider", &tourBuilds::bankCount};
inline const StreamCell<int> customerCountProvider{"customerCountProvider", &tourBuilds::customerCount};
inline const StreamCell<int> invoiceCountProvider{"invoiceCountProvider", &tourBuilds::invoiceCount};

// Recomputed whenever a count changes; the account switcher invalidates it with the counts.
inline const Cell<AgentStep> onboardingStepProvider{"onboardingStepProvider", &tourBuilds::onboardingStep};

inline const NotifierCell<WalkthroughNotifier> inventoryWalkthroughProvider{
    "inventoryWalkthroughProvider", tourBuilds::walkthrough(tourKeys::inventory)};
inline const NotifierCell<WalkthroughNotifier> contactsWalkthroughProvider{
    "contactsWalkthroughProvider", tourBuilds::walkthrough(tourKeys::contacts)};
inline const NotifierCell<WalkthroughNotifier> invoicesWalkthroughProvider{
    "invoicesWalkthroughProvider", tourBuilds::walkthrough(tourKeys::invoices)};
inline const NotifierCell<WalkthroughNotifier> agentCustomerWalkthroughProvider{
    "agentCustomerWalkthroughProvider", tourBuilds::walkthrough(tourKeys::agentCustomer)};
inline const NotifierCell<WalkthroughNotifier> agentInventoryWalkthroughProvider{
    "agentInventoryWalkthroughProvider", tourBuilds::walkthrough(tourKeys::agentInventory)};
inline const NotifierCell<WalkthroughNotifier> agentInvoiceWalkthroughProvider{
    "agentInvoiceWalkthroughProvider", tourBuilds::walkthrough(tourKeys::agentInvoice)};

}  // namespace kesto
