/*
 * Holds one accepted date and keeps it apart from the text being edited. Typed text reaches m_date
 * through validate() when editing finishes, while code and the calendar go through setDate() and
 * accept(). Both paths end in showText(), which rewrites the text in the display format, and emit
 * dateChanged only when the date differs. Refused text stays in the field with an error and leaves
 * m_date alone.
 */
#include "shared/widgets/date_field.h"
#include "shared/widgets/date_picker_dialog.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/input_style.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

namespace kesto {

DateField::DateField(const QString& label, QWidget* parent) : FieldFrame(label, parent) {
    m_edit = new QLineEdit;
    m_edit->setObjectName(QStringLiteral("dateEdit"));
    makeBorderless(m_edit);
    m_edit->setPlaceholderText(m_format.toUpper());
    m_edit->setLayoutDirection(Qt::LeftToRight);  // digits and dashes read left to right
    m_button = new IconButton(AppIcon::Calendar, nullptr, 32);
    m_button->setObjectName(QStringLiteral("calendarButton"));
    m_button->setToolTip(tx("select_date"));
    row()->addWidget(m_edit, 1);
    row()->addWidget(m_button);
    setFocusProxy(m_edit);
    // The edit itself is fixed left to right, so its alignment has to come from the field's
    // direction; changeEvent() repeats this when the direction changes.
    m_edit->setAlignment(readingSide(layoutDirection()));
    connect(m_edit, &QLineEdit::editingFinished, this, [this] { validate(); });
    // textEdited fires for typing but not for setText(), so showText() does not clear an error by
    // itself.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { setError({}); });
    connect(m_button, &QToolButton::clicked, this, &DateField::openCalendar);
}

QString DateField::invalidDateText() { return tx("enter_valid_date"); }
QString DateField::outOfRangeText() { return tx("date_out_of_range"); }

// Tries the display format first, then the ISO form. With "dd/MM/yyyy", "05/03/2025" is read as 5
// March by the first try and "2025-03-05" by the second. The English locale keeps month names the
// same in every interface language; text that fits neither form gives an invalid date.
QDate DateField::parse(const QString& text) const {
    const QString t = text.trimmed();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QDate d = english.toDate(t, m_format);
    if (!d.isValid()) d = QDate::fromString(t, Qt::ISODate);
    return d;
}

void DateField::setDate(const QDate& date) {
    setError({});
    accept(date);
}

// The text is rewritten even for an unchanged date, which replaces anything half typed. An invalid
// date empties the field.
void DateField::accept(const QDate& date) {
    const bool changed = date != m_date;
    m_date = date;
    showText();
    if (changed) emit dateChanged(m_date);
}

void DateField::showText() {
    m_edit->setText(m_date.isValid() ? QLocale(QLocale::English, QLocale::UnitedStates).toString(m_date, m_format) : QString());
}

void DateField::setRange(const QDate& minimum, const QDate& maximum) {
    m_min = minimum;
    m_max = maximum;
    if (m_calendar) {
        // An open side is written as a far-off date, so a limit set earlier on the open calendar
        // does not linger.
        m_calendar->setMinimumDate(m_min.isValid() ? m_min : QDate(100, 1, 1));
        m_calendar->setMaximumDate(m_max.isValid() ? m_max : QDate(9999, 12, 31));
    }
}

void DateField::setDisplayFormat(const QString& format) {
    m_format = format;
    m_edit->setPlaceholderText(format.toUpper());
    showText();
}

bool DateField::validate() {
    const QString text = m_edit->text();
    // An empty field that never held a date is not an error, though it still returns false. Once a
    // date is held, emptied text goes on to parse(), fails there and gets the message.
    if (text.trimmed().isEmpty() && !m_date.isValid()) {
        setError({});
        return false;
    }
    const QDate d = parse(text);
    if (!d.isValid()) {
        setError(invalidDateText());
        return false;
    }
    // Both bounds are inclusive: with a minimum of 2025-01-01 that day passes and 2024-12-31 is
    // refused.
    if ((m_min.isValid() && d < m_min) || (m_max.isValid() && d > m_max)) {
        setError(outOfRangeText());
        return false;
    }
    setError({});
    if (d != m_date) {
        m_date = d;
        emit dateChanged(m_date);
    }
    // Comes after the signal and reads m_date, so a date set by a listener is the one shown.
    showText();
    return true;
}

void DateField::openCalendar() {
    // The calendar deletes itself on closing and the QPointer then turns null, which lets the next
    // click open a new one.
    if (m_calendar) return;
    auto* calendar = new QCalendarWidget(this);
    calendar->setWindowFlags(Qt::Popup);
    calendar->setObjectName(QStringLiteral("dateFieldCalendar"));
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setLayoutDirection(layoutDirection());
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    DatePickerDialog::styleCalendar(calendar);
    // Stored before setRange(), which passes the limits on only through m_calendar; the limits in
    // turn go in before a day is selected.
    m_calendar = calendar;
    setRange(m_min, m_max);
    const QDate shown = parse(m_edit->text());
    // Typed text that parses wins over the accepted date, and today is the last resort.
    calendar->setSelectedDate(shown.isValid() ? shown : (m_date.isValid() ? m_date : QDate::currentDate()));
    connect(calendar, &QCalendarWidget::activated, this, [this, calendar](const QDate& d) {
        setDate(d);
        calendar->close();
        m_edit->setFocus();
    });
    connect(calendar, &QCalendarWidget::clicked, this, [this, calendar](const QDate& d) {
        setDate(d);
        calendar->close();
    });
    calendar->adjustSize();
    const QPoint below = surface()->mapToGlobal(QPoint(0, surface()->height()));
    // In right-to-left layouts the right edges line up: a surface at x 100, 300 wide, puts a
    // calendar 250 wide at x 150. The width is final only after adjustSize().
    const int x = layoutDirection() == Qt::RightToLeft ? below.x() + surface()->width() - calendar->width() : below.x();
    calendar->move(x, below.y());
    calendar->show();
    calendar->setFocus();
}

void DateField::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange) m_edit->setAlignment(readingSide(layoutDirection()));
    FieldFrame::changeEvent(event);
}

}  // namespace kesto
