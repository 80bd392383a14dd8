// A themed question over the dimmed window: a title (after an icon, when given), a message,
// Cancel and one confirming button (red when it destroys something). Escape, Cancel or a click
// outside answer false. The focus starts on Cancel for a destructive question, so Enter never
// deletes by accident. The title's icon takes the confirming button's colour unless given one.
//
//   if (!co_await confirmAction(this, tx("delete"), tx("confirm_delete_desc"), tx("delete"), true))
//       co_return;
//   confirmAction(this, "Logout Business?", message, "Logout & Clear", true, AppIcon::Logout);
#pragma once

#include "shared/widgets/app_icons.h"
#include "shared/widgets/window_cover.h"

#include <QColor>
#include <QFuture>
#include <QPromise>
#include <optional>

class QHBoxLayout;

namespace kesto {

class ColorButton;
class IconGlyph;
class TextLabel;

class ConfirmDialog : public WindowCover {
    Q_OBJECT
public:
    static ConfirmDialog* open(QWidget* anchor, const QString& title, const QString& message, const QString& confirmText,
                               bool destructive, std::optional<AppIcon> titleIcon = std::nullopt);
    ~ConfirmDialog() override;

    QFuture<bool> answer() const { return m_promise.future(); }
    // Answers once and closes.
    void finish(bool confirmed);
    ColorButton* confirmButton() const { return m_confirm; }
    ColorButton* cancelButton() const { return m_cancel; }
    QRect panelRect() const override;
    QString title() const;
    QString message() const;
    // The icon before the title; no colour: the confirming button's.
    void setTitleIcon(AppIcon icon, std::optional<QColor> color = std::nullopt);
    IconGlyph* titleIcon() const { return m_icon; }

    // The dialog open over this widget's window, or nullptr.
    static ConfirmDialog* of(QWidget* widget);

protected:
    void paintEvent(QPaintEvent* event) override;
    void place() override;
    void cancel() override { finish(false); }

private:
    ConfirmDialog(QWidget* window, const QString& title, const QString& message, const QString& confirmText, bool destructive);

    QWidget* m_panel;
    QHBoxLayout* m_titleRow;
    IconGlyph* m_icon = nullptr;
    TextLabel* m_title;
    TextLabel* m_message;
    ColorButton* m_confirm;
    ColorButton* m_cancel;
    QPromise<bool> m_promise;
};

QFuture<bool> confirmAction(QWidget* anchor, const QString& title, const QString& message, const QString& confirmText,
                            bool destructive, std::optional<AppIcon> titleIcon = std::nullopt);

}  // namespace kesto
