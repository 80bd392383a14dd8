// Asks for the app PIN and then lets the user through (opening the access gate): to the target
// handed over by the splash screen or the gate, to the route of a notification that is
// waiting, or back to where the app was locked. Wrong PINs count toward the back-off of
// PinLockService; while a wait runs the key pad is off and the time left shows. When the PIN
// cannot be read the screen says so, offers to try again and never lets anyone through; with
// no PIN stored at all there is nothing to ask, and it goes on at once.
#pragma once

#include "features/auth/data/pin_lock_service.h"
#include "features/auth/data/unlock_target.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QLabel;
class QTimer;

namespace kesto {

class AppRouter;
class CellContainer;
class ColorButton;
class PinDots;
class PinPad;

class UnlockScreen : public QWidget {
    Q_OBJECT
public:
    using PendingPayload = std::function<std::optional<QString>()>;
    UnlockScreen(CellContainer& cells, QVariant extra, PendingPayload consumePendingPayload, QWidget* parent = nullptr);

    QString enteredPin() const { return m_entered; }
    bool hasError() const { return m_error; }
    bool isWaiting() const { return m_waitMs > 0; }
    // The store of the PIN could not be read: the pad is off and "Retry" shows.
    bool storeUnreadable() const { return m_unreadable.has_value(); }
    QAbstractButton* retryButton() const;

    void onKeyPress(const QString& digit);
    void onDelete();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> validatePin();
    QCoro::Task<> loadWait();
    // Reads whether a PIN is set: none goes on at once, an unreadable store shows why.
    QCoro::Task<> loadPinState();
    void setUnreadable(std::optional<QString> reason);
    void leave();
    // The lock has the keyboard whenever it shows.
    void takeKeyboard();
    void setWait(qint64 ms);
    void tick();
    void refresh();
    void retranslate();

    CellContainer& m_cells;
    QVariant m_extra;
    PendingPayload m_consumePending;
    std::shared_ptr<PinLockService> m_pinLock;

    QString m_entered;
    bool m_error = false;
    bool m_checking = false;
    qint64 m_waitMs = 0;
    qint64 m_waitEndsMs = 0;
    std::optional<QString> m_unreadable;  // why the store could not be read

    QLabel* m_title = nullptr;
    PinDots* m_dots = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_detail = nullptr;
    ColorButton* m_retry = nullptr;
    PinPad* m_pad = nullptr;
    QTimer* m_countdown = nullptr;
};

// "m:ss" of a wait, rounded up to whole seconds.
QString formatWait(qint64 ms);

}  // namespace kesto
