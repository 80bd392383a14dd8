// "/settings/delete-account": how to delete this device's data (erase it all now, after a
// confirmation) or ask for a deletion on the support website.
#pragma once

#include <QCoro/QCoroTask>

#include "features/settings/widgets/legal_page.h"

class QPushButton;

namespace kesto {

class ColorButton;

class AccountDeletionScreen : public LegalPage {
    Q_OBJECT
public:
    explicit AccountDeletionScreen(CellContainer& cells, QWidget* parent = nullptr);
    ColorButton* eraseButton() const { return m_erase; }
    QPushButton* webButton() const { return m_web; }
    // The confirmation, then (only on yes) the erase and the exit.
    QCoro::Task<> clearAndExit();

private:
    ColorButton* m_erase;
    QPushButton* m_web;
};

}  // namespace kesto
