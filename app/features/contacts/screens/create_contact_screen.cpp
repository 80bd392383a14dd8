/*
 * Builds the form for a new contact, checks it and writes it to the current company. The save
 * button is given validate() as its check and save() as its task, and Enter in a field goes the
 * same way. The kind decides whether the address fields and the guided tour exist and which
 * repository call is made. save() is a coroutine that works on copies of the inputs, because it
 * may outlive the form.
 */
#include "features/contacts/screens/create_contact_screen.h"

#include "core/localization/app_localization.h"
#include "core/state/cell_future.h"
#include "features/auth/data/current_company.h"
#include "core/utils/app_exception.h"
#include "features/contacts/data/contacts_providers.h"
#include "features/contacts/widgets/contact_style.h"
#include "shared/widgets/phone_input_field.h"
#include "shared/widgets/text_input_field.h"

#include <QCoro/QCoroFuture>
#include <QLineEdit>

namespace kesto {

CreateContactScreen::CreateContactScreen(CellContainer& cells, QString kind, QWidget* parent)
    : FormScreen(cells, parent), m_kind(std::move(kind)) {
    setObjectName(QStringLiteral("CreateContactScreen"));
    // Anything other than the supplier kind is treated as a customer, here and in the title and in
    // save().
    const bool customer = m_kind != supplierKind;
    m_name = addField(new TextInputField({}, AppIcon::Person));
    m_name->setObjectName(QStringLiteral("nameField"));
    m_email = addField(new TextInputField({}, AppIcon::Mail));
    m_email->setObjectName(QStringLiteral("emailField"));
    m_email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_phoneField = addField(new PhoneInputField({}, QStringLiteral("PK"), {}));
    m_phoneField->setObjectName(QStringLiteral("phoneField"));
    // For a supplier both address pointers stay null, so every later use has to test them.
    if (customer) {
        m_billing = addField(new TextInputField({}, AppIcon::Location));
        m_billing->setObjectName(QStringLiteral("billingField"));
        m_shipping = addField(new TextInputField({}, AppIcon::Truck));
        m_shipping->setObjectName(QStringLiteral("shippingField"));
    }
    saveButton()->setObjectName(QStringLiteral("saveContactButton"));
    saveButton()->setColor(contactColor(m_kind));

    // Keeps the complete number for save(). The validity flag is ignored here because validate()
    // asks the field itself.
    connect(m_phoneField, &PhoneInputField::phoneChanged, this, [this](const QString& full, bool) { m_phone = full; });
    // One press writes one contact; the form leaves only while it is still the shown page.
    saveButton()->setCheck([this] { return validate(); });
    saveButton()->setTask([this] { return save(); });
    // Enter in a text field saves, as the button would.
    for (TextInputField* f : {m_name, m_email, m_billing, m_shipping})
        if (f) submitOnEnter(f->lineEdit());
    submitOnEnter(m_phoneField->numberEdit());
    setFirstField(m_name);
    if (customer)
        setGuideTour(AgentStep::addCustomer, agentCustomerWalkthroughProvider, QStringLiteral("Create contact"),
                     {{m_name, QStringLiteral("client_name_tooltip")},
                      {m_phoneField, QStringLiteral("phone_tooltip")},
                      {saveButton(), QStringLiteral("save_client_tooltip")}});
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &CreateContactScreen::retranslate);
    // The fields were created without labels; this call gives them their first ones.
    retranslate();
}

bool CreateContactScreen::isSaving() const { return saveButton()->isBusy(); }

void CreateContactScreen::retranslate() {
    setTitle(tx(m_kind != supplierKind ? "create_customer" : "edit_supplier"));
    m_name->setLabel(tx("name"));
    m_email->setLabel(tx("email"));
    m_phoneField->setLabel(tx("phone"));
    if (m_billing) m_billing->setLabel(tx("billing_address"));
    if (m_shipping) m_shipping->setLabel(tx("shipping_address"));
}

// Checks every field instead of stopping at the first failure, so one press of Save marks all the
// wrong ones. A field that passes has its earlier error cleared.
bool CreateContactScreen::validate() {
    bool ok = true;
    // Only the empty name is refused; blanks are a name as typed.
    if (m_name->text().isEmpty()) {
        m_name->setError(tx("enter_name"));
        ok = false;
    } else {
        m_name->setError({});
    }
    const QString email = m_email->text();
    // The e-mail is optional: an empty one passes, and only a typed one must be well formed.
    if (!email.isEmpty() && !isValidEmail(email)) {
        m_email->setError(tx("enter_valid_email"));
        ok = false;
    } else {
        m_email->setError({});
    }
    // Called even when an earlier field has failed, so that the phone field is checked on the same
    // press.
    if (!m_phoneField->validate()) ok = false;
    return ok;
}

QCoro::Task<> CreateContactScreen::save() {
    // Everything the job needs is copied before the first await: the form may be gone after it.
    CellContainer* cells = &m_cells;
    const QString kind = m_kind;
    const QString name = m_name->text(), email = m_email->text(), phone = m_phone;
    // A supplier has no address fields; the empty texts used instead are not passed on in its
    // branch.
    const QString billing = m_billing ? m_billing->text() : QString();
    const QString shipping = m_shipping ? m_shipping->text() : QString();
    const QFuture<std::optional<Company>> companyFuture = cellFuture(*cells, currentCompanyProvider);
    const std::optional<Company> company = co_await companyFuture;
    // The exception ends the task before anything is written and reaches whoever awaits it.
    if (!company) throw AppException(QStringLiteral("No business found. Please set up your business first."));
    auto repository = cells->read(contactsRepositoryProvider);
    // Blank fields are passed as they are: stored as empty texts, not NULL.
    if (kind == supplierKind) {
        const QFuture<void> created = repository->createSupplier(company->id(), name, email, phone);
        // Awaiting the write keeps the task running until it has finished and lets a failure come
        // out of the task.
        co_await created;
    } else {
        const QFuture<Customer> created = repository->createCustomer(
            company->id(), name,
            NewCustomerFields{.email = email, .phone = phone, .billingAddress = billing, .deliveryAddress = shipping});
        // The created customer is not used; the await is for completion and errors only.
        co_await created;
    }
}

}  // namespace kesto
