#include "shared/widgets/date_picker_dialog.h"

#include "core/localization/app_localization.h"
#include <algorithm>

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace kesto {

DatePickerDialog::DatePickerDialog(QDate initial, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DatePickerDialog"));
    setLayoutDirection(textDirection());
    auto* column = new QVBoxLayout(this);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setMinimumDate(firstDate);
    m_calendar->setMaximumDate(lastDate);
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Dates follow one calendar whatever the interface language.
    m_calendar->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    m_calendar->setSelectedDate(initial.isValid() ? std::clamp(initial, firstDate, lastDate) : QDate::currentDate());
    column->addWidget(m_calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tx("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tx("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);  // double click or Enter
    column->addWidget(buttons);
    m_calendar->setFocus();
}

QDate DatePickerDialog::selectedDate() const { return m_calendar->selectedDate(); }

DatePickerDialog* DatePickerDialog::pick(QWidget* caller, QDate initial, std::function<void(QDate)> onPicked) {
    auto* dialog = new DatePickerDialog(initial, caller ? caller->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    QPointer<QWidget> guard(caller);
    connect(dialog, &QDialog::accepted, dialog, [dialog, guard, onPicked = std::move(onPicked)] {
        if (guard) onPicked(dialog->selectedDate());
    });
    dialog->open();
    return dialog;
}

}  // namespace kesto
