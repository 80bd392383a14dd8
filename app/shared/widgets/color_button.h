// A raised button in an identity colour with a centred white bold label, for a screen's one
// main action (Save, Add Customer). Click, Enter or Space presses it.
#pragma once

#include "shared/widgets/app_icons.h"
#include "shared/widgets/press_button.h"

#include <optional>

namespace kesto {

class LoadingSpinner;
class NeumorphicBox;
class TextLabel;

class ColorButton : public PressButton {
    Q_OBJECT
public:
    explicit ColorButton(const QString& text, const QColor& color, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    // What the button reads now: its text, or the busy text while busy.
    QString shownText() const;
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    // A round button holding only an icon (a floating add button).
    void setRoundIcon(std::optional<AppIcon> icon);
    // A white line icon before the label; it gives way to the spinner while busy.
    void setLeadingIcon(AppIcon icon);
    std::optional<AppIcon> leadingIcon() const { return m_leadingIcon; }
    NeumorphicBox* surface() const { return m_surface; }
    // While busy the label gives way to a small turning arc and presses do nothing; the button
    // keeps its size. With a busy text the arc stands before that text instead ("Syncing...").
    void setBusy(bool busy, const QString& busyText = {});
    bool isBusy() const { return m_busy; }

    QSize sizeHint() const override;

protected:
    void lookChanged() override { refresh(); }
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();
    // The label in a row with room for the leading icon and a small arc before it.
    void buildRow();
    QColor m_color;
    std::optional<AppIcon> m_icon;
    std::optional<AppIcon> m_leadingIcon;
    QWidget* m_leading = nullptr;
    NeumorphicBox* m_surface;
    TextLabel* m_label;
    LoadingSpinner* m_spinner = nullptr;
    LoadingSpinner* m_rowSpinner = nullptr;
    bool m_busy = false;
    QString m_busyText;
};

}  // namespace kesto
