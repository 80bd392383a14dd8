/*
 * Picks one account from a given list by trying a chain of tests, each answered by the first match
 * in list order, so the order of the list decides ties.
 */
#include "features/purchases/data/bill_line_account.h"

#include "features/inventory/data/inventory_repository.h"

namespace kesto {

namespace {

std::optional<Account> first(const QList<Account>& accounts, const std::function<bool(const Account&)>& test) {
    for (const Account& a : accounts)
        if (test(a)) return a;
    return std::nullopt;
}

bool isExpense(const Account& a) { return a.type() == QStringLiteral("expense"); }

}  // namespace

std::optional<Account> defaultBillLineAccount(const QList<Account>& accounts, const std::optional<Product>& product) {
    if (product && InventoryRepository::keepsStock(*product)) {
        std::optional<Account> stock = first(accounts, [](const Account& a) { return a.code() == QStringLiteral("1400"); });
        // Matched on fragments of the lower-cased name, so "Inventory" and "Inventories" both hit;
        // with no match the expense search below still runs.
        if (!stock) stock = first(accounts, [](const Account& a) {
            const QString name = a.name().toLower();
            return a.type() == QStringLiteral("asset") &&
                   (name.contains(QStringLiteral("inventor")) || name.contains(QStringLiteral("stock")));
        });
        if (stock) return stock;
    }
    return first(accounts, isExpense);
}

}  // namespace kesto
