/*
 * The number lives in two places, the chosen country and the digits in the line edit, and is
 * joined only when read. Typing and picking a country both end in userChanged(), which refreshes
 * the error before it decides whether to emit phoneChanged(). The picker never touches the field:
 * it only holds an ISO code, which selectCountry() applies once the dialog is accepted. The error
 * stays hidden until m_interacted is set, so a stored number of the wrong length opens without a
 * message.
 */
#include "shared/widgets/phone_input_field.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/field_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace kesto {

namespace {

// Flags are emoji; without an emoji font they would be empty boxes, so the ISO code stands in.
QString flagOf(const PhoneCountry& c) {
    // Looked up on the first call and kept for the whole run; a font added later is not noticed.
    static const bool haveEmoji = !QFontDatabase::families().filter(QStringLiteral("Emoji"), Qt::CaseInsensitive).isEmpty();
    return haveEmoji ? c.flag() : c.isoCode;
}

QString countryLine(const PhoneCountry& c) {
    return flagOf(c) + QStringLiteral("  ") + c.name + QStringLiteral("  ") + c.dialCodeText();
}

}  // namespace

// m_selected starts as the field's country and changes only in choose(), so a cancelled dialog
// still holds the old code.
CountryPickerDialog::CountryPickerDialog(const QString& selectedIso, QWidget* parent)
    : QDialog(parent), m_search(new QLineEdit(this)), m_list(new QListWidget(this)), m_selected(selectedIso) {
    setObjectName(QStringLiteral("countryPicker"));
    setWindowTitle(tx("country"));
    resize(380, 460);
    m_search->setPlaceholderText(QStringLiteral("Search country"));
    m_search->setClearButtonEnabled(true);
    // Key presses go to the focused search box, so the list only gets them through this filter.
    m_search->installEventFilter(this);
    m_list->setUniformItemSizes(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_search);
    layout->addWidget(m_list, 1);
    connect(m_search, &QLineEdit::textChanged, this, &CountryPickerDialog::refill);
    connect(m_search, &QLineEdit::returnPressed, this, &CountryPickerDialog::choose);
    connect(m_list, &QListWidget::itemActivated, this, &CountryPickerDialog::choose);
    // The box starts empty and textChanged has not fired, so the first fill is made by hand.
    refill({});
    m_search->setFocus();
}

// Rebuilds the list for each change of the search text. The current row is m_selected if it is
// among the hits, otherwise the first hit, so Enter right after typing takes the top match.
void CountryPickerDialog::refill(const QString& text) {
    m_list->clear();
    for (const PhoneCountry& c : PhoneCountries::search(text)) {
        auto* item = new QListWidgetItem(countryLine(c), m_list);
        item->setData(Qt::UserRole, c.isoCode);
        if (c.isoCode == m_selected) m_list->setCurrentItem(item);
    }
    if (!m_list->currentItem() && m_list->count() > 0) m_list->setCurrentRow(0);
    if (m_list->currentItem()) m_list->scrollToItem(m_list->currentItem());
}

void CountryPickerDialog::choose() {
    // With no hits there is no current row: Enter then leaves the dialog open.
    if (!m_list->currentItem()) return;
    m_selected = m_list->currentItem()->data(Qt::UserRole).toString();
    accept();
}

bool CountryPickerDialog::eventFilter(QObject* watched, QEvent* event) {
    // Arrow keys in the search box move through the list, so the keyboard alone picks a country.
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
            // The list handles the key at once while focus stays in the search box; returning true
            // keeps the line edit from handling it too.
            QCoreApplication::sendEvent(m_list, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

PhoneInputField::PhoneInputField(const QString& label, const QString& initialCountry, const QString& initialNumber,
                                 QWidget* parent)
    : QWidget(parent),
      m_caption(new QLabel(label)),
      m_surface(new NeumorphicBox),
      m_countryButton(new QToolButton),
      m_number(new QLineEdit),
      m_error(new QLabel(errorText())) {
    const PhoneCountry* start = PhoneCountries::find(initialCountry);
    // The fallback must stay in the country table, because the result is dereferenced next.
    if (!start) start = PhoneCountries::find(QStringLiteral("PK"));
    m_country = *start;

    QString national = initialNumber.trimmed();
    // A full number overrides the preselected country. If no country matches, the preselected one
    // stays and every digit is kept as the national number.
    if (national.startsWith(QLatin1Char('+'))) {
        QString rest;
        if (const PhoneCountry* c = PhoneCountries::countryOfFullNumber(national, m_country.isoCode, &rest)) {
            m_country = *c;
            national = rest;
        }
    }
    // Stored numbers may carry separators: "300-123 4567" becomes "3001234567".
    national.remove(QRegularExpression(QStringLiteral("[^0-9]")));

    QFont bold = NeumorphicTheme::bodyMedium();
    bold.setBold(true);
    m_caption->setFont(bold);
    m_caption->setObjectName(QStringLiteral("phoneCaption"));

    m_countryButton->setObjectName(QStringLiteral("phoneCountryButton"));
    m_countryButton->setAutoRaise(true);
    m_countryButton->setCursor(Qt::PointingHandCursor);
    m_countryButton->setFocusPolicy(Qt::StrongFocus);
    connect(m_countryButton, &QToolButton::clicked, this, &PhoneInputField::openPicker);

    m_number->setObjectName(QStringLiteral("phoneNumberEdit"));
    // The surface is the frame: a frameless line edit draws no field of its own.
    m_number->setFrame(false);
    m_number->setPlaceholderText(label);
    m_number->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // Limits typing to at most 17 digits; whether the length suits the country is left to
    // checkLength().
    m_number->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,17}")), m_number));
    m_number->setAttribute(Qt::WA_MacShowFocusRect, false);
    // No palette of its own: a palette copied here would keep the light theme's text colour,
    // dark digits on the dark surface.
    m_number->setText(national);
    // textEdited, unlike textChanged, is silent when code sets the text, so only the user's typing
    // counts as interaction.
    connect(m_number, &QLineEdit::textEdited, this, [this] {
        m_interacted = true;
        userChanged(true);
    });

    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_countryButton);
    row->addWidget(m_number, 1);

    m_error->setObjectName(QStringLiteral("phoneError"));
    QPalette errorPalette = m_error->palette();
    errorPalette.setColor(QPalette::WindowText, QColor(0xD3, 0x2F, 0x2F));
    m_error->setPalette(errorPalette);
    m_error->setVisible(false);

    layOutField(this, m_caption, m_surface, inner, m_error, 0, false);

    // Giving the whole field focus puts the cursor in the number.
    setFocusProxy(m_number);
    showCountry();
}

QString PhoneInputField::nationalNumber() const {
    return m_number->text();
}

// An empty field gives an empty string, not a bare dial code. With dial code "+92" and digits
// "3001234567" the result is "+923001234567".
QString PhoneInputField::fullNumber() const {
    return nationalNumber().isEmpty() ? QString() : m_country.dialCodeText() + nationalNumber();
}

bool PhoneInputField::isValid() const {
    const PhoneLengthCheck check = PhoneCountries::checkLength(m_country, nationalNumber());
    return check == PhoneLengthCheck::fits || check == PhoneLengthCheck::empty;
}

bool PhoneInputField::validate() {
    // Set before updateError(), which shows nothing without it. It is never reset, so later edits
    // keep updating the message.
    m_interacted = true;
    updateError();
    return isValid();
}

bool PhoneInputField::errorVisible() const {
    // isVisible() would be false while the form itself is not shown; isHidden() reads the label's
    // own state.
    return !m_error->isHidden();
}

void PhoneInputField::setLabel(const QString& label) {
    m_caption->setText(label);
    m_number->setPlaceholderText(label);
}

void PhoneInputField::selectCountry(const QString& isoCode) {
    const PhoneCountry* c = PhoneCountries::find(isoCode);
    // An unknown code or the country already chosen changes nothing: no signal, and the field does
    // not count as touched.
    if (!c || c->isoCode == m_country.isoCode) return;
    m_country = *c;
    showCountry();
    m_interacted = true;
    // The dial code is part of the full number, so a new country is a new number.
    userChanged(false);
}

void PhoneInputField::openPicker() {
    CountryPickerDialog picker(m_country.isoCode, this);
    // A dialog is a window and does not inherit the direction of its parent widget, so it is
    // passed on by hand.
    picker.setLayoutDirection(layoutDirection());
    if (picker.exec() == QDialog::Accepted) selectCountry(picker.selectedIso());
}

void PhoneInputField::userChanged(bool numberEdited) {
    updateError();
    const QString national = nationalNumber();
    if (national.isEmpty()) {
        // An emptied field means "no phone": report it, or a stored number could never be removed.
        if (numberEdited) emit phoneChanged(QString(), true);
        return;
    }
    if (PhoneCountries::checkLength(m_country, national) == PhoneLengthCheck::fits)
        emit phoneChanged(fullNumber(), true);
}

void PhoneInputField::showCountry() {
    m_countryButton->setText(flagOf(m_country) + QLatin1Char(' ') + m_country.dialCodeText() + QStringLiteral(" ▾"));
    // The button has room for the flag and code only, so the name goes to the tooltip and to
    // screen readers.
    m_countryButton->setToolTip(m_country.name);
    m_countryButton->setAccessibleName(m_country.name + QLatin1Char(' ') + m_country.dialCodeText());
}

void PhoneInputField::updateError() {
    m_error->setVisible(m_interacted && !isValid());
}

void PhoneInputField::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange) {
        // Digits of a phone number read left to right in every language.
        m_number->setLayoutDirection(Qt::LeftToRight);
        // Left and right are swapped only in a right-to-left widget. The edit is now fixed left to
        // right, so the side has to be chosen from the field's own direction.
        m_number->setAlignment(layoutDirection() == Qt::RightToLeft ? Qt::AlignRight | Qt::AlignVCenter
                                                                     : Qt::AlignLeft | Qt::AlignVCenter);
    }
    QWidget::changeEvent(event);
}

}  // namespace kesto
