/*
 * Shows a month view in a dialog and hands the chosen day to a callback. The constructor builds
 * the calendar and wires OK, Cancel and the calendar's own activation to the dialog's accept and
 * reject. pick() is the usual way in: it creates a dialog that deletes itself, connects the
 * callback to acceptance and opens it without blocking. styleCalendar() stands apart from any
 * dialog, so the date field's pop-up calendar uses it too.
 */
#include "shared/widgets/date_picker_dialog.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_style.h"
#include "core/theme/neumorphic_theme.h"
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
    // A valid date outside the limits moves to the nearest one, so 1999-05-10 opens on 2000-01-01;
    // an invalid date opens on today.
    m_calendar->setSelectedDate(initial.isValid() ? std::clamp(initial, firstDate, lastDate) : QDate::currentDate());
    styleCalendar(m_calendar);
    column->addWidget(m_calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tx("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tx("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);  // double click or Enter
    column->addWidget(buttons);
    // With the focus on the month view, the arrow keys move the day at once and Enter reaches the
    // activated signal above.
    m_calendar->setFocus();
}

void DatePickerDialog::styleCalendar(QCalendarWidget* calendar) {
    const auto& c = NeumorphicTheme::colors();
    const QString field = NeumorphicStyle::fieldColor().name();
    // The hairline keeps its alpha by being written as #AARRGGBB; plain name() would drop it and
    // draw a solid line.
    const QString line = NeumorphicStyle::hairline().name(QColor::HexArgb);
    // The places are %1 text, %2 disabled days, %3 background, %4 borders and %5 selection. The
    // colours are fixed into the sheet here, so a calendar that outlives a theme change needs
    // another call. The spin box and menu rules cover the year editor and the month list.
    calendar->setStyleSheet(
        QStringLiteral("QCalendarWidget QWidget { color: %1; background: %3; }"
                       "QCalendarWidget QToolButton { color: %1; background: transparent; border: none; padding: 4px 8px;"
                       "  font-weight: 600; }"
                       "QCalendarWidget QAbstractItemView { color: %1; background: %3; selection-background-color: %5;"
                       "  selection-color: white; outline: 0; }"
                       "QCalendarWidget QAbstractItemView:disabled { color: %2; }"
                       "QCalendarWidget QSpinBox { color: %1; background: %3; border: 1px solid %4; border-radius: 10px;"
                       "  padding: 7px 10px; selection-background-color: %5; }"
                       "QCalendarWidget QSpinBox:focus { border: 1px solid %5; }"
                       "QMenu { background: %3; color: %1; border: 1px solid %4; border-radius: 8px; padding: 4px; }"
                       "QMenu::item { padding: 6px 16px; border-radius: 6px; }"
                       "QMenu::item:selected { background: %5; color: white; }")
            .arg(c.textPrimary.name(), c.textSecondary.name(), field, line, c.brand.name()));
}

QDate DatePickerDialog::selectedDate() const { return m_calendar->selectedDate(); }

// The returned pointer is good only until the dialog closes, since it is then deleted.
DatePickerDialog* DatePickerDialog::pick(QWidget* caller, QDate initial, std::function<void(QDate)> onPicked) {
    auto* dialog = new DatePickerDialog(initial, caller ? caller->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // The dialog's parent is the window, not the caller, so the caller can be destroyed while the
    // dialog is open. The guard then turns null and the callback, which may refer to the caller,
    // is skipped.
    QPointer<QWidget> guard(caller);
    connect(dialog, &QDialog::accepted, dialog, [dialog, guard, onPicked = std::move(onPicked)] {
        if (guard) onPicked(dialog->selectedDate());
    });
    // open() returns at once and runs no nested event loop, unlike exec(); the result arrives
    // through the accepted signal.
    dialog->open();
    return dialog;
}

}  // namespace kesto
