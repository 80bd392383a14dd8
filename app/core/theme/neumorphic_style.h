// The theme's look of Qt's own controls, drawn by a style over Fusion: text fields and text
// areas (a rounded field with a hairline, the brand colour while focused), push buttons (filled
// in the brand colour, or in a colour of their own, or outlined), thin scroll bars, the lists
// that drop down from a combo box, tool tips and the calendar.
//
//   NeumorphicTheme::apply(app);                                  // sets it, with the palette
//   styleLook::setButton(button, color, styleLook::Outlined, 12);  // a button of its own colour
//   styleLook::setNarrowScrollBars(area);                          // the sidebar's scroll bars
//
// The application sets no style sheet: under one, every widget is matched against its rules
// when it is made, shown and destroyed, which cost more than building a list's cards. A widget
// may still carry a sheet of its own; what that sheet leaves out is drawn here.
//
// Colours are read from the theme at each paint, so a theme change needs only a repaint; the
// style is made anew on a change all the same, so every widget hears a StyleChange and
// restyles what it keeps.
#pragma once

#include <QColor>
#include <QProxyStyle>

class QAbstractScrollArea;
class QPushButton;

namespace kesto {

class NeumorphicStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit NeumorphicStyle(bool dark);

    // The theme it was made for.
    bool isDark() const { return m_dark; }

    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

    // The field colour of text inputs, and their hairline, in the present theme.
    static QColor fieldColor();
    static QColor hairline();

private:
    bool m_dark;
};

// Looks a widget asks of the style (kept on the widget, read when it is drawn).
namespace styleLook {

enum ButtonLook { Filled, Outlined };
// A push button filled with `color` (white text), or outlined in it (text of that colour), with
// corners of `radius`, its text 14 px bold; disabled, it takes the muted text colour.
void setButton(QPushButton* button, const QColor& color, ButtonLook look, int radius);
// Scroll bars 6 px wide in a quieter colour than the 10 px ones of the rest of the program.
void setNarrowScrollBars(QAbstractScrollArea* area);

}  // namespace styleLook

}  // namespace kesto
