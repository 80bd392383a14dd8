#include "features/reports/widgets/report_date_card.h"

#include "core/theme/neumorphic_box.h"
#include "core/theme/report_colors.h"
#include "shared/widgets/text_label.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>

namespace kesto {

ReportDateCard::ReportDateCard(Style style, QWidget* parent) : QWidget(parent), m_style(style) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto* inner = new QWidget;
    QBoxLayout* layout = nullptr;
    if (style == Style::Inline) {
        m_caption = new TextLabel({}, 15, QFont::Bold);
        m_value = new TextLabel({}, 15, QFont::Bold);
        m_value->setColor(ReportColors::accent());
        layout = new QHBoxLayout(inner);
        layout->addWidget(m_caption, 1);
        layout->addWidget(m_value);
    } else {
        m_caption = new TextLabel({}, 11, QFont::Normal, TextLabel::Tone::Secondary);
        m_value = new TextLabel({}, 15, QFont::Bold);
        layout = new QVBoxLayout(inner);
        layout->setSpacing(4);
        layout->addWidget(m_caption);
        layout->addWidget(m_value);
    }
    m_value->setObjectName(QStringLiteral("dateValue"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_box = new NeumorphicBox(inner);
    m_box->setRadius(20);
    m_box->setInsets(QMargins(20, 14, 20, 14));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_box);
}

void ReportDateCard::setCaption(const QString& caption) { m_caption->setText(caption); }

void ReportDateCard::setDate(QDate date) {
    m_date = date;
    m_value->setText(dateText());
}

QString ReportDateCard::dateText() const { return m_date.toString(Qt::ISODate); }

void ReportDateCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

void ReportDateCard::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: emit clicked(); return;
    default: QWidget::keyPressEvent(event);
    }
}

void ReportDateCard::focusInEvent(QFocusEvent* event) {
    m_box->setPressed(true);
    QWidget::focusInEvent(event);
}

void ReportDateCard::focusOutEvent(QFocusEvent* event) {
    m_box->setPressed(false);
    QWidget::focusOutEvent(event);
}

}  // namespace kesto
