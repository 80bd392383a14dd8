/*
 * Checks the ledger arithmetic that needs no database: whether lines balance, which account types
 * grow on the debit side, and how two totals become one signed balance. Both tests run a table of
 * cases through static GLEngine functions, so no fixture is needed.
 */
#include "features/general_ledger/data/gl_engine.h"

#include <gtest/gtest.h>
#include <limits>

namespace kesto {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
// Finite by itself, but two of them in one column add up to infinity, which tests the sums and not
// just the single amounts.
constexpr double huge = std::numeric_limits<double>::max();

struct BalanceCase {
    const char* name;
    QList<BalanceLine> lines;  // {credit, debit}
    bool balanced;
};

TEST(GLEngine, ValidateBalance) {
    // At least two lines are needed, and the two sums are compared after rounding to cents:
    // 100.004 becomes 100.00 and matches, while 100.006 becomes 100.01 and does not. 0.125 is
    // exact in binary, so it is a true tie and pins the rounding to 0.13.
    const BalanceCase cases[] = {
        {"no lines", {}, false},
        {"one zero line", {{0, 0}}, false},
        {"one line that balances itself", {{50, 50}}, false},
        {"two zero lines", {{0, 0}, {0, 0}}, true},
        {"plain pair", {{0, 100}, {100, 0}}, true},
        {"split credit", {{0, 117}, {100, 0}, {17, 0}}, true},
        {"a cent off", {{0, 100.01}, {100, 0}}, false},
        {"100.004 against 100.00", {{0, 100.004}, {100.00, 0}}, true},
        {"100.006 against 100.00", {{0, 100.006}, {100.00, 0}}, false},
        {"sums agree to the cent", {{0, 0.1}, {0, 0.2}, {0.3, 0}}, true},
        {"exact tie rounds up like the money texts", {{0, 0.125}, {0.13, 0}}, true},
        {"NaN debit", {{0, nan}, {100, 0}}, false},
        {"NaN on both sides", {{nan, nan}, {nan, nan}}, false},
        {"infinite debit and credit", {{0, inf}, {inf, 0}}, false},
        {"negative infinity", {{0, -inf}, {-inf, 0}}, false},
        {"sums overflow to infinity", {{0, huge}, {0, huge}, {huge, 0}, {huge, 0}}, false},
        {"negative amounts are not refused", {{0, -20}, {-20, 0}}, true},
    };
    for (const BalanceCase& c : cases)
        EXPECT_EQ(GLEngine::validateBalance(c.lines), c.balanced) << c.name;
}

TEST(GLEngine, NormalSideAndSignedBalance) {
    struct Case {
        const char* type;
        bool debitNormal;
        double balance;  // of debits 200 and credits 500
    };
    // Debit-normal types give 200 - 500 = -300 and the others 500 - 200 = 300. The match is
    // case-sensitive, so "Asset" falls to the credit side, as does an empty type.
    const Case cases[] = {
        {"asset", true, -300},  {"expense", true, -300}, {"liability", false, 300},
        {"equity", false, 300}, {"income", false, 300},  {"Asset", false, 300},
        {"EXPENSE", false, 300}, {"", false, 300},
    };
    for (const Case& c : cases) {
        const QString type = QString::fromLatin1(c.type);
        EXPECT_EQ(GLEngine::isDebitNormal(type), c.debitNormal) << c.type;
        EXPECT_DOUBLE_EQ(GLEngine::calculateBalance(type, 200, 500), c.balance) << c.type;
    }
}

}  // namespace
}  // namespace kesto
