// The demo shop that the sync server hands to a first run: a retail business in Lahore with
// customers, suppliers, products, two bank accounts, and four months of invoices, bills,
// payments and expenses, each with its balanced journal entry. Rows are written straight into
// the server's store in the form a client would have pushed them. Ids are fixed, so a second
// run updates the same rows instead of adding new ones.
#pragma once

#include <QDate>
#include <QString>

namespace kesto::testing {

class SyncServer;

struct DemoShopSummary {
    int customers = 0, suppliers = 0, products = 0, bankAccounts = 0;
    int invoices = 0, bills = 0, expenses = 0, payments = 0, journalEntries = 0;
};

// Adds the demo account (e-mail, password) with its shop, dated back from `today`.
DemoShopSummary seedDemoShop(SyncServer& server, const QString& email, const QString& password,
                             const QDate& today = QDate::currentDate());

}  // namespace kesto::testing
