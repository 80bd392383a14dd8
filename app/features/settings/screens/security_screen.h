// Turns the app lock on (a PIN set and confirmed) and off (the PIN entered once more). Off
// takes the same guard against guessing as the unlock screen.
#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QWidget>
#include <memory>
#include <optional>

class QLabel;

namespace kesto {

class CellContainer;
class PinLockService;
class NeumorphicBox;
class ToggleSwitch;

class SecurityScreen : public QWidget {
    Q_OBJECT
public:
    explicit SecurityScreen(CellContainer& cells, QWidget* parent = nullptr);
    ~SecurityScreen() override;

    bool isPinSet() const { return m_pinSet; }
    ToggleSwitch* lockSwitch() const { return m_switch; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> checkPinStatus();
    QCoro::Task<> togglePin(bool on);
    QCoro::Task<std::optional<QString>> showPinDialog(QString title, std::shared_ptr<bool> closedByLock);
    void setPinSet(bool set);
    void snack(const QString& text);
    void retranslate();
    void goBack();

    CellContainer& m_cells;
    std::shared_ptr<PinLockService> m_pinLock;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_pinSet = false;
    bool m_busy = false;

    QLabel* m_title = nullptr;
    QLabel* m_lockTitle = nullptr;
    QLabel* m_lockSubtitle = nullptr;
    QLabel* m_description = nullptr;
    NeumorphicBox* m_card = nullptr;
    ToggleSwitch* m_switch = nullptr;
};

}  // namespace kesto
