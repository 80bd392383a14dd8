// The business's bank accounts as cards with their live balances; leads to a new account and
// to each account's statement.
#pragma once

#include "core/state/cell.h"
#include "features/banking/data/banking_repository.h"
#include "shared/widgets/clickable_box.h"

#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace kesto {

class StateStack;
class ScreenHeader;

class BankingListScreen : public QWidget {
    Q_OBJECT
public:
    explicit BankingListScreen(CellContainer& cells, QWidget* parent = nullptr);

    // The cards shown, in order (objectName "bankCard_<account id>").
    QList<ClickableBox*> cards() const;
    ClickableBox* addTile() const { return m_addTile; }
    QString messageShown() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onCompany(const AsyncValue<std::optional<Company>>& company);
    void onAccounts(const AsyncValue<QList<BankAccountWithBalance>>& accounts);
    void renderCards();
    QWidget* buildBankCard(const BankAccountWithBalance& item, const QString& baseCurrency);
    void retranslate();
    void push(const QString& location);

    CellContainer& m_cells;
    std::optional<Company> m_company;
    QString m_watchedCompanyId;
    CellSubscription m_accountsSubscription;
    std::optional<QList<BankAccountWithBalance>> m_accounts;

    ScreenHeader* m_bar;
    StateStack* m_body;
    StateStack* m_list;
    ClickableBox* m_addTile;
    QWidget* m_addTileText;
    QVBoxLayout* m_cardsColumn;
};

}  // namespace kesto
