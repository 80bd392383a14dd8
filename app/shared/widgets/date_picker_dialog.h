// The calendar that opens when the user taps a date: a month view with OK and Cancel, limited
// to the dates a business document can carry (1 January 2000 to 1 January 2100).
//
//   DatePickerDialog::pick(this, current, [this](QDate d) { setDate(d); });
//
// It opens window-modal and returns at once; the callback runs only for a picked date, never
// after the caller is gone. Enter picks, Escape cancels.
#pragma once

#include <QDate>
#include <QDialog>
#include <functional>

class QCalendarWidget;

namespace kesto {

class DatePickerDialog : public QDialog {
    Q_OBJECT
public:
    static inline const QDate firstDate{2000, 1, 1};
    static inline const QDate lastDate{2100, 1, 1};

    DatePickerDialog(QDate initial, QWidget* parent = nullptr);

    static DatePickerDialog* pick(QWidget* caller, QDate initial, std::function<void(QDate)> onPicked);
    // The theme's month view: the field colour under the days and the navigation, the picked
    // day in the brand colour (a sheet of the calendar's own: it is made only when it opens).
    static void styleCalendar(QCalendarWidget* calendar);

    QCalendarWidget* calendar() const { return m_calendar; }
    QDate selectedDate() const;

private:
    QCalendarWidget* m_calendar;
};

}  // namespace kesto
