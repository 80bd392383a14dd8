/*
 * Creates two equally wide date fields and fills both from a single reading of the platform clock,
 * so the two defaults cannot come from different moments.
 */
#include "shared/widgets/document_dates.h"

#include "core/platform/platform.h"
#include "shared/widgets/date_field.h"
#include "shared/widgets/icon_button.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace kesto {

namespace {
// 30 days come to 2,592,000 seconds; a clock at midday on 1 June gives 1 July as the due date.
constexpr qint64 dueAfterSeconds = 30 * 24 * 60 * 60;
}

DocumentDates::DocumentDates(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QDateTime now = Platform::clock().now();
    m_issued = new DateField({}, this);
    m_issued->setDate(now.date());
    m_due = new DateField({}, this);
    m_due->setDate(now.addSecs(dueAfterSeconds).date());
    row->addWidget(m_issued, 1);
    row->addWidget(m_due, 1);
}

void DocumentDates::setLabels(const QString& issued, const QString& due) {
    m_issued->setLabel(issued);
    m_due->setLabel(due);
}

bool DocumentDates::validate() {
    // Both results are stored before they are combined: calling the checks directly around &&
    // would skip the second field whenever the first one failed.
    const bool issued = m_issued->validate();
    const bool due = m_due->validate();
    return issued && due;
}

QList<QWidget*> DocumentDates::tabChain() const {
    return {m_issued->lineEdit(), m_issued->calendarButton(), m_due->lineEdit(), m_due->calendarButton()};
}

}  // namespace kesto
