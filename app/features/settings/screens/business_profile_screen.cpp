/*
 * Builds the profile form, fills it from the current company and writes it back through
 * CompanyProfileRepository. Text fields hold their own values until save() reads them, while
 * country, currency, phone and logo are mirrored in members that picks and edits update. The
 * constructor lays out the fields and subscribes to currentCompanyProvider; the first company that
 * arrives goes to initFields(), which also creates the phone field and enables saving. The header
 * check and the save button share one path: both lead to the save button's check, then to save().
 * A successful save invalidates the provider so its other readers get the new profile.
 */
#include "features/settings/screens/business_profile_screen.h"

#include "core/database/app_database.h"
#include "core/localization/app_localization.h"
#include "core/platform/platform.h"
#include "core/routing/router_provider.h"
#include "core/state/app_providers.h"
#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "core/utils/country_utils.h"
#include "features/settings/data/company_profile.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/combo_field.h"
#include "shared/widgets/company_state.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/logo_picker.h"
#include "shared/widgets/phone_input_field.h"
#include "shared/widgets/save_button.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_input_field.h"

#include <QCoro/QCoroFuture>
#include <stdexcept>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kesto {

BusinessProfileScreen::BusinessProfileScreen(CellContainer& cells, QWidget* parent) : FormScreen(cells, parent) {
    setObjectName(QStringLiteral("BusinessProfileScreen"));
    m_check = new IconButton(AppIcon::Check);
    m_check->setObjectName(QStringLiteral("profileCheckButton"));
    // Stays disabled until initFields() has run, as a press before that would store empty fields
    // over the real profile.
    m_check->setEnabled(false);
    header()->addAction(m_check);

    m_logo = new LogoPicker(100);
    auto* logoRow = new QWidget;
    auto* logoLayout = new QHBoxLayout(logoRow);
    logoLayout->setContentsMargins(0, 8, 0, 8);
    logoLayout->addStretch(1);
    logoLayout->addWidget(m_logo);
    logoLayout->addStretch(1);
    addToCard(logoRow);
    connect(m_logo, &LogoPicker::clicked, this, &BusinessProfileScreen::pickLogo);

    m_name = addField(new TextInputField({}, AppIcon::Storefront));
    m_name->setObjectName(QStringLiteral("businessNameField"));
    m_owner = addField(new TextInputField({}, AppIcon::Person));
    m_owner->setObjectName(QStringLiteral("ownerNameField"));
    m_type = addField(new TextInputField({}, AppIcon::Category));
    m_type->setObjectName(QStringLiteral("businessTypeField"));
    auto* pair = new QWidget;
    auto* pairRow = new QHBoxLayout(pair);
    pairRow->setContentsMargins(0, 0, 0, 0);
    pairRow->setSpacing(12);
    m_country = new ComboField({});
    m_country->setObjectName(QStringLiteral("countryField"));
    m_currency = new ComboField({});
    m_currency->setObjectName(QStringLiteral("currencyField"));
    pairRow->addWidget(m_country, 1);
    pairRow->addWidget(m_currency, 1);
    addToCard(pair);
    // First filled with the defaults from the header, since no company is known yet. initFields()
    // calls setChoices() again with the company's own country and currency.
    m_country->setChoices(CompanyProfileRepository::countries(), m_storedCountry);
    m_currency->setChoices(CompanyProfileRepository::profileCurrencies(), m_storedCurrency);
    // The member, not the combo, is what save() writes. It changes only here and in initFields(),
    // so an untouched combo saves the stored text exactly as it was loaded.
    connect(m_country, &ComboField::activated, this, [this](int) { m_storedCountry = m_country->currentData().toString(); });
    connect(m_currency, &ComboField::activated, this,
            [this](int) { m_storedCurrency = m_currency->currentData().toString(); });

    m_email = addField(new TextInputField({}, AppIcon::Mail));
    m_email->setObjectName(QStringLiteral("emailField"));
    // Holds the place between e-mail and address. The phone field needs the company's number and
    // country when it is constructed, so initFields() adds it to this slot later.
    m_phoneSlot = new QWidget;
    auto* phoneLayout = new QVBoxLayout(m_phoneSlot);
    phoneLayout->setContentsMargins(0, 0, 0, 0);
    addToCard(m_phoneSlot);
    m_location = addField(new TextInputField({}, AppIcon::Location));
    m_location->setObjectName(QStringLiteral("addressField"));
    m_footer = addField(new TextInputField({}, AppIcon::Document));
    m_footer->setObjectName(QStringLiteral("footerNoteField"));

    saveButton()->setEnabled(false);
    // m_phone is null until the company is loaded, so the check must test it before calling
    // validate().
    saveButton()->setCheck([this] { return !m_phone || m_phone->validate(); });
    saveButton()->setTask([this]() -> QCoro::Task<> { return save(); });
    // The screen stays open after a save.
    saveButton()->setDone(m_cells.read(routerProvider).get(),
                          [this] { SnackBar::show(this, tx("profile_updated"), SnackBar::Kind::Success); });
    // The check only presses the save button, so validation, the task and the success message
    // exist once. save() disables the check, and the two signals below enable it again on either
    // outcome.
    connect(m_check, &IconButton::clicked, saveButton(), &SaveButton::press);
    connect(saveButton(), &SaveButton::succeeded, this, [this] { m_check->setEnabled(true); });
    connect(saveButton(), &SaveButton::failed, this, [this] { m_check->setEnabled(true); });

    m_companySub = m_cells.listen(
        currentCompanyProvider, this,
        [this](const AsyncValue<std::optional<Company>>& value) {
            // Once filled, the form stays in place: a re-read after the save keeps the edits.
            if (m_loaded) return;
            // showCompanyState() yields a company only when there is one to edit. Without one the
            // form stays unfilled, m_loaded stays false, and the next value is tried again.
            if (const auto company = showCompanyState(pageView(), value)) initFields(*company);
        },
        true);
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &BusinessProfileScreen::retranslate);
    retranslate();
}

void BusinessProfileScreen::initFields(const Company& company) {
    // A second run would overwrite the user's edits and put another phone field into the slot.
    if (m_loaded) return;
    m_name->setText(company.name());
    // The optional columns show as empty text when absent. save() hands back whatever the field
    // holds, so an absent owner name goes to the repository as an empty string.
    m_owner->setText(company.ownerName().value_or(QString()));
    m_type->setText(company.businessType().value_or(QString()));
    m_email->setText(company.email().value_or(QString()));
    m_location->setText(company.location().value_or(QString()));
    m_footer->setText(company.invoiceFooterNote().value_or(QString()));
    // Set from the stored number, not from the phone field, so a number the user never touches is
    // saved character for character as it was.
    m_phoneValue = company.phone().value_or(QString());
    m_logoPath = company.logoPath();
    m_logo->setImagePath(m_logoPath.value_or(QString()));
    m_storedCountry = company.country();
    m_storedCurrency = company.baseCurrency();
    m_country->setChoices(CompanyProfileRepository::countries(), m_storedCountry);
    m_currency->setChoices(CompanyProfileRepository::profileCurrencies(), m_storedCurrency);
    // The phone field starts from the stored number and the stored country's dialling code.
    m_phone = new PhoneInputField(tx("phone"), CountryUtils::toIsoCode(m_storedCountry), m_phoneValue);
    m_phone->setObjectName(QStringLiteral("phoneField"));
    m_phoneSlot->layout()->addWidget(m_phone);
    // textEdited fires for typing but not for setText(), so filling the field by code cannot
    // replace m_phoneValue with a reformatted number.
    connect(m_phone->numberEdit(), &QLineEdit::textEdited, this, [this] { m_phoneValue = m_phone->fullNumber(); });
    m_loaded = true;
    saveButton()->setEnabled(true);
    m_check->setEnabled(true);
}

QCoro::Task<> BusinessProfileScreen::save() {
    // Disabled before the first suspension, so the check cannot be pressed again while the write
    // is running.
    m_check->setEnabled(false);
    // The form is copied before the first co_await, so edits made while the write runs are not
    // part of this save. After that point the coroutine uses its own locals and no member.
    CompanyProfile profile;
    profile.name = m_name->text();
    profile.ownerName = m_owner->text();
    profile.businessType = m_type->text();
    profile.country = m_storedCountry;
    profile.email = m_email->text();
    profile.phone = m_phoneValue;
    profile.location = m_location->text();
    profile.baseCurrency = m_storedCurrency;
    profile.logoPath = m_logoPath;
    profile.invoiceFooterNote = m_footer->text();
    CellContainer& cells = m_cells;
    const auto db = cells.read(databaseProvider);
    try {
        // The company is read again to get the id for the write. A failure of this read is
        // reported in the same way as a failed write, since both awaits are inside the try.
        QFuture<Company> reading = currentCompanyFuture(cells);
            const Company company = co_await reading;
        QFuture<void> writing = CompanyProfileRepository::saveProfile(*db, company.id(), profile);
        co_await writing;
    } catch (...) {
        // Any exception becomes a runtime_error whose text is the translated word for error, a
        // colon and the failure's own text. Rethrowing makes the task fail and skips the
        // invalidation below.
        throw std::runtime_error((tx("error") + QStringLiteral(": ") + failureText(std::current_exception())).toStdString());
    }
    // Reached only after the write has finished; invalidating earlier could let readers fetch the
    // old row again. This page hears the new value too, but m_loaded makes it ignore it.
    cells.invalidate(currentCompanyProvider);
}

void BusinessProfileScreen::pickLogo() {
    // When pickImage() returns nothing, the former path stays. A picked path is only remembered
    // here and reaches the database with the next save.
    if (const auto picked = m_logo->pickImage(tx("business_profile"))) m_logoPath = *picked;
}

// Runs once at the end of the constructor and again on each language change. It sets captions
// only, so typed text survives a change of language.
void BusinessProfileScreen::retranslate() {
    setTitle(tx("business_profile"));
    m_name->setLabel(tx("business_name"));
    m_owner->setLabel(tx("owner_name"));
    m_type->setLabel(tx("business_type"));
    m_country->setLabel(tx("country"));
    m_currency->setLabel(tx("currency"));
    m_email->setLabel(tx("email"));
    m_location->setLabel(tx("address"));
    m_footer->setLabel(tx("invoice_footer_note"));
    // Null when the language changes before the company has loaded. initFields() then creates the
    // field with the caption of the language in force at that time.
    if (m_phone) m_phone->setLabel(tx("phone"));
    // Must follow the setLabel() calls, because each placeholder is copied from the field's
    // current label.
    for (TextInputField* f : {m_name, m_owner, m_type, m_email, m_location, m_footer})
        f->lineEdit()->setPlaceholderText(f->label());
}

}  // namespace kesto
