/*
 * Builds a title, an empty body and an action row, which callers then fill; widgets and buttons
 * appear in the order they are added. Cancel is wired to reject the dialog here, while the main
 * action is returned unconnected, so the caller must accept or close the dialog.
 */
#include "shared/widgets/form_dialog.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace kesto {

FormDialog::FormDialog(const QString& title, QWidget* parent, int width) : QDialog(parent) {
    // The dialog deletes itself once it is closed, so it must be created with new, and a pointer
    // kept past that point dangles.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setLayoutDirection(textDirection());
    setMinimumWidth(width);
    setModal(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(26, 22, 26, 18);
    column->setSpacing(14);
    m_title = new TextLabel(title, 18, QFont::Bold, TextLabel::Tone::Primary, this);
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    column->addWidget(m_title);
    m_body = new QVBoxLayout;
    m_body->setSpacing(10);
    column->addLayout(m_body);
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(10);
    // The leading stretch pushes the buttons to the end side, and they keep their order of adding:
    // Cancel comes first only if it is added first.
    m_actions->addStretch(1);
    column->addSpacing(6);
    column->addLayout(m_actions);
}

QString FormDialog::title() const { return m_title->fullText(); }

void FormDialog::addWidget(QWidget* widget) { m_body->addWidget(widget); }

void FormDialog::addText(const QString& text) {
    auto* label = new TextLabel(text, 14, QFont::Normal, TextLabel::Tone::Secondary, this);
    label->setObjectName(QStringLiteral("dialogText"));
    label->setWordWrap(true);
    m_body->addWidget(label);
}

QPushButton* FormDialog::addCancelAction(const QString& text) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QStringLiteral("dialogCancel"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
    // Push buttons in a QDialog are auto-default unless told otherwise, so without this Enter
    // could trigger Cancel.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, &QDialog::reject);
    m_actions->addWidget(button);
    return button;
}

ColorButton* FormDialog::addMainAction(const QString& text, const QColor& color) {
    auto* button = new ColorButton(text, color, this);
    button->setObjectName(QStringLiteral("dialogMain"));
    button->setMinimumWidth(140);
    m_actions->addWidget(button);
    return button;
}

void FormDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Fills the whole panel from the theme instead of the window palette, read afresh on each
    // paint.
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

}  // namespace kesto
