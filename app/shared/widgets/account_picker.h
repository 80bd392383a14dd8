// A drop-down of the current company's accounts of some types ("ASSET", "EXPENSE", ...), each
// shown as "code - name" in code order.
//
//   auto* paidFrom = new AccountPicker(tx("account"), {QStringLiteral("ASSET")});
//   paidFrom->load(cells);                  // or setAccounts(rows) when the screen has them
//   connect(paidFrom, &ComboField::activated, ...); paidFrom->accountId();
#pragma once

#include "core/database/app_database.h"
#include "shared/widgets/combo_field.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <optional>

namespace kesto {

class CellContainer;

class AccountPicker : public ComboField {
    Q_OBJECT
public:
    // No types: every account.
    explicit AccountPicker(const QString& label, QStringList types = {}, QWidget* parent = nullptr);

    // "1000 - Cash".
    static QString accountText(const Account& account);

    // Keeps the accounts of the picker's types; the selected account stays selected when it is
    // still there.
    void setAccounts(QList<Account> accounts);
    // Reads the current company's chart; a failure shows as the field's error.
    QCoro::Task<> load(CellContainer& cells);

    QString accountId() const;
    bool setAccountId(const QString& id);
    std::optional<Account> account() const;
    const QList<Account>& accounts() const { return m_accounts; }

signals:
    void loaded();

private:
    QStringList m_types;
    QList<Account> m_accounts;
};

}  // namespace kesto
