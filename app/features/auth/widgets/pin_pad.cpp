/*
 * Draws and wires a PIN key pad and a row of four dots, both in a flat and a raised look. PinPad
 * builds its PinKeys and turns their clicks into digitPressed and deletePressed; it keeps no
 * digits itself. The owner counts the digits and passes the number to PinDots::setState, so pad
 * and dots never talk to each other. In the raised look NeumorphicBox widgets do the drawing, and
 * the paint methods of PinKey and PinDots return at once.
 */
#include "features/auth/widgets/pin_pad.h"

#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace kesto {

namespace pinColors {
// Functions rather than constants, so that code calling them while painting gets the theme colours
// of that moment.
QColor accent() { return QColor(NeumorphicTheme::brandColor); }
QColor error() { return NeumorphicTheme::danger(); }
QColor surface() { return NeumorphicTheme::colors().background; }
QColor text() { return NeumorphicTheme::colors().textPrimary; }
QColor mutedText() { return NeumorphicTheme::colors().textSecondary; }
}  // namespace pinColors

namespace {

void paintBackspace(QPainter& p, const QRectF& area, const QColor& color) {
    const qreal w = area.width() * 0.40, h = area.height() * 0.27;
    const QPointF c = area.center();
    QPainterPath shape;
    shape.moveTo(c.x() - w / 2, c.y());
    shape.lineTo(c.x() - w / 2 + h / 2, c.y() - h / 2);
    shape.lineTo(c.x() + w / 2, c.y() - h / 2);
    shape.lineTo(c.x() + w / 2, c.y() + h / 2);
    shape.lineTo(c.x() - w / 2 + h / 2, c.y() + h / 2);
    shape.closeSubpath();
    p.setPen(QPen(color, qMax(1.6, area.width() * 0.035), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    const qreal x = c.x() + h * 0.32, s = h * 0.2;
    p.drawLine(QPointF(x - s, c.y() - s), QPointF(x + s, c.y() + s));
    p.drawLine(QPointF(x - s, c.y() + s), QPointF(x + s, c.y() - s));
}

// The digit or the backspace symbol of a key.
class KeyFace : public QWidget {
public:
    KeyFace(const QString& digit, qreal scale, QWidget* parent) : QWidget(parent), m_digit(digit), m_scale(scale) {
        // The face covers the whole key, so mouse events must pass through it to reach the button
        // underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = isEnabled() ? pinColors::text() : pinColors::mutedText();
        const QRectF area(rect());
        if (m_digit.isEmpty()) {
            paintBackspace(p, area, ink);
            return;
        }
        QFont f = font();
        f.setBold(true);
        // Follows the shorter side, so the digit fits a key that is not square: 60 pixels at scale
        // 0.38 gives 22.
        f.setPixelSize(int(qMin(area.width(), area.height()) * m_scale));
        p.setFont(f);
        p.setPen(ink);
        p.drawText(area, Qt::AlignCenter, m_digit);
    }

private:
    QString m_digit;
    qreal m_scale;
};

}  // namespace

// An empty digit makes the backspace key. The object name set here ("pinKey5", "pinKeyDelete") is
// what PinPad::key searches for, so the two must change together. A raised key nests face, box and
// button; a flat one puts the face straight into the button.
PinKey::PinKey(const QString& digit, int diameter, bool raised, QWidget* parent)
    : QAbstractButton(parent), m_digit(digit), m_raised(raised) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);  // the screen takes the keyboard itself
    setObjectName(digit.isEmpty() ? QStringLiteral("pinKeyDelete") : QStringLiteral("pinKey") + digit);
    setAccessibleName(digit.isEmpty() ? QStringLiteral("Delete") : digit);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (raised) {
        m_face = new KeyFace(digit, 0.42, nullptr);
        m_box = new NeumorphicBox(m_face, this);
        m_box->setShape(NeumorphicBox::Shape::Circle);
        m_box->setInsets({0, 0, 0, 0});
        m_box->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(m_box);
        // The shadow is drawn inside the widget, so the key grows by the margin on both sides and
        // the visible circle keeps the asked diameter.
        const int side = diameter + 2 * NeumorphicBox::shadowMargin;
        setFixedSize(side, side);
        connect(this, &QAbstractButton::pressed, this, [this] { m_box->setPressed(true); });
        connect(this, &QAbstractButton::released, this, [this] { m_box->setPressed(false); });
    } else {
        m_face = new KeyFace(digit, 0.38, this);
        layout->addWidget(m_face);
        setFixedSize(diameter, diameter);
    }
}

void PinKey::paintEvent(QPaintEvent*) {
    // Only an enabled flat key that is hovered or held gets a tint. Children paint after their
    // parent, so the circle ends up behind the digit.
    if (m_raised || !(isDown() || underMouse()) || !isEnabled()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor hover = pinColors::accent();
    hover.setAlpha(isDown() ? 60 : 26);
    p.setPen(Qt::NoPen);
    p.setBrush(hover);
    p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
}

void PinKey::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    // The face picks its ink from isEnabled() while painting, so a change of that state needs a
    // repaint.
    if (event->type() == QEvent::EnabledChange) m_face->update();
}

PinPad::PinPad(int keyDiameter, bool raisedKeys, QWidget* parent) : QWidget(parent) {
    setLayoutDirection(Qt::LeftToRight);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // Raised keys bring their own shadow margin, so they need less extra space. Flat keys of 60
    // get 15 between columns and 5 between rows.
    const int gap = raisedKeys ? keyDiameter / 6 : keyDiameter / 4;
    grid->setHorizontalSpacing(gap);
    grid->setVerticalSpacing(raisedKeys ? 0 : gap / 3);
    const QStringList digits{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (int i = 0; i < digits.size(); ++i) {
        auto* k = new PinKey(digits[i], keyDiameter, raisedKeys, this);
        // The digit is captured by value because the list is local to the constructor and the
        // connection outlives it.
        connect(k, &QAbstractButton::clicked, this, [this, d = digits[i]] { emit digitPressed(d); });
        // Index 5, the digit "6", lands in row 1, column 2.
        grid->addWidget(k, i / 3, i % 3, Qt::AlignCenter);
    }
    auto* zero = new PinKey(QStringLiteral("0"), keyDiameter, raisedKeys, this);
    connect(zero, &QAbstractButton::clicked, this, [this] { emit digitPressed(QStringLiteral("0")); });
    grid->addWidget(zero, 3, 1, Qt::AlignCenter);
    auto* del = new PinKey(QString(), keyDiameter, raisedKeys, this);
    connect(del, &QAbstractButton::clicked, this, &PinPad::deletePressed);
    grid->addWidget(del, 3, 2, Qt::AlignCenter);
    // The empty cell is as wide as a key.
    auto* spacer = new QWidget(this);
    // The size of the zero key is already final here, since PinKey fixes it in its constructor.
    spacer->setFixedSize(zero->size());
    grid->addWidget(spacer, 3, 0);
}

// Looks the key up by object name; a name without a key, such as an empty one, gives null.
PinKey* PinPad::key(const QString& name) const {
    return findChild<PinKey*>(name == QLatin1String("del") ? QStringLiteral("pinKeyDelete") : QStringLiteral("pinKey") + name);
}

// The spacer is a plain QWidget, so the search by type passes over it.
void PinPad::setKeysEnabled(bool enabled) {
    for (PinKey* k : findChildren<PinKey*>()) k->setEnabled(enabled);
}

PinDots::PinDots(int diameter, int spacing, bool raised, QWidget* parent)
    : QWidget(parent), m_diameter(diameter), m_spacing(spacing), m_raised(raised) {
    setAccessibleName(QStringLiteral("PIN"));
    setLayoutDirection(Qt::LeftToRight);
    if (raised) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        // The shadow band of each dot already keeps them apart.
        row->setSpacing(qMax(0, spacing - 2 * NeumorphicBox::shadowMargin));
        for (int i = 0; i < 4; ++i) {
            auto* box = new NeumorphicBox(nullptr, this);
            box->setShape(NeumorphicBox::Shape::Circle);
            box->setInsets({0, 0, 0, 0});
            // As with raised keys, the shadow margin is added on both sides so that the dot itself
            // keeps its diameter.
            box->setFixedSize(diameter + 2 * NeumorphicBox::shadowMargin, diameter + 2 * NeumorphicBox::shadowMargin);
            row->addWidget(box);
            m_boxes.append(box);
        }
        apply();
    } else {
        // Four dots, three gaps and a border of 2 on each side, which leaves room for smoothed
        // edges. Diameter 20 and spacing 16 give 132 by 24.
        setFixedSize(4 * diameter + 3 * spacing + 4, diameter + 4);
    }
}

// The error state wins over the filled count, so all four dots turn red whatever was entered. Only
// then do filled and empty differ, and an empty raised dot blends into the surface.
QColor PinDots::colorOf(int index) const {
    if (m_error) return pinColors::error();
    if (index < m_filled) return pinColors::accent();
    if (m_raised) return pinColors::surface();
    return NeumorphicTheme::inactive();
}

void PinDots::apply() {
    for (int i = 0; i < m_boxes.size(); ++i) {
        // The surface colour is left to the box, so a theme change reaches empty dots too.
        const bool plain = !m_error && i >= m_filled;
        m_boxes[i]->setColor(plain ? std::nullopt : std::optional<QColor>(colorOf(i)));
    }
}

// Does nothing when neither value changes. Otherwise apply() recolours the raised boxes and
// update() repaints the flat dots; in the flat look m_boxes is empty, so apply() has no effect.
void PinDots::setState(int filled, bool error) {
    if (filled == m_filled && error == m_error) return;
    m_filled = filled;
    m_error = error;
    apply();
    update();
}

void PinDots::paintEvent(QPaintEvent*) {
    if (m_raised) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(colorOf(i));
        // Starts after the border of 2: with diameter 20 and spacing 16 the dots begin at 2, 38,
        // 74 and 110, and the last ends at 130.
        p.drawEllipse(QRectF(2 + i * (m_diameter + m_spacing), 2, m_diameter, m_diameter));
    }
}

}  // namespace kesto
