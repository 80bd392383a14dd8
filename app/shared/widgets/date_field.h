// A labelled date field: the date as text (typed or picked) and a calendar button that opens a
// month view. Text that is not a date, or a date outside the allowed range, is refused with a
// message under the field; date() then keeps the last good date.
//
//   auto* due = new DateField(tx("due_date"));
//   due->setRange(issued, issued.addYears(1));
//   due->setDate(issued.addDays(30));
#pragma once

#include "shared/widgets/field_frame.h"

#include <QDate>
#include <QPointer>

#include <QCalendarWidget>
class QLineEdit;

namespace kesto {

class IconButton;

class DateField : public FieldFrame {
    Q_OBJECT
public:
    static inline const QString defaultFormat = QStringLiteral("yyyy-MM-dd");

    explicit DateField(const QString& label, QWidget* parent = nullptr);

    // The last accepted date (invalid while none was ever set or typed).
    QDate date() const { return m_date; }
    void setDate(const QDate& date);
    // Dates outside [minimum, maximum] are refused; an invalid bound leaves that side open.
    void setRange(const QDate& minimum, const QDate& maximum);
    QDate minimum() const { return m_min; }
    QDate maximum() const { return m_max; }
    // How the date is shown; typed text may also use the "yyyy-MM-dd" form.
    void setDisplayFormat(const QString& format);
    // Whether the shown text is an accepted date (checks it as leaving the field does).
    bool validate();
    QLineEdit* lineEdit() const { return m_edit; }
    IconButton* calendarButton() const { return m_button; }
    // The open month view, or nullptr.
    QCalendarWidget* calendar() const { return m_calendar; }
    void openCalendar();

    // The message for refused text (translated).
    static QString invalidDateText();
    static QString outOfRangeText();

signals:
    void dateChanged(const QDate& date);

protected:
    void changeEvent(QEvent* event) override;

private:
    QDate parse(const QString& text) const;
    void accept(const QDate& date);
    void showText();

    QLineEdit* m_edit;
    IconButton* m_button;
    QPointer<QCalendarWidget> m_calendar;
    QDate m_date;
    QDate m_min;
    QDate m_max;
    QString m_format = defaultFormat;
};

}  // namespace kesto
