#include "features/contacts/screens/create_contact_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/state/cell_future.h"
#include "features/auth/data/current_company.h"
#include "core/state/guided_tour.h"
#include "core/theme/neumorphic_box.h"
#include "core/utils/app_exception.h"
#include "features/contacts/data/contacts_providers.h"
#include "features/contacts/widgets/contact_style.h"
#include "shared/widgets/save_button.h"
#include "shared/widgets/desktop_shell.h"
#include "shared/widgets/phone_input_field.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/showcase_host.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_input_field.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace kesto {

CreateContactScreen::CreateContactScreen(CellContainer& cells, QString kind, QWidget* parent)
    : QWidget(parent), m_cells(cells), m_kind(std::move(kind)) {
    setObjectName(QStringLiteral("CreateContactScreen"));
    const bool customer = m_kind != supplierKind;
    m_header = new ScreenHeader(this);
    m_header->setBackVisible(true);
    connect(m_header, &ScreenHeader::backClicked, this, [this] { m_cells.read(routerProvider)->pop(); });

    auto* form = new QWidget;
    auto* fields = new QVBoxLayout(form);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(2);
    m_name = new TextInputField({}, AppIcon::Person, form);
    m_name->setObjectName(QStringLiteral("nameField"));
    m_email = new TextInputField({}, AppIcon::Mail, form);
    m_email->setObjectName(QStringLiteral("emailField"));
    m_email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_phoneField = new PhoneInputField({}, QStringLiteral("PK"), {}, form);
    m_phoneField->setObjectName(QStringLiteral("phoneField"));
    fields->addWidget(m_name);
    fields->addWidget(m_email);
    fields->addWidget(m_phoneField);
    if (customer) {
        m_billing = new TextInputField({}, AppIcon::Location, form);
        m_billing->setObjectName(QStringLiteral("billingField"));
        m_shipping = new TextInputField({}, AppIcon::Truck, form);
        m_shipping->setObjectName(QStringLiteral("shippingField"));
        fields->addWidget(m_billing);
        fields->addWidget(m_shipping);
    }
    auto* card = new NeumorphicBox(form);
    card->setInsets(QMargins(12, 14, 12, 14));

    m_save = new SaveButton({}, contactColor(m_kind));
    m_save->setObjectName(QStringLiteral("saveContactButton"));
    m_save->setFixedWidth(260 + 2 * NeumorphicBox::shadowMargin);

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 0, 16, 24);
    column->setSpacing(8);
    column->addWidget(card);
    column->addWidget(m_save, 0, Qt::AlignHCenter);
    column->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(page);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_header);
    outer->addWidget(DesktopShell::formBody(scroll), 1);

    connect(m_phoneField, &PhoneInputField::phoneChanged, this, [this](const QString& full, bool) { m_phone = full; });
    // One press writes one contact; the form leaves only while it is still the shown page.
    m_save->setCheck([this] { return validate(); });
    m_save->setTask([this] { return save(); });
    m_save->leaveOnSuccess(m_cells.read(routerProvider).get());
    // Enter in a text field saves, as the button would.
    for (TextInputField* f : {m_name, m_email, m_billing, m_shipping})
        if (f) connect(f->lineEdit(), &QLineEdit::returnPressed, m_save, &SaveButton::press);
    connect(m_phoneField->numberEdit(), &QLineEdit::returnPressed, m_save, &SaveButton::press);
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &CreateContactScreen::retranslate);
    retranslate();
}

CreateContactScreen::~CreateContactScreen() = default;

bool CreateContactScreen::isSaving() const { return m_save->isBusy(); }

void CreateContactScreen::retranslate() {
    setLayoutDirection(textDirection());
    const bool customer = m_kind != supplierKind;
    m_header->setTitle(tx(customer ? "create_customer" : "edit_supplier"));
    m_name->setLabel(tx("name"));
    m_email->setLabel(tx("email"));
    m_phoneField->setLabel(tx("phone"));
    if (m_billing) m_billing->setLabel(tx("billing_address"));
    if (m_shipping) m_shipping->setLabel(tx("shipping_address"));
    m_save->setText(tx("save"));
}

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
    if (!email.isEmpty() && !isValidEmail(email)) {
        m_email->setError(tx("enter_valid_email"));
        ok = false;
    } else {
        m_email->setError({});
    }
    if (!m_phoneField->validate()) ok = false;
    return ok;
}

QCoro::Task<> CreateContactScreen::save() {
    // Everything the job needs is copied before the first await: the form may be gone after it.
    CellContainer* cells = &m_cells;
    const QString kind = m_kind;
    const QString name = m_name->text(), email = m_email->text(), phone = m_phone;
    const QString billing = m_billing ? m_billing->text() : QString();
    const QString shipping = m_shipping ? m_shipping->text() : QString();
    const QFuture<std::optional<Company>> companyFuture = cellFuture(*cells, currentCompanyProvider);
    const std::optional<Company> company = co_await companyFuture;
    if (!company) throw AppException(QStringLiteral("No business found. Please set up your business first."));
    auto repository = cells->read(contactsRepositoryProvider);
    // Blank fields are passed as they are: stored as empty texts, not NULL.
    if (kind == supplierKind) {
        const QFuture<void> created = repository->createSupplier(company->id(), name, email, phone);
        co_await created;
    } else {
        const QFuture<Customer> created = repository->createCustomer(
            company->id(), name,
            NewCustomerFields{.email = email, .phone = phone, .billingAddress = billing, .deliveryAddress = shipping});
        co_await created;
    }
}

void CreateContactScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_tourTried) m_name->setFocus();
    maybeStartTour();
}

void CreateContactScreen::maybeStartTour() {
    if (m_tourTried || m_kind != customerKind) return;
    m_tourTried = true;
    QTimer::singleShot(0, this, [this] { tourStepKnown(); });
}

void CreateContactScreen::tourStepKnown() {
    const AgentStep step = m_cells.read(onboardingStepProvider);
    // The guide's step is decided once the row counts are in.
    if (step == AgentStep::loading) {
        if (!m_stepWait.active())
            m_stepWait = m_cells.listen(onboardingStepProvider, this, [this](AgentStep) { tourStepKnown(); });
        return;
    }
    m_stepWait.cancel();
    if (step != AgentStep::addCustomer) return;
    auto& flag = m_cells.notifier(agentCustomerWalkthroughProvider);
    if (flag.state()) return;
    try {
        ShowcaseHost* host = ShowcaseHost::of(this);
        if (!host) throw std::runtime_error("no showcase host in this window");
        host->start({{m_name, tx("client_name_tooltip")}, {m_phoneField, tx("phone_tooltip")}, {m_save, tx("save_client_tooltip")}});
    } catch (const std::exception& e) {
        qDebug().noquote() << "[Showcase] Create contact notice: " + QString::fromUtf8(e.what());
    }
    flag.complete();
}

}  // namespace kesto
