// The body of a bank account's card, on the banking list and atop the account's statement: the
// bank's logo beside two lines of names (a badge at the end on the list), a hairline, then
// "Current balance" with the balance at the far side. The statement's header is the larger.
#pragma once

#include <QColor>
#include <QString>
#include <optional>

class QWidget;

namespace kesto {

class TextLabel;

enum class BankCardSize { ListCard, StatementHeader };

struct BankCardTexts {
    std::optional<QString> logoUrl;
    QString upper;  // the list's bank name, the header's bank name
    QString lower;  // the list's account name, the header's account and type
    QString balance;
};

struct BankCardBody {
    QWidget* body;
    TextLabel* balance;
};

BankCardBody bankCardBody(const BankCardTexts& texts, BankCardSize size, QWidget* badge = nullptr);

}  // namespace kesto
