/*
 * Builds the business form and runs the ways out of it: creating a business, logging in to the
 * cloud, restoring a backup, or being forwarded elsewhere. The constructor wires the fields and
 * hands the save button a check, a task and a done step; input() gathers the fields into one value
 * for that task. Two flags, m_creating and m_restoring, keep these ways apart, and setBusy() turns
 * them into button states. Coroutines may outlive the screen, so they hold a QPointer to it and
 * test it after an await before touching members.
 */
#include "features/onboarding/screens/onboarding_screen.h"

#include "core/database/app_database.h"
#include "core/localization/app_localization.h"
#include "core/platform/platform.h"
#include "core/routing/router_provider.h"
#include "core/services/backup_service.h"
#include "core/state/app_providers.h"
#include "core/theme/money_colors.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "core/utils/country_utils.h"
#include "features/onboarding/widgets/cloud_login_dialog.h"
#include "shared/widgets/app_logo.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/combo_field.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/logo_picker.h"
#include "shared/widgets/phone_input_field.h"
#include "shared/widgets/save_button.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_input_field.h"
#include "shared/widgets/text_label.h"

#include <QCoro/QCoroFuture>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace kesto {
namespace {

// Each item serves as both the shown text and the stored data, so the text read back from the box
// is exactly the string that was put in.
ComboField* choiceField(const QStringList& items, const QString& name) {
    auto* field = new ComboField({});
    field->setObjectName(name);
    for (const QString& item : items) field->addItem(item, item);
    return field;
}

// Centres a fixed-size widget in a row of the form.
QWidget* centred(QWidget* widget) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    // Equal stretches on both sides share the spare width, which leaves the widget in the middle
    // at its own size.
    layout->addStretch(1);
    layout->addWidget(widget);
    layout->addStretch(1);
    return row;
}

}  // namespace

// The chosen string goes unchanged into NewBusiness::businessType, so rewording an entry also
// changes what newly created businesses carry.
QStringList OnboardingScreen::businessTypes() {
    return {QStringLiteral("Retail Shop"),       QStringLiteral("Wholesale"), QStringLiteral("Service Provider"),
            QStringLiteral("Restaurant / Cafe"), QStringLiteral("Pharmacy"),  QStringLiteral("Other")};
}

// The mode is fixed for the life of the screen. The cloud and restore buttons are created only in
// the plain mode, so m_cloud and m_restore stay null when adding and need a null check wherever
// they are used. Most fields start without a label; the retranslate() call at the end fills them
// in and therefore has to come after they exist.
OnboardingScreen::OnboardingScreen(CellContainer& cells, bool isAddingBusiness, QWidget* parent)
    : FormScreen(cells, parent), m_adding(isAddingBusiness) {
    setObjectName(QStringLiteral("OnboardingScreen"));
    if (m_adding) {
        setTitle(QStringLiteral("Add Business Account"));
    } else {
        // The plain mode has no bar: the product's logo heads the page instead.
        header()->hide();
        addWidget(centred(new AppLogo(80)));
    }
    m_title = new TextLabel({}, 26, QFont::Bold);
    m_subtitle = new TextLabel({}, 15, QFont::Normal, TextLabel::Tone::Secondary);
    m_subtitle->setWordWrap(true);
    // Inset like the cards below, so a heading at the reading side lines up with them.
    for (TextLabel* text : {m_title, m_subtitle}) {
        text->setContentsMargins(NeumorphicBox::shadowMargin, 0, NeumorphicBox::shadowMargin, 0);
        addWidget(text);
    }
    m_logo = new LogoPicker(120, QStringLiteral("Logo"));
    connect(m_logo, &LogoPicker::clicked, this, &OnboardingScreen::pickLogo);
    addWidget(centred(m_logo));

    m_name = addField(new TextInputField({}, AppIcon::Storefront));
    m_name->setObjectName(QStringLiteral("businessName"));
    m_owner = addField(new TextInputField({}, AppIcon::Person));
    m_owner->setObjectName(QStringLiteral("ownerName"));
    m_type = addField(choiceField(businessTypes(), QStringLiteral("businessType")));
    // The box can show a type that nobody picked. This flag records a real choice, and until it is
    // set input() leaves the type null.
    connect(m_type, &ComboField::activated, this, [this](int) { m_typeChosen = true; });

    auto* pair = new QWidget;
    auto* halves = new QHBoxLayout(pair);
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(0);
    // Country and currency share one row in equal halves. Both get their starting value before the
    // handler below is connected, so setting the defaults does not run it.
    m_country = choiceField(CountryUtils::countryNames(), QStringLiteral("country"));
    m_country->comboBox()->setCurrentText(QStringLiteral("Pakistan"));
    m_currency = choiceField(CountryUtils::currencyCodes(), QStringLiteral("currency"));
    m_currency->comboBox()->setCurrentText(QStringLiteral("PKR"));
    halves->addWidget(m_country, 1);
    halves->addWidget(m_currency, 1);
    addField(pair);
    connect(m_country, &ComboField::activated, this, [this](int) {
        // A country brings its currency, over any chosen by hand.
        m_currency->comboBox()->setCurrentText(CountryUtils::toCurrency(m_country->currentText()));
        rebuildPhone();
    });

    m_email = addField(new TextInputField({}, AppIcon::Mail));
    m_email->setObjectName(QStringLiteral("email"));
    m_email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    // The phone field is replaced whenever the country changes, so the form holds this fixed host
    // instead and the field keeps its place between email and location.
    auto* phoneHost = new QWidget;
    m_phoneSlot = new QVBoxLayout(phoneHost);
    m_phoneSlot->setContentsMargins(0, 0, 0, 0);
    addField(phoneHost);
    // Needs both m_country, for the ISO code, and m_phoneSlot, to put the field in, so it cannot
    // move above either.
    rebuildPhone();
    m_location = addField(new TextInputField(QStringLiteral("City / Location"), AppIcon::Location));
    m_location->setObjectName(QStringLiteral("location"));

    SaveButton* create = saveButton();
    create->setObjectName(QStringLiteral("createBusiness"));
    setSaveFullWidth();
    create->setCheck([this] { return check(); });
    // The container is reached through its own pointer so that the task and the done step need not
    // go through the screen. It has to outlive the screen for that.
    CellContainer* shared = &m_cells;
    // Only the task's own copies are used after its await: the form may be gone by then.
    create->setTask([this, shared]() -> QCoro::Task<> {
        // Taken before the first suspension, while the fields surely exist. The copy lives in the
        // coroutine frame, so edits made during the creation do not reach it.
        const NewBusiness business = input();
        try {
            QCoro::Task<CreatedBusiness> creating = createBusiness(*shared, business);
            co_await creating;
        } catch (...) {
            // Whatever was thrown is turned into one readable text with a translated prefix and
            // thrown again, so the button receives a plain std::exception to report.
            throw std::runtime_error((tx("error") + QStringLiteral(": ") + failureText(std::current_exception())).toStdString());
        }
    });
    create->setDone(m_cells.read(routerProvider).get(), [shared] { shared->read(routerProvider)->go(QStringLiteral("/dashboard")); });
    // Undoes what check() set. It is connected to success and failure alike; if either were left
    // out, m_creating would stay true and the cloud and restore buttons would stay disabled.
    auto ended = [this] {
        m_creating = false;
        setBusy();
    };
    connect(create, &SaveButton::succeeded, this, ended);
    connect(create, &SaveButton::failed, this, ended);

    if (!m_adding) {
        m_cloud = new ColorButton(QStringLiteral("Already have a Business? Log In to Cloud"), moneyColors::income());
        m_cloud->setObjectName(QStringLiteral("cloudLogin"));
        connect(m_cloud, &QAbstractButton::clicked, this, &OnboardingScreen::showCloudLoginDialog);
        addBelowSave(m_cloud);
        auto* orRow = new QWidget;
        auto* orLayout = new QHBoxLayout(orRow);
        orLayout->setContentsMargins(NeumorphicBox::shadowMargin, 8, NeumorphicBox::shadowMargin, 8);
        orLayout->setSpacing(12);
        orLayout->addWidget(new Divider, 1, Qt::AlignVCenter);
        orLayout->addWidget(new TextLabel(QStringLiteral("OR RESTORE FROM FILE"), 12, QFont::Bold, TextLabel::Tone::Secondary));
        orLayout->addWidget(new Divider, 1, Qt::AlignVCenter);
        addBelowSave(orRow);
        m_restore = new ColorButton(QStringLiteral("Restore from .kesto Backup File"), NeumorphicTheme::colors().textSecondary);
        m_restore->setObjectName(QStringLiteral("restoreBackup"));
        connect(m_restore, &QAbstractButton::clicked, this, &OnboardingScreen::restoreFromBackup);
        addBelowSave(m_restore);
        // Right after the first frame this mode moves on.
        QTimer::singleShot(0, this, [this] { forward(); });
    }
    submitOnEnter(m_name->lineEdit());

    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &OnboardingScreen::retranslate);
    retranslate();
}

QComboBox* OnboardingScreen::typeBox() const { return m_type->comboBox(); }
QComboBox* OnboardingScreen::countryBox() const { return m_country->comboBox(); }
QComboBox* OnboardingScreen::currencyBox() const { return m_currency->comboBox(); }
SaveButton* OnboardingScreen::createButton() const { return saveButton(); }

// The restore button was given a fixed colour from the theme, so it has to be given the new one
// when the palette changes. The null check covers the adding mode and events that arrive before
// the button is built.
void OnboardingScreen::changeEvent(QEvent* event) {
    FormScreen::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_restore) m_restore->setColor(NeumorphicTheme::colors().textSecondary);
}

// Runs once from the constructor and again on each language change. It ends in setBusy() because
// the captions of the save and restore buttons are set there, depending on the current state.
void OnboardingScreen::retranslate() {
    // Centred, and at the reading side in right-to-left languages.
    const Qt::Alignment heading = isRTL() ? (Qt::AlignLeading | Qt::AlignVCenter) : Qt::AlignCenter;
    m_title->setAlignment(heading);
    m_subtitle->setAlignment(heading);
    m_title->setText(m_adding ? QStringLiteral("Add Another Business") : tx("setup_business"));
    m_subtitle->setText(m_adding ? QStringLiteral("Add an additional business profile to manage multiple stores.")
                                 : tx("setup_business_desc"));
    m_name->setLabel(tx("business_name"));
    m_owner->setLabel(tx("owner_name"));
    m_type->setLabel(tx("business_type"));
    m_country->setLabel(tx("country"));
    m_currency->setLabel(tx("currency"));
    m_email->setLabel(tx("email"));
    if (m_phone) m_phone->setLabel(tx("phone"));
    setBusy();
}

// On the first call m_phone is null and the delete does nothing. Later calls destroy the old field
// at once, which also takes it out of the layout, so a pointer obtained earlier from phoneField()
// is dead after a change of country.
void OnboardingScreen::rebuildPhone() {
    // Rebuilt empty for the new country; the number typed before stays until a new one comes.
    delete m_phone;
    m_phone = new PhoneInputField(tx("phone"), CountryUtils::toIsoCode(m_country->currentText()), {});
    m_phone->setObjectName(QStringLiteral("phone"));
    // The number is copied into a member because the widget is short-lived; input() reads the
    // member and not the field.
    connect(m_phone, &PhoneInputField::phoneChanged, this, [this](const QString& full, bool) { m_phoneNumber = full; });
    m_phoneSlot->addWidget(m_phone);
}

// The one place that derives button states from the two flags, to be called after either changes.
// A restore disables the save button, but a running creation does not; the cloud and restore
// buttons are disabled by both.
void OnboardingScreen::setBusy() {
    const bool busy = m_creating || m_restoring;
    saveButton()->setEnabled(!m_restoring);
    saveButton()->setText(tx("create"));
    if (m_cloud) m_cloud->setEnabled(!busy);
    if (m_restore) {
        m_restore->setEnabled(!busy);
        m_restore->setText(m_restoring ? QStringLiteral("Restoring...") : QStringLiteral("Restore from .kesto Backup File"));
    }
}

// Values are passed on as typed, without trimming. The logo path stays empty until an image has
// been picked.
NewBusiness OnboardingScreen::input() const {
    NewBusiness b;
    b.name = m_name->text();
    b.ownerName = m_owner->text();
    b.businessType = m_typeChosen ? m_type->currentText() : QString();
    b.country = m_country->currentText();
    b.currency = m_currency->currentText();
    b.email = m_email->text();
    b.phone = m_phoneNumber;
    b.location = m_location->text();
    b.logoPath = m_logoPath;
    return b;
}

// When no image comes back, the path chosen earlier is kept.
void OnboardingScreen::pickLogo() {
    if (const auto path = m_logo->pickImage(QStringLiteral("Logo"))) m_logoPath = *path;
}

// Only the name is checked, and only for emptiness: blanks pass.
bool OnboardingScreen::check() {
    // Keeps a creation from starting while a restore is working on the same database.
    if (m_restoring) return false;
    if (m_name->text().isEmpty()) {
        m_name->setError(tx("required"));
        m_name->lineEdit()->setFocus();
        return false;
    }
    m_name->setError({});
    // Set before the task starts, so the other two ways out are already closed when it runs. From
    // here on, only the button's succeeded or failed signal clears it.
    m_creating = true;
    setBusy();
    return true;
}

// Goes through the save button, so a call from code meets the same check, task and done step as a
// click.
void OnboardingScreen::createBusinessNow() { saveButton()->press(); }

// Started by a zero timer in the plain mode. One company row is enough to lead to the dashboard;
// no rows, or a read that fails and is turned into false, lead to the login.
QCoro::Task<> OnboardingScreen::forward() {
    QPointer<OnboardingScreen> self(this);
    CellContainer* cells = &m_cells;
    const std::shared_ptr<AppDatabase> db = cells->read(databaseProvider);
    // The job captures the shared pointer, so the database stays alive until the query has
    // finished, even if the screen is gone.
    QFuture<bool> hasCompany = db->run([db](Connection& c) { return Select(db->companies()).first(c).has_value(); })
                                   .onFailed([](const std::exception& e) {
                                       qDebug().noquote() << "[Onboarding] Could not read the companies: " + QString::fromUtf8(e.what());
                                       return false;
                                   });
    const bool any = co_await hasCompany;
    // This has to come before the isShowing(this) call, which would otherwise be given a destroyed
    // screen.
    if (!self) co_return;
    const auto router = cells->read(routerProvider);
    // The user may have moved on during the query; forwarding then would pull them off the page
    // they chose.
    if (!router->isShowing(this)) co_return;
    router->go(any ? QStringLiteral("/dashboard") : QStringLiteral("/desktop-login"));
}

// Returns as soon as the dialog is open, since open() does not block. The outcome arrives later
// through the restored signal, and the dialog deletes itself when it closes.
void OnboardingScreen::showCloudLoginDialog() {
    if (m_creating || m_restoring) return;
    auto* dialog = new CloudLoginDialog(m_cells, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<OnboardingScreen> self(this);
    connect(dialog, &CloudLoginDialog::restored, this, [this, self](const SyncResult& sync) {
        if (!self) return;
        // Green only when the sync went through; a failed one is shown as the failure it is.
        SnackBar::show(this, QStringLiteral("\U0001F389 Welcome back! ") + sync.message,
                       sync.success ? SnackBar::Kind::Success : SnackBar::Kind::Error);
        const auto router = m_cells.read(routerProvider);
        if (router->isShowing(this)) router->go(QStringLiteral("/dashboard"));
    });
    dialog->open();
}

void OnboardingScreen::restoreFromBackup() {
    if (m_creating || m_restoring) return;
    // A QCoro task starts at once and runs on when its Task object is dropped, so this call
    // returns at the first await.
    restoreTask();
}

// Nothing is marked busy until the user has agreed, so a refusal leaves no state to undo. After
// that, the outcomes that keep the app running clear m_restoring again if the screen still exists.
QCoro::Task<> OnboardingScreen::restoreTask() {
    QPointer<OnboardingScreen> self(this);
    QFuture<bool> asking = confirmAction(this, QStringLiteral("Restore Backup?"),
                                         QStringLiteral("Pick a .kesto backup file to restore your business data.\n\n"
                                                        "The app will close after restore \u2014 please reopen it."),
                                         QStringLiteral("Pick Backup File"), false);
    const bool yes = co_await asking;
    if (!self || !yes) co_return;
    m_restoring = true;
    setBusy();
    CellContainer* cells = &m_cells;
    try {
        // Held in the coroutine frame, because importBackup gets only a reference and the database
        // has to last through the await.
        const std::shared_ptr<AppDatabase> db = cells->read(databaseProvider);
        const bool restored = co_await BackupService::importBackup(*db);
        // A restored backup ends the process even when the screen has gone, which is why no check
        // of self comes first. A false result means nothing was restored, and the form becomes
        // usable again without a message.
        if (restored) {
            Platform::processExit().exit(0);
            co_return;
        }
        if (!self) co_return;
        m_restoring = false;
        setBusy();
    } catch (...) {
        const QString text = failureText(std::current_exception());
        if (!self) co_return;
        m_restoring = false;
        setBusy();
        SnackBar::show(this, QStringLiteral("Restore failed: ") + text, SnackBar::Kind::Error);
    }
}

}  // namespace kesto
