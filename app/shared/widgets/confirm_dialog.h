// A themed question over the dimmed window: a title, a message, Cancel and one confirming
// button (red when it destroys something). Escape, Cancel or a click outside answer false.
// The focus starts on Cancel for a destructive question, so Enter never deletes by accident.
//
//   if (!co_await confirmAction(this, tx("delete"), tx("confirm_delete_desc"), tx("delete"), true))
//       co_return;
#pragma once

#include "shared/widgets/window_cover.h"

#include <QFuture>
#include <QPromise>

namespace kesto {

class ColorButton;
class TextLabel;

class ConfirmDialog : public WindowCover {
    Q_OBJECT
public:
    static ConfirmDialog* open(QWidget* anchor, const QString& title, const QString& message, const QString& confirmText,
                               bool destructive);
    ~ConfirmDialog() override;

    QFuture<bool> answer() const { return m_promise.future(); }
    // Answers once and closes.
    void finish(bool confirmed);
    ColorButton* confirmButton() const { return m_confirm; }
    ColorButton* cancelButton() const { return m_cancel; }
    QRect panelRect() const override;
    QString title() const;
    QString message() const;

    // The dialog open over this widget's window, or nullptr.
    static ConfirmDialog* of(QWidget* widget);

protected:
    void paintEvent(QPaintEvent* event) override;
    void place() override;
    void cancel() override { finish(false); }

private:
    ConfirmDialog(QWidget* window, const QString& title, const QString& message, const QString& confirmText, bool destructive);

    QWidget* m_panel;
    TextLabel* m_title;
    TextLabel* m_message;
    ColorButton* m_confirm;
    ColorButton* m_cancel;
    QPromise<bool> m_promise;
};

QFuture<bool> confirmAction(QWidget* anchor, const QString& title, const QString& message, const QString& confirmText,
                            bool destructive);

}  // namespace kesto
