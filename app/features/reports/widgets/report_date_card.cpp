/*
 * Shows a caption and a date inside a neumorphic box, with the style choosing only the layout and
 * label looks. The labels sit in an inner widget, which the box wraps and this tap surface holds.
 * The date is kept as a QDate and its label is rewritten on each setDate().
 */
#include "features/reports/widgets/report_date_card.h"

#include "core/theme/neumorphic_box.h"
#include "core/theme/report_colors.h"
#include "shared/widgets/text_label.h"

#include <QBoxLayout>

namespace kesto {

ReportDateCard::ReportDateCard(Style style, QWidget* parent) : TapSurface(parent), m_style(style) {
    auto* inner = new QWidget;
    QBoxLayout* layout = nullptr;
    if (style == Style::Inline) {
        m_caption = new TextLabel({}, 15, QFont::Bold);
        m_value = new TextLabel({}, 15, QFont::Bold);
        m_value->setColor(ReportColors::accent());
        layout = new QHBoxLayout(inner);
        // The stretch goes to the caption, which pushes the date to the far end of the line.
        layout->addWidget(m_caption, 1);
        layout->addWidget(m_value);
    } else {
        m_caption = new TextLabel({}, 10, QFont::Normal, TextLabel::Tone::Secondary);
        m_value = new TextLabel({}, 15, QFont::Bold);
        layout = new QVBoxLayout(inner);
        layout->setSpacing(4);
        layout->addWidget(m_caption);
        layout->addWidget(m_value);
    }
    m_caption->setObjectName(QStringLiteral("dateCaption"));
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

// Gives year-month-day, such as 2024-03-05, and an empty string for an invalid date. The trial
// balance passes this text to its query, so the format is more than a display choice.
QString ReportDateCard::dateText() const { return m_date.toString(Qt::ISODate); }

// The focused card sinks in.
void ReportDateCard::tapStateChanged() { m_box->setPressed(hasFocusRing()); }

}  // namespace kesto
