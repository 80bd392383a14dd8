// The modal four-digit PIN entry of the security screen. It closes by itself at the fourth
// digit; Cancel (or Escape) answers nullopt. A click outside does not close it.
#pragma once

#include <QDialog>
#include <QFuture>
#include <QPromise>
#include <memory>
#include <optional>

class QLabel;

namespace kesto {

class PinDots;
class PinPad;

class PinDialog : public QDialog {
    Q_OBJECT
public:
    // Shows a fresh dialog (no digits) over `parent`; the future gives the answer.
    static PinDialog* ask(QWidget* parent, const QString& title);
    ~PinDialog() override;

    QFuture<std::optional<QString>> answer() const { return m_promise->future(); }
    // Set once the lock (not the user) closed the dialog; outlives the dialog.
    std::shared_ptr<const bool> closedByLock() const { return m_closedByLock; }
    QString entered() const { return m_entered; }
    PinPad* pad() const { return m_pad; }
    void pressDigit(const QString& digit);
    void pressDelete();
    void cancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PinDialog(QWidget* parent, const QString& title);
    void finishWith(std::optional<QString> pin);

    std::shared_ptr<QPromise<std::optional<QString>>> m_promise;
    std::shared_ptr<bool> m_closedByLock = std::make_shared<bool>(false);
    QString m_entered;
    PinDots* m_dots = nullptr;
    PinPad* m_pad = nullptr;
};

}  // namespace kesto
