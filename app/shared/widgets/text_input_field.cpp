#include "shared/widgets/text_input_field.h"

#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/field_frame.h"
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
        paintAppIcon(p, m_icon, QRectF(rect()).adjusted(1, 1, -1, -1), NeumorphicTheme::colors().textSecondary, 1.9);
    }

private:
    AppIcon m_icon;
};

}  // namespace

TextInputField::TextInputField(const QString& label, std::optional<AppIcon> icon, QWidget* parent)
    : QWidget(parent), m_icon(icon) {
    m_caption = new TextLabel(label, 14, QFont::Bold, TextLabel::Tone::Primary, this);
    m_caption->setObjectName(QStringLiteral("fieldCaption"));

    auto* inner = new QWidget;
    m_row = new QHBoxLayout(inner);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(10);
    if (icon) m_row->addWidget(new FieldGlyph(*icon, inner));
    m_edit = new QLineEdit(inner);
    m_edit->setObjectName(QStringLiteral("fieldEdit"));
    makeBorderless(m_edit);
    m_edit->setPlaceholderText(label);
    m_row->addWidget(m_edit, 1);
    inner->setMinimumHeight(36);
    m_surface = new NeumorphicBox(inner, this);
    m_surface->setPressed(true);
    m_surface->setRadius(15);
    m_surface->setInsets(QMargins(12, 4, 12, 4));

    m_error = new TextLabel({}, 12, QFont::Normal, TextLabel::Tone::Primary, this);
    m_error->setObjectName(QStringLiteral("fieldError"));
    m_error->setColor(QColor(0xFFD32F2F));
    m_error->setVisible(false);

    // Same gaps as the phone field: the shadow band plus a small leading indent.
    auto* captionRow = new QHBoxLayout;
    captionRow->setContentsMargins(0, 0, 0, 0);
    captionRow->addSpacing(NeumorphicBox::shadowMargin + 8);
    captionRow->addWidget(m_caption);
    captionRow->addStretch(1);
    auto* errorRow = new QHBoxLayout;
    errorRow->setContentsMargins(0, 0, 0, 4);
    errorRow->addSpacing(NeumorphicBox::shadowMargin + 12);
    errorRow->addWidget(m_error);
    errorRow->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(captionRow);
    column->addWidget(m_surface);
    column->addLayout(errorRow);
    setFocusProxy(m_edit);
    m_edit->setAlignment(readingSide(layoutDirection()));
}

QString TextInputField::text() const { return m_edit->text(); }
void TextInputField::setText(const QString& text) { m_edit->setText(text); }
QString TextInputField::label() const { return m_caption->fullText(); }

void TextInputField::setLabel(const QString& label) {
    m_caption->setText(label);
    m_edit->setPlaceholderText(label);
}

void TextInputField::setCaptionVisible(bool visible) { m_caption->setVisible(visible); }

void TextInputField::addTrailing(QWidget* widget) { m_row->addWidget(widget); }

void TextInputField::setError(const QString& message) {
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
}

QString TextInputField::error() const { return m_error->isHidden() ? QString() : m_error->fullText(); }

void TextInputField::setNumeric(bool numeric) {
    m_edit->setInputMethodHints(numeric ? Qt::ImhFormattedNumbersOnly : Qt::ImhNone);
}

void TextInputField::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange)
        m_edit->setAlignment(readingSide(layoutDirection()));
    QWidget::changeEvent(event);
}

}  // namespace kesto
