/*
 * Draws line edits, text areas, push buttons, combo box popups and scroll bars in the theme's
 * colours, and hands what it does not handle to a Fusion base style through QProxyStyle. polish
 * prepares a widget once (clear backgrounds, popup palette, hover tracking); after that Qt asks
 * for sizes, inner rectangles and painting separately. Those answers have to agree: what
 * sizeFromContents adds around a text, subElementRect takes away again before drawControl paints
 * it. Looks of a single widget travel as dynamic properties, written by the styleLook functions at
 * the end and read back on each size or paint request. Colours come from NeumorphicTheme, mostly
 * at the moment of painting.
 */
#include "core/theme/neumorphic_style.h"

#include "core/theme/neumorphic_theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMargins>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextEdit>
#include <algorithm>

namespace kesto {

namespace {

// Dynamic properties of the looks a widget asks for (styleLook).
constexpr const char* buttonColorKey = "_kesto_button_color";
// Holds the ButtonLook as an int. It and the radius are read once a colour is found under
// buttonColorKey, so setting them without a colour changes nothing.
constexpr const char* buttonLookKey = "_kesto_button_look";
constexpr const char* buttonRadiusKey = "_kesto_button_radius";
// Set on the scroll bar itself, not on its scroll area, because the style is handed the bar when
// it measures and paints.
constexpr const char* narrowKey = "_kesto_narrow_scroll_bar";

// Field insets of a framed text input: the hairline and the padding inside it.
constexpr QMargins fieldInsets(1 + 10, 1 + 7, 1 + 10, 1 + 7);
// Corner radius of text fields, and of push buttons that have no look of their own.
constexpr int fieldRadius = 10;
// A push button's padding around its text.
constexpr int buttonPadX = 18;
// Used both to grow the button in sizeFromContents and to shrink it back in subElementRect; change
// one use without the other and the label is clipped or off its measure.
constexpr int buttonPadY = 8;

// What buttonLookOf found on a widget. While `custom` is false the painting code uses the theme's
// own values and ignores the other fields.
struct ButtonLookOf {
    bool custom = false;
    QColor color;
    styleLook::ButtonLook look = styleLook::Filled;
    int radius = 10;
};

// A look set on the widget as a dynamic property. Asked of widgets without dynamic properties
// first: QObject::property looks a name up through every class's declared properties before the
// dynamic ones, and layouts ask the style for sizes many times over.
QVariant lookProperty(const QWidget* widget, const char* key) {
    // A null widget gives an invalid QVariant, which reads as "no look" for buttons and as false
    // for the narrow flag, so callers need no null check.
    if (!widget || widget->dynamicPropertyNames().isEmpty()) return {};
    return widget->property(key);
}

// The colour's presence is the switch: without a valid value under buttonColorKey the defaults
// come back with `custom` false. Past that point the widget is known to be non-null and to have
// dynamic properties, so the other two are read directly.
ButtonLookOf buttonLookOf(const QWidget* widget) {
    ButtonLookOf look;
    const QVariant color = lookProperty(widget, buttonColorKey);
    if (!color.isValid()) return look;
    look.custom = true;
    look.color = color.value<QColor>();
    look.look = styleLook::ButtonLook(widget->property(buttonLookKey).toInt());
    look.radius = widget->property(buttonRadiusKey).toInt();
    return look;
}

// qobject_cast gives null for a null pointer, so a style call without a widget counts as no text
// area.
bool isTextArea(const QWidget* widget) {
    return qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
}

// The list that drops down from a combo box, and the frame around it.
bool isComboPopupFrame(const QWidget* widget) { return widget && widget->inherits("QComboBoxPrivateContainer"); }
// The view must be a direct child of the popup's container; an ordinary list or table elsewhere
// keeps the base style's drawing. The container is recognised by class name because its class is
// private to Qt.
bool isComboPopupView(const QWidget* widget) {
    return widget && isComboPopupFrame(widget->parentWidget()) && qobject_cast<const QAbstractItemView*>(widget);
}

bool isNarrow(const QWidget* scrollBar) { return lookProperty(scrollBar, narrowKey).toBool(); }

// The highlight is translucent, and stronger on dark (0.45) than on light (0.16), so the popup's
// field colour still shows through.
QColor comboHover() {
    return NeumorphicTheme::withAlpha(NeumorphicTheme::colors().brand, NeumorphicTheme::isDark() ? 0.45 : 0.16);
}

// Paints fill and outline in one go. A pen 1 wide is centred on its path, so the path is moved in
// by half a pixel: for a rect 100 wide it runs from 0.5 to 99.5 and the line covers exactly the
// outermost pixels. Without that, half the line would fall outside the rect and the rest would
// blur over two pixels.
void paintField(QPainter* painter, const QRect& rect, bool focused, qreal radius) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(focused ? NeumorphicTheme::colors().brand : NeumorphicStyle::hairline(), 1));
    painter->setBrush(NeumorphicStyle::fieldColor());
    painter->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter->restore();
}

// The button's text in its weight: the theme's buttons are semi-bold, a button of its own look
// carries its font.
QFont buttonFont(const QFont& font, const ButtonLookOf& look) {
    // setButton has already put a bold font on such a button, and changing the weight here would
    // undo it.
    if (look.custom) return font;
    QFont f = font;
    f.setWeight(QFont::DemiBold);
    return f;
}

}  // namespace

// QProxyStyle takes ownership of the Fusion style it is given, so nothing here deletes it.
NeumorphicStyle::NeumorphicStyle(bool dark) : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), m_dark(dark) {}

// QColor::lighter takes a percentage of the colour's brightness: 125 turns a value of 40 into 50.
// The dark background needs the larger step for the field to stand out.
QColor NeumorphicStyle::fieldColor() {
    const auto& c = NeumorphicTheme::colors();
    return NeumorphicTheme::isDark() ? c.background.lighter(125) : c.background.lighter(106);
}

// Mostly transparent (alpha 28 or 36 of 255), so it tints whatever lies below. Besides outlines it
// fills disabled theme buttons and the handle of scroll bars that are not narrow.
QColor NeumorphicStyle::hairline() { return NeumorphicTheme::isDark() ? QColor(255, 255, 255, 28) : QColor(45, 55, 72, 36); }

// The base style goes first so that the settings made here have the last word.
void NeumorphicStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    // Scroll areas show what lies under them; their pages are drawn by what they hold.
    if (auto* area = qobject_cast<QScrollArea*>(widget)) {
        area->viewport()->setAutoFillBackground(false);
        // The area may have no page yet. A page that is polished later is caught by the branch
        // below, so either order ends with a clear background.
        if (QWidget* page = area->widget()) page->setAutoFillBackground(false);
    } else if (QWidget* parent = widget->parentWidget()) {
        // A page's parent is the area's viewport and the viewport's parent is the area, hence the
        // two steps up. Comparing with viewport() keeps out widgets that sit deeper or belong to
        // another part of the area.
        if (auto* area = qobject_cast<QScrollArea*>(parent->parentWidget()); area && area->viewport() == parent)
            widget->setAutoFillBackground(false);
    }
    // A text area's field is its frame: the page inside it is clear.
    if (isTextArea(widget)) static_cast<QAbstractScrollArea*>(widget)->viewport()->setAutoFillBackground(false);
    // Popup rows paint no background of their own unless highlighted, so the view's Base colour is
    // what shows behind them. These palette colours are stored on the view here, unlike those
    // looked up at each paint.
    if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && isComboPopupView(view)) {
        QPalette p = view->palette();
        p.setColor(QPalette::Base, fieldColor());
        p.setColor(QPalette::Text, NeumorphicTheme::colors().textPrimary);
        view->setPalette(p);
        // The surrounding container draws the outline (PE_Frame below), so a frame on the view
        // would double it.
        view->setFrameShape(QFrame::NoFrame);
    }
    // Has Qt repaint the button when the pointer enters or leaves; the lighter fill chosen under
    // State_MouseOver relies on it.
    if (qobject_cast<QPushButton*>(widget)) widget->setAttribute(Qt::WA_Hover);
}

// Gives a text area's page back the fill that polish turned off, so that a following style finds
// an opaque page.
void NeumorphicStyle::unpolish(QWidget* widget) {
    if (isTextArea(widget)) static_cast<QAbstractScrollArea*>(widget)->viewport()->setAutoFillBackground(true);
    QProxyStyle::unpolish(widget);
}

// In this switch `return` means the element is finished, even if nothing was painted, while
// `break` passes it on to the base style.
void NeumorphicStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
    switch (element) {
        case PE_PanelLineEdit:
            // A frameless field (on a pressed surface of the kit) draws nothing of its own.
            if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option); frame && frame->lineWidth > 0)
                paintField(painter, option->rect, option->state & State_HasFocus, fieldRadius);
            // Also reached when nothing was painted, which keeps Fusion's own panel away from
            // frameless fields.
            return;
        // The outline was already painted together with the panel in paintField.
        case PE_FrameLineEdit:
            return;
        // For a text area this paints the field's fill too, not just its border: polish made the
        // viewport clear, so the fill under the text comes from here.
        case PE_Frame:
            if (isTextArea(widget)) {
                paintField(painter, option->rect, option->state & State_HasFocus, fieldRadius);
                return;
            }
            if (isComboPopupFrame(widget)) {
                painter->save();
                painter->setPen(QPen(hairline(), 1));
                painter->setBrush(fieldColor());
                painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
                painter->restore();
                return;
            }
            break;
        case PE_PanelTipLabel:
            painter->fillRect(option->rect, option->palette.toolTipBase());
            return;
        // A popup row shows its state through the rounded highlight in CE_ItemViewItem alone; a
        // focus rectangle or item panel from the base style would add a second, square one.
        case PE_FrameFocusRect:
            if (isComboPopupView(widget)) return;
            break;
        case PE_PanelItemViewItem:
        case PE_PanelItemViewRow:
            if (isComboPopupView(widget)) return;
            break;
        default:
            break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void NeumorphicStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
    switch (element) {
        case CE_PushButton:
            if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
                // Goes back through this method, so the two halves get the cases below. The bevel
                // must come first, or its fill would cover the label.
                drawControl(CE_PushButtonBevel, button, painter, widget);
                QStyleOptionButton label = *button;
                // Narrows the label to the area inside the padding; bevel and label otherwise
                // share the same option.
                label.rect = subElementRect(SE_PushButtonContents, button, widget);
                drawControl(CE_PushButtonLabel, &label, painter, widget);
                return;
            }
            break;
        case CE_PushButtonBevel:
            if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
                // A flat button has no surface, not even when hovered or given a look of its own;
                // its label is still drawn.
                if (button->features & QStyleOptionButton::Flat) return;
                const ButtonLookOf look = buttonLookOf(widget);
                const bool enabled = button->state & State_Enabled;
                const auto& c = NeumorphicTheme::colors();
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing);
                if (look.custom && look.look == styleLook::Outlined) {
                    painter->setPen(QPen(enabled ? look.color : c.textSecondary, 1.5));
                    painter->setBrush(Qt::NoBrush);
                    // Half of the 1.5 wide pen, so the outline stays inside the button's rect.
                    painter->drawRoundedRect(QRectF(button->rect).adjusted(0.75, 0.75, -0.75, -0.75), look.radius, look.radius);
                } else {
                    // A button with its own colour does not react to the pointer; the lighter
                    // brand colour on hover belongs to enabled theme buttons.
                    QColor fill;
                    if (look.custom)
                        fill = enabled ? look.color : c.textSecondary;
                    else if (!enabled)
                        fill = hairline();
                    else
                        fill = button->state & State_MouseOver ? c.brand.lighter(112) : c.brand;
                    painter->setPen(Qt::NoPen);
                    painter->setBrush(fill);
                    const qreal radius = look.custom ? look.radius : fieldRadius;
                    painter->drawRoundedRect(QRectF(button->rect), radius, radius);
                }
                painter->restore();
                return;
            }
            break;
        case CE_PushButtonLabel:
            if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
                const ButtonLookOf look = buttonLookOf(widget);
                const bool enabled = button->state & State_Enabled;
                const auto& c = NeumorphicTheme::colors();
                // The order of the tests matters: an outlined look wins over flat, and flat over
                // disabled. What is left stays white, including a disabled filled button of its
                // own look, whose fill is textSecondary and would swallow text of that same
                // colour.
                QColor ink = Qt::white;
                if (look.custom && look.look == styleLook::Outlined)
                    ink = enabled ? look.color : c.textSecondary;
                else if (button->features & QStyleOptionButton::Flat)
                    ink = c.brand;
                else if (!enabled && !look.custom)
                    ink = c.textSecondary;
                // Works on a copy because the option is const. The ink goes into all three colour
                // groups, since the base style picks the group from the button's state and would
                // otherwise fall back to the palette's own text colour.
                QStyleOptionButton label = *button;
                for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                    label.palette.setColor(group, QPalette::ButtonText, ink);
                painter->save();
                painter->setFont(buttonFont(painter->font(), look));
                // Calls the base class by name; a plain drawControl with this element would land
                // in this case again without end.
                QProxyStyle::drawControl(element, &label, painter, widget);
                painter->restore();
                return;
            }
            break;
        // Paints the whole popup row: highlight, icon, then text. The base style is not called, so
        // parts of the option not used here, such as a check mark, do not appear.
        case CE_ItemViewItem:
            if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option); item && isComboPopupView(widget)) {
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing);
                if (item->state & (State_Selected | State_MouseOver)) {
                    painter->setPen(Qt::NoPen);
                    painter->setBrush(comboHover());
                    painter->drawRoundedRect(QRectF(item->rect).adjusted(4, 1, -4, -1), 6, 6);
                }
                // The 14 and 2 pixels on each side are the same that sizeFromContents adds to a
                // popup row; keep the two in step or texts get elided early.
                QRect text = item->rect.adjusted(14, 2, -14, -2);
                if (!item->icon.isNull()) {
                    const QSize icon = item->decorationSize;
                    // alignedRect turns the leading edge into the right one for right-to-left
                    // layouts; the next step then takes the icon's width plus a gap of 8 off that
                    // same side. With a 16 wide icon in a left-to-right row the text starts at 14
                    // + 16 + 8 = 38.
                    QRect at = QStyle::alignedRect(item->direction, Qt::AlignLeading | Qt::AlignVCenter, icon, text);
                    item->icon.paint(painter, at);
                    text = item->direction == Qt::RightToLeft ? text.adjusted(0, 0, -icon.width() - 8, 0)
                                                              : text.adjusted(icon.width() + 8, 0, 0, 0);
                }
                painter->setFont(item->font);
                painter->setPen(item->state & State_Enabled ? NeumorphicTheme::colors().textPrimary
                                                            : NeumorphicTheme::colors().textSecondary);
                // drawText knows nothing of the item's direction, so leading and trailing are
                // resolved to left and right beforehand.
                const Qt::Alignment align = QStyle::visualAlignment(item->direction, item->displayAlignment);
                painter->drawText(text, int(align), item->fontMetrics.elidedText(item->text, item->textElideMode, text.width()));
                painter->restore();
                return;
            }
            break;
        default:
            break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void NeumorphicStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                         const QWidget* widget) const {
    if (control == CC_ScrollBar) {
        // No arrows and no groove: a rounded handle alone.
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            // Takes the handle from subControlRect, which Qt also uses to find what the mouse is
            // on, so the painted handle and the one that can be grabbed are the same.
            const QRect handle = subControlRect(control, bar, SC_ScrollBarSlider, widget);
            if (!handle.isEmpty() && (bar->subControls & SC_ScrollBarSlider)) {
                const bool narrow = isNarrow(widget);
                // Half the handle's thickness, which makes its ends round: a narrow bar is 6 thick
                // less 1 on each side, so 4; the other is 10 less 2 on each side, so 6.
                const qreal radius = narrow ? 2 : 3;
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing);
                painter->setPen(Qt::NoPen);
                painter->setBrush(narrow ? NeumorphicTheme::withAlpha(NeumorphicTheme::colors().textSecondary, 0.3) : hairline());
                painter->drawRoundedRect(QRectF(handle), radius, radius);
                painter->restore();
            }
            // Returns even when no handle was painted, so the base style never adds its groove or
            // arrows.
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

// Lays the scroll bar out without arrow buttons: the track is the bar less its margins, the handle
// slides within it, and the page areas are what is left before and after the handle. Everything is
// worked out left to right and mirrored at the end.
QRect NeumorphicStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                      const QWidget* widget) const {
    if (control == CC_ScrollBar) {
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            const bool narrow = isNarrow(widget);
            const bool horizontal = bar->orientation == Qt::Horizontal;
            // Margins along the bar and across it.
            const int along = 2, across = narrow ? 1 : 2;
            const QRect track = horizontal ? bar->rect.adjusted(along, across, -along, -across)
                                           : bar->rect.adjusted(across, along, -across, -along);
            // A bar shorter than its margins would give a negative length, which must not reach
            // the clamp below.
            const int length = std::max(0, horizontal ? track.width() : track.height());
            // Widened before subtracting, as the distance between two ints can be more than an int
            // holds; the product with the length below needs the room too.
            const qint64 range = qint64(bar->maximum) - bar->minimum;
            // With nothing to scroll the handle fills the track.
            int handle = length;
            if (range > 0) {
                // At least 1, so that a page step of zero or less cannot make the division below
                // go wrong.
                const qint64 page = std::max(bar->pageStep, 1);
                // The handle is to the track as the page is to the whole content. With a track of
                // 200, a range of 0 to 300 and a page of 100 it is 200 * 100 / 400 = 50.
                handle = int(qint64(length) * page / (range + page));
                // Keeps the handle large enough to grab: a range of 9900 with the same page would
                // give 2, raised to 28. The inner min matters on a track shorter than that
                // minimum, since std::clamp requires its lower bound not to exceed the upper.
                handle = std::clamp(handle, std::min(length, pixelMetric(PM_ScrollBarSliderMin, bar, widget)), length);
            }
            // The handle's near edge can travel only length - handle. In the example above,
            // position 150 of 300 gives 75 of 150.
            const int start =
                range > 0 ? sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - handle, bar->upsideDown) : 0;
            const QRect slider = horizontal ? QRect(track.x() + start, track.y(), handle, track.height())
                                            : QRect(track.x(), track.y() + start, track.width(), handle);
            QRect r;
            switch (sub) {
                case SC_ScrollBarSlider: r = slider; break;
                case SC_ScrollBarGroove: r = track; break;
                // Sub page, handle and add page fill the track without gap or overlap. QRect's
                // right() and bottom() name the last pixel inside, hence the + 1 below: a vertical
                // track from 2 to 201 with a handle from 77 to 126 leaves 75 above and, from 127
                // on, 75 below.
                case SC_ScrollBarSubPage:
                    r = horizontal ? QRect(track.left(), track.top(), slider.left() - track.left(), track.height())
                                   : QRect(track.left(), track.top(), track.width(), slider.top() - track.top());
                    break;
                case SC_ScrollBarAddPage:
                    r = horizontal ? QRect(slider.right() + 1, track.top(), track.right() - slider.right(), track.height())
                                   : QRect(track.left(), slider.bottom() + 1, track.width(), track.bottom() - slider.bottom());
                    break;
                default: break;  // no arrows
            }
            // Mirrors the result within the bar for right-to-left layouts, where a horizontal bar
            // begins at the right.
            return visualRect(bar->direction, bar->rect, r);
        }
    }
    return QProxyStyle::subControlRect(control, option, sub, widget);
}

QRect NeumorphicStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const {
    switch (element) {
        case SE_LineEditContents:
            if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
                if (frame->lineWidth <= 0) return option->rect;
                // Takes off 11 at each side and 8 above and below, so a field of 100 by 36 leaves
                // 78 by 20 for the text.
                return option->rect.marginsRemoved(fieldInsets);
            }
            break;
        // Limited to text areas with a StyledPanel frame, so one whose frame was turned off gets
        // no padding from here.
        case SE_FrameContents:
        case SE_ShapedFrameContents:
            if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
                frame && isTextArea(widget) && frame->frameShape == QFrame::StyledPanel)
                return option->rect.marginsRemoved(fieldInsets);
            break;
        case SE_PushButtonContents:
            if (qstyleoption_cast<const QStyleOptionButton*>(option)) {
                const ButtonLookOf look = buttonLookOf(widget);
                // A button of its own look has no vertical padding; its height comes from its
                // contents or its layout. Both pairs mirror the additions in sizeFromContents.
                const int padX = look.custom ? 16 : buttonPadX, padY = look.custom ? 0 : buttonPadY;
                return option->rect.adjusted(padX, padY, -padX, -padY);
            }
            break;
        default:
            break;
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

int NeumorphicStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
        case PM_ScrollBarExtent: return isNarrow(widget) ? 6 : 10;
        case PM_ScrollBarSliderMin: return isNarrow(widget) ? 24 : 28;
        case PM_DefaultFrameWidth:
            // QLineEdit passes this on as the option's lineWidth when it has a frame and 0 when it
            // has none. The tests for lineWidth > 0 in this class depend on it being non-zero.
            if (qobject_cast<const QLineEdit*>(widget)) return 1;
            // Leaves room between the popup's outline and its rows.
            if (isComboPopupFrame(widget)) return 4;
            break;
        case PM_ToolTipLabelFrameWidth: return 5;
        // Zero shift keeps the label in place while the button is held down.
        case PM_ButtonShiftHorizontal:
        case PM_ButtonShiftVertical: return 0;
        default: break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize NeumorphicStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                        const QWidget* widget) const {
    switch (type) {
        case CT_LineEdit:
            if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
                if (frame->lineWidth <= 0) return size;
                // The exact inverse of the margins removed in SE_LineEditContents.
                return size.grownBy(fieldInsets);
            }
            break;
        case CT_PushButton:
            if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
                const ButtonLookOf look = buttonLookOf(widget);
                QSize s = size;
                // The text is measured in the weight it is drawn in.
                if (!button->text.isEmpty() && !look.custom) {
                    // The size passed in was measured with the button's normal font, so only the
                    // difference is added: if the text is 56 wide there and 60 in semi-bold, the
                    // button grows by 4.
                    const QFont font = buttonFont(widget ? widget->font() : QApplication::font(), look);
                    s.rwidth() += QFontMetrics(font).size(Qt::TextShowMnemonic, button->text).width() -
                                  button->fontMetrics.size(Qt::TextShowMnemonic, button->text).width();
                }
                // An outlined look gets 3 more for its two 1.5 wide edges: contents 50 wide become
                // 85, against 82 when filled.
                if (look.custom) return s + QSize(2 * 16 + (look.look == styleLook::Outlined ? 3 : 0), 0);
                return s + QSize(2 * buttonPadX, 2 * buttonPadY);
            }
            break;
        case CT_ComboBox:
            // A frameless box (on a surface of the kit) takes its text and a little air.
            if (const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option); box && !box->frame)
                return size + QSize(4, 0);
            break;
        case CT_ItemViewItem:
            if (isComboPopupView(widget)) {
                // Makes room for the insets used when the row is painted, 14 at each side and 2
                // above and below. Rows are at least 30 high.
                QSize s = QProxyStyle::sizeFromContents(type, option, size, widget) + QSize(2 * 14, 4);
                s.setHeight(std::max(s.height(), 30));
                return s;
            }
            break;
        default:
            break;
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int NeumorphicStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                               QStyleHintReturn* returnData) const {
    switch (hint) {
        // Gives the popup's container a styled panel as its frame, which reaches drawPrimitive as
        // PE_Frame and is painted there in the field's colours.
        case SH_ComboBox_PopupFrameStyle: return QFrame::StyledPanel | QFrame::Plain;
        default: break;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

namespace styleLook {

// Gives one button its own look, and can be called again to change it. The properties are plain
// data that Qt does not act on, so the button is told explicitly to ask for its size again and to
// repaint.
void setButton(QPushButton* button, const QColor& color, ButtonLook look, int radius) {
    button->setProperty(buttonColorKey, color);
    button->setProperty(buttonLookKey, int(look));
    button->setProperty(buttonRadiusKey, radius);
    QFont f = button->font();
    // Set on the widget rather than at paint time, so the text is measured in the very font it is
    // drawn with.
    f.setPixelSize(14);
    f.setWeight(QFont::Bold);
    button->setFont(f);
    button->updateGeometry();
    button->update();
}

// Marks both bars, shown or not. The narrow thickness, 6 instead of 10, comes from pixelMetric, so
// the layout has to be asked to measure the bars again.
void setNarrowScrollBars(QAbstractScrollArea* area) {
    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
        bar->setProperty(narrowKey, true);
        bar->updateGeometry();
    }
}

}  // namespace styleLook

}  // namespace kesto
