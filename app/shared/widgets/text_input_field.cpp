/*
 * Builds a text field inside the frame's row: optional glyph, line edit, then trailing widgets in
 * the order they are added. The text lives only in the line edit, which also takes the focus given
 * to the field. The label doubles as its placeholder.
 */
#include "shared/widgets/text_input_field.h"

#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/field_frame.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/input_style.h"
#include "shared/widgets/text_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace kesto {
namespace {

class FieldGlyph : public QWidget {
public:
    FieldGlyph(AppIcon icon, QWidget* parent) : QWidget(parent), m_icon(icon) { setFixedSize(22, 22); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The colour is read at each paint, so a repaint is enough after a theme change.
        paintAppIcon(p, m_icon, QRectF(rect()).adjusted(1, 1, -1, -1), NeumorphicTheme::colors().textSecondary, 1.9);
    }

private:
    AppIcon m_icon;
};

}  // namespace

TextInputField::TextInputField(const QString& label, std::optional<AppIcon> icon, QWidget* parent)
    : FieldFrame(label, parent), m_icon(icon) {
    row()->setSpacing(10);
    if (icon) row()->addWidget(new FieldGlyph(*icon, nullptr));
    m_edit = new QLineEdit;
    m_edit->setObjectName(QStringLiteral("fieldEdit"));
    makeBorderless(m_edit);
    m_edit->setPlaceholderText(label);
    // The stretch of 1 gives the edit the spare width and keeps later trailing widgets at the end.
    row()->addWidget(m_edit, 1);
    setFocusProxy(m_edit);
    m_edit->setAlignment(readingSide(layoutDirection()));
}

QString TextInputField::text() const { return m_edit->text(); }
void TextInputField::setText(const QString& text) { m_edit->setText(text); }
void TextInputField::labelChanged(const QString& label) { m_edit->setPlaceholderText(label); }
void TextInputField::addTrailing(QWidget* widget) { row()->addWidget(widget); }

void TextInputField::setNumeric(bool numeric) {
    // Replaces all hints set on the edit before. A hint is no validator, so callers must still
    // check what text() returns.
    m_edit->setInputMethodHints(numeric ? Qt::ImhFormattedNumbersOnly : Qt::ImhNone);
}

IconButton* TextInputField::addPasswordEye() {
    m_edit->setEchoMode(QLineEdit::Password);
    auto* eye = new IconButton(AppIcon::Eye, nullptr, 32);
    eye->setObjectName(QStringLiteral("passwordEye"));
    addTrailing(eye);
    connect(eye, &IconButton::clicked, this, [this, eye] {
        // The echo mode itself is the state. From Password, hide is false: the text becomes
        // readable and the icon EyeOff; the next click restores Password and Eye.
        const bool hide = m_edit->echoMode() != QLineEdit::Password;
        m_edit->setEchoMode(hide ? QLineEdit::Password : QLineEdit::Normal);
        eye->setAppIcon(hide ? AppIcon::Eye : AppIcon::EyeOff);
    });
    return eye;
}

void TextInputField::changeEvent(QEvent* event) {
    // The alignment was computed for one direction at construction, so it must be worked out again
    // when the direction changes.
    if (event->type() == QEvent::LayoutDirectionChange)
        m_edit->setAlignment(readingSide(layoutDirection()));
    FieldFrame::changeEvent(event);
}

}  // namespace kesto
