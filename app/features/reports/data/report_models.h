// The statements computed by ReportsRepository: plain values, built once per call, holding
// nothing of the database. Amounts are in the company's base currency and never rounded;
// dates are the 10-character year-month-day text passed in by the caller.
#pragma once

#include <QList>
#include <QString>

namespace kesto {

struct TrialBalanceLine {
    QString code;
    QString name;
    double debit = 0.0;   // never negative
    double credit = 0.0;  // never negative
    friend bool operator==(const TrialBalanceLine&, const TrialBalanceLine&) = default;
};

struct TrialBalanceReport {
    QString asOfDate;
    QList<TrialBalanceLine> lines;  // by code
    double totalDebit = 0.0;
    double totalCredit = 0.0;
};

struct AccountBalance {
    QString code;
    QString name;
    double amount = 0.0;  // signed
    friend bool operator==(const AccountBalance&, const AccountBalance&) = default;
};

struct ProfitLossReport {
    QString fromDate;
    QString toDate;
    QList<AccountBalance> income;    // by code
    QList<AccountBalance> expenses;  // by code
    double totalIncome = 0.0;
    double totalExpenses = 0.0;
    double netProfit = 0.0;  // negative for a loss
};

struct BalanceSheetReport {
    QString asOfDate;
    QList<AccountBalance> assets;
    QList<AccountBalance> liabilities;
    QList<AccountBalance> equity;
    double totalAssets = 0.0;
    double totalLiabilities = 0.0;
    double totalEquity = 0.0;  // totalAssets - totalLiabilities
};

struct CashFlowLine {
    QString date;
    QString description;
    double amount = 0.0;
    friend bool operator==(const CashFlowLine&, const CashFlowLine&) = default;
};

struct CashFlowReport {
    QString fromDate;
    QString toDate;
    QList<CashFlowLine> inflows;
    QList<CashFlowLine> outflows;
    double totalInflows = 0.0;
    double totalOutflows = 0.0;
    double netCashFlow = 0.0;
};

struct InventorySaleLine {
    QString invoiceDate;
    QString invoiceNumber;
    QString customerName;  // "Unknown" without a known customer
    double quantity = 0.0;
    double unitPrice = 0.0;
    double lineTotal = 0.0;
    friend bool operator==(const InventorySaleLine&, const InventorySaleLine&) = default;
};

struct ProductSalesReport {
    QString productId;
    QString code;
    QString name;
    QString unit;
    QString type;
    double totalQuantity = 0.0;
    double totalAmount = 0.0;
    QList<InventorySaleLine> sales;  // by invoice date
};

struct InventoryReport {
    QString fromDate;
    QString toDate;
    QList<ProductSalesReport> products;  // by name
    double totalSales = 0.0;
};

// Presence tests on money: anything under half a cent is floating-point dust, not an amount,
// so it never prints a line of 0.00 or -0.00. The amounts themselves stay unrounded.
inline bool isZeroAmount(double amount) { return amount < 0.005 && amount > -0.005; }
inline bool isPositiveAmount(double amount) { return amount >= 0.005; }

}  // namespace kesto
