// The one input for international phone numbers: a caption, a country button (flag, dial code,
// arrow) that opens a searchable country list, and the national number, on a pressed surface.
//
// phoneChanged(fullNumber, true) fires whenever the user's edit (of the number or the country)
// leaves a number whose length suits the country; fullNumber is the dial code with its "+"
// followed by the digits as typed. Numbers of the wrong length fire nothing, so the caller keeps
// the last good number, and once the user has typed, "Enter a valid phone number" shows below.
// Emptying the field fires ("", true): the caller clears the stored phone.
#pragma once

#include "core/utils/phone_countries.h"

#include <QDialog>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace kesto {

class NeumorphicBox;

class CountryPickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit CountryPickerDialog(const QString& selectedIso, QWidget* parent = nullptr);
    QString selectedIso() const { return m_selected; }
    QLineEdit* searchBox() const { return m_search; }
    QListWidget* list() const { return m_list; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refill(const QString& text);
    void choose();
    QLineEdit* m_search;
    QListWidget* m_list;
    QString m_selected;
};

class PhoneInputField : public QWidget {
    Q_OBJECT
public:
    // initialCountry: ISO code preselected ("PK" when empty or unknown). initialNumber: the
    // national number, or a full number starting with "+" that is split into country and number.
    explicit PhoneInputField(const QString& label, const QString& initialCountry = {},
                             const QString& initialNumber = {}, QWidget* parent = nullptr);

    QString countryIso() const { return m_country.isoCode; }
    QString nationalNumber() const;
    QString fullNumber() const;
    // Length suits the country (an empty field counts as valid: it means "no phone").
    bool isValid() const;
    bool errorVisible() const;
    // Checks as a form's save does: shows the message when the length does not suit the
    // country, whether or not the user has typed yet. Returns isValid().
    bool validate();
    static QString errorText() { return QStringLiteral("Enter a valid phone number"); }

    void setLabel(const QString& label);
    // As if the user picked the country in the list.
    void selectCountry(const QString& isoCode);
    QToolButton* countryButton() const { return m_countryButton; }
    QLineEdit* numberEdit() const { return m_number; }

signals:
    void phoneChanged(const QString& fullNumber, bool valid);

protected:
    void changeEvent(QEvent* event) override;

private:
    void openPicker();
    void userChanged(bool numberEdited);
    void showCountry();
    void updateError();

    PhoneCountry m_country;
    bool m_interacted = false;
    QLabel* m_caption;
    NeumorphicBox* m_surface;
    QToolButton* m_countryButton;
    QLineEdit* m_number;
    QLabel* m_error;
};

}  // namespace kesto
