// The rules of double entry that every posting obeys. Stateless.
#pragma once

#include <QList>
#include <QString>

namespace kesto {

// One line as the balance check sees it.
struct BalanceLine {
    double credit = 0.0;
    double debit = 0.0;
};

class GLEngine {
public:
    // Balanced: at least two lines, every amount a finite number, and the debit and credit
    // sums written with two decimals are the same text (agreeing to the cent is equal).
    static bool validateBalance(const QList<BalanceLine>& lines);

    // "asset" and "expense" grow on the debit side; matched exactly, case-sensitive.
    static bool isDebitNormal(const QString& type);

    // The signed balance: debit - credit for debit-normal types, credit - debit otherwise.
    static double calculateBalance(const QString& type, double debit, double credit);
};

}  // namespace kesto
