// The bottom sheet of the saved businesses (at most three): switch to one, take one off this
// device's quick switcher, or add a new business registered under the same owner e-mail.
// It keeps no state of its own: the list and the active marker follow the account cells.
#pragma once

#include "core/state/cell.h"
#include "core/services/account_profile.h"
#include "shared/widgets/bottom_sheet.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace kesto {

class BottomSheet;
class ColorButton;
class Chip;
class TextLabel;

class AccountSwitcherSheet : public QWidget {
    Q_OBJECT
public:
    static AccountSwitcherSheet* show(QWidget* anchor, CellContainer& cells);

    QList<QWidget*> tiles() const { return m_tiles; }
    Chip* countBadge() const { return m_count; }
    ColorButton* addButton() const { return m_add; }
    BottomSheet* sheet() const { return m_sheet; }

    QCoro::Task<> handleSwitchAccount(AccountProfile profile, bool isActive);
    QCoro::Task<> confirmDeleteAccount(AccountProfile profile);
    void handleAddAccountTapped();

private:
    AccountSwitcherSheet(QWidget* anchor, CellContainer& cells);
    void render();
    QWidget* buildAccountTile(const AccountProfile& profile, bool isActive);
    void close();

    CellContainer& m_cells;
    QPointer<QWidget> m_anchor;
    QPointer<BottomSheet> m_sheet;
    QVBoxLayout* m_list;
    Chip* m_count;
    ColorButton* m_add;
    QList<QWidget*> m_tiles;
    int m_savedCount = 0;
    CellSubscription m_accountsSub;
    CellSubscription m_activeSub;
};

}  // namespace kesto
