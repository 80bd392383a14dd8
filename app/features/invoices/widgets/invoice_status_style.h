// How an invoice's status looks: its translated upper-case text and its colour, on the detail
// screen and in the list (which shows drafts grey instead of orange).
#pragma once

#include <QColor>
#include <QString>

namespace kesto {

namespace invoiceStyle {

// The accent of totals and the main buttons of the invoice screens.
QColor accentBlue();
QColor paidGreen();
QColor cancelRed();
QColor warningAmber();
// The camera "Scan" button: a dark slate under its white label in either theme.
QColor scanSlate();

// The translated status in upper case for the five known statuses, else the stored one.
QString localizedStatus(const QString& status);
// The detail screen's colour: paid green, sent blue, overdue red, cancelled grey, else orange.
QColor detailStatusColor(const QString& status);
// The list's colour: as the detail's, but drafts grey.
QColor listStatusColor(const QString& status);

}  // namespace invoiceStyle

}  // namespace kesto
