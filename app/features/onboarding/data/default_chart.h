// The chart of accounts every new business starts with: 33 system accounts, in the order they
// are written. Codes the posting rules look up ("1000", "1200", "1400", "2000", "4000" ...) are
// among them; "1100" and "2100" are not.
#pragma once

#include <array>

namespace kesto {

// Plain pointers to string literals keep the table constexpr; insertBusiness turns them into
// QStrings when it writes the rows.
struct DefaultAccount {
    const char* code;
    const char* name;
    // One of asset, liability, equity, income or expense, stored as written. In this table it
    // follows the first digit of the code: 1, 2, 3, 4, and 5 or 6 for expenses.
    const char* type;
};

// Change the size together with the list: a 34th entry does not compile, but with one too few the
// last element would hold null pointers and still be inserted. Edits reach only businesses created
// afterwards, since the entries are copied into rows.
inline constexpr std::array<DefaultAccount, 33> defaultChartOfAccounts{{
    {"1000", "Cash", "asset"},
    {"1200", "Accounts Receivable", "asset"},
    {"1400", "Inventory Asset", "asset"},
    {"2000", "Accounts Payable", "liability"},
    {"2200", "Sales Tax Payable", "liability"},
    {"3000", "Owner's Equity", "equity"},
    {"3900", "Retained Earnings", "equity"},
    {"4000", "Sales Revenue", "income"},
    {"4100", "Service Revenue", "income"},
    {"4200", "Other Income", "income"},
    {"5000", "Cost of Goods Sold", "expense"},
    {"6010", "Electricity Bill", "expense"},
    {"6020", "Internet Bill", "expense"},
    {"6030", "Water Bill", "expense"},
    {"6040", "Gas Bill", "expense"},
    {"6050", "Telephone & Mobile", "expense"},
    {"6100", "Rent Expense", "expense"},
    {"6110", "Office Supplies", "expense"},
    {"6120", "Printing & Stationery", "expense"},
    {"6200", "Salaries & Wages", "expense"},
    {"6210", "Staff Meals", "expense"},
    {"6300", "Transportation & Fuel", "expense"},
    {"6310", "Vehicle Maintenance", "expense"},
    {"6400", "Advertising & Marketing", "expense"},
    {"6500", "Repairs & Maintenance", "expense"},
    {"6510", "Cleaning Services", "expense"},
    {"6520", "Security Services", "expense"},
    {"6600", "Insurance Premium", "expense"},
    {"6700", "Professional Fees", "expense"},
    {"6800", "Bank Charges & Fees", "expense"},
    {"6900", "Food & Beverages", "expense"},
    {"6950", "Travel & Accommodation", "expense"},
    {"6999", "Miscellaneous Expense", "expense"},
}};

}  // namespace kesto
