#include "features/onboarding/screens/onboarding_screen.h"

#include "core/database/app_database.h"
#include "core/localization/app_localization.h"
#include "core/platform/platform.h"
#include "core/routing/app_routes.h"
#include "core/services/backup_service.h"
#include "core/state/app_providers.h"
#include "core/theme/money_colors.h"
#include "core/theme/neumorphic_box.h"
#include "core/utils/app_exception.h"
#include "core/utils/country_utils.h"
#include "features/onboarding/widgets/cloud_login_dialog.h"
#include "shared/widgets/app_icons.h"
#include "shared/widgets/app_logo.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/phone_input_field.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_input_field.h"
#include "shared/widgets/text_label.h"

#include <QCoro/QCoroFuture>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace kesto {
namespace {

constexpr int formWidth = 680;

// The logo circle: the picked image cropped to cover, else an add-photo mark over "Logo".
class LogoCircle : public QWidget {
public:
    explicit LogoCircle(std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap)) {
        setFixedSize(120, 120);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setObjectName(QStringLiteral("logoPicker"));
    }
    void setImage(const QString& path) {
        m_image = QPixmap(path);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        QPainterPath circle;
        circle.addEllipse(r);
        if (!m_image.isNull()) {
            p.setClipPath(circle);
            const QPixmap cover = m_image.scaled(r.size().toSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            p.drawPixmap(r.topLeft(), cover,
                         QRectF((cover.width() - r.width()) / 2, (cover.height() - r.height()) / 2, r.width(), r.height()));
            return;
        }
        QColor fill = moneyColors::brand();
        fill.setAlphaF(NeumorphicTheme::isDark() ? 0.22f : 0.10f);
        p.fillPath(circle, fill);
        QPen ring(moneyColors::brand(), hasFocus() ? 2.5 : 1.5);
        p.setPen(ring);
        p.drawEllipse(r);
        paintAppIcon(p, AppIcon::AddCircle, QRectF(r.center().x() - 16, r.center().y() - 26, 32, 32), moneyColors::brand(), 2.0);
        QFont f = font();
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.setPen(moneyColors::brand());
        p.drawText(QRectF(r.left(), r.center().y() + 10, r.width(), 20), Qt::AlignCenter, QStringLiteral("Logo"));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (rect().contains(e->position().toPoint())) m_onTap();
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)
            m_onTap();
        else
            QWidget::keyPressEvent(e);
    }

private:
    std::function<void()> m_onTap;
    QPixmap m_image;
};

// A choice list with a small down arrow at its end side, drawn in the text colour.
class ChoiceBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent* event) override {
        QComboBox::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const qreal ax = rtl ? 18 : width() - 18, ay = height() / 2.0;
        QPainterPath arrow;
        arrow.moveTo(ax - 5, ay - 2.5);
        arrow.lineTo(ax + 5, ay - 2.5);
        arrow.lineTo(ax, ay + 3.5);
        arrow.closeSubpath();
        p.fillPath(arrow, NeumorphicTheme::colors().textSecondary);
    }
};

QComboBox* choiceBox(const QStringList& items, const QString& name, QWidget* parent) {
    auto* box = new ChoiceBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    box->setMinimumHeight(40);
    return box;
}

// A caption above a choice box, laid out like the text fields' captions.
QWidget* labelled(TextLabel* caption, QComboBox* box, QWidget* parent) {
    auto* host = new QWidget(parent);
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(NeumorphicBox::shadowMargin, 0, NeumorphicBox::shadowMargin, 8);
    column->setSpacing(6);
    auto* captionRow = new QHBoxLayout;
    captionRow->setContentsMargins(8, 0, 0, 0);
    captionRow->addWidget(caption, 1);
    column->addLayout(captionRow);
    column->addWidget(box);
    return host;
}

}  // namespace

QStringList OnboardingScreen::businessTypes() {
    return {QStringLiteral("Retail Shop"),       QStringLiteral("Wholesale"), QStringLiteral("Service Provider"),
            QStringLiteral("Restaurant / Cafe"), QStringLiteral("Pharmacy"),  QStringLiteral("Other")};
}

OnboardingScreen::OnboardingScreen(CellContainer& cells, bool isAddingBusiness, QWidget* parent)
    : QWidget(parent), m_cells(cells), m_adding(isAddingBusiness) {
    setObjectName(QStringLiteral("OnboardingScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    if (m_adding) {
        auto* header = new ScreenHeader(this);
        header->setTitle(QStringLiteral("Add Business Account"));
        header->setBackVisible(true);
        connect(header, &ScreenHeader::backClicked, this, [this] {
            auto router = m_cells.read(routerProvider);
            if (router->canPop()) router->pop();
        });
        outer->addWidget(header);
    }
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* host = new QWidget(scroll);
    auto* centred = new QHBoxLayout(host);
    centred->setContentsMargins(24, 16, 24, 32);
    auto* form = new QWidget(host);
    form->setMaximumWidth(formWidth);
    centred->addWidget(form);
    scroll->setWidget(host);
    outer->addWidget(scroll, 1);

    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (!m_adding) column->addWidget(new AppLogo(80, form), 0, Qt::AlignHCenter);
    m_title = new TextLabel({}, 26, QFont::Bold, TextLabel::Tone::Primary, form);
    m_title->setAlignment(Qt::AlignCenter);
    m_subtitle = new TextLabel({}, 15, QFont::Normal, TextLabel::Tone::Secondary, form);
    m_subtitle->setAlignment(Qt::AlignCenter);
    m_subtitle->setWordWrap(true);
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    column->addSpacing(12);
    auto* logo = new LogoCircle([this] { pickLogo(); }, form);
    m_logo = logo;
    column->addWidget(logo, 0, Qt::AlignHCenter);
    column->addSpacing(12);

    m_name = new TextInputField({}, AppIcon::Storefront, form);
    m_name->setObjectName(QStringLiteral("businessName"));
    column->addWidget(m_name);
    m_owner = new TextInputField({}, AppIcon::Person, form);
    m_owner->setObjectName(QStringLiteral("ownerName"));
    column->addWidget(m_owner);

    m_typeLabel = new TextLabel({}, 14, QFont::Bold, TextLabel::Tone::Primary, form);
    m_type = choiceBox(businessTypes(), QStringLiteral("businessType"), form);
    connect(m_type, &QComboBox::activated, this, [this](int) { m_typeChosen = true; });
    column->addWidget(labelled(m_typeLabel, m_type, form));

    auto* pair = new QHBoxLayout;
    pair->setSpacing(0);
    m_countryLabel = new TextLabel({}, 14, QFont::Bold, TextLabel::Tone::Primary, form);
    m_country = choiceBox(CountryUtils::countryNames(), QStringLiteral("country"), form);
    m_country->setCurrentText(QStringLiteral("Pakistan"));
    m_currencyLabel = new TextLabel({}, 14, QFont::Bold, TextLabel::Tone::Primary, form);
    m_currency = choiceBox(CountryUtils::currencyCodes(), QStringLiteral("currency"), form);
    m_currency->setCurrentText(QStringLiteral("PKR"));
    pair->addWidget(labelled(m_countryLabel, m_country, form), 1);
    pair->addWidget(labelled(m_currencyLabel, m_currency, form), 1);
    column->addLayout(pair);
    connect(m_country, &QComboBox::activated, this, [this](int) {
        // A country brings its currency, over any chosen by hand.
        m_currency->setCurrentText(CountryUtils::toCurrency(m_country->currentText()));
        rebuildPhone();
    });

    m_email = new TextInputField({}, AppIcon::Mail, form);
    m_email->setObjectName(QStringLiteral("email"));
    m_email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    column->addWidget(m_email);
    m_phoneSlot = new QVBoxLayout;
    m_phoneSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_phoneSlot);
    rebuildPhone();
    m_location = new TextInputField(QStringLiteral("City / Location"), AppIcon::Location, form);
    m_location->setObjectName(QStringLiteral("location"));
    column->addWidget(m_location);
    column->addSpacing(12);

    m_create = new ColorButton({}, moneyColors::brand(), form);
    m_create->setObjectName(QStringLiteral("createBusiness"));
    connect(m_create, &QAbstractButton::clicked, this, &OnboardingScreen::createBusinessNow);
    column->addWidget(m_create);

    if (!m_adding) {
        column->addSpacing(8);
        m_cloud = new ColorButton(QStringLiteral("Already have a Business? Log In to Cloud"), moneyColors::income(), form);
        m_cloud->setObjectName(QStringLiteral("cloudLogin"));
        connect(m_cloud, &QAbstractButton::clicked, this, &OnboardingScreen::showCloudLoginDialog);
        column->addWidget(m_cloud);
        auto* orLine = new TextLabel(QStringLiteral("OR RESTORE FROM FILE"), 12, QFont::Bold, TextLabel::Tone::Secondary, form);
        orLine->setAlignment(Qt::AlignCenter);
        column->addSpacing(8);
        column->addWidget(orLine);
        column->addSpacing(8);
        m_restore = new ColorButton(QStringLiteral("Restore from .kesto Backup File"), NeumorphicTheme::colors().textSecondary, form);
        m_restore->setObjectName(QStringLiteral("restoreBackup"));
        connect(m_restore, &QAbstractButton::clicked, this, &OnboardingScreen::restoreFromBackup);
        column->addWidget(m_restore);
        // Right after the first frame this mode moves on.
        QTimer::singleShot(0, this, [this] { forward(); });
    }
    column->addStretch(1);

    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &OnboardingScreen::retranslate);
    retranslate();
    restyleChoices();
}

void OnboardingScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

void OnboardingScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::PaletteChange) return;
    if (m_restore) m_restore->setColor(NeumorphicTheme::colors().textSecondary);
    restyleChoices();
}

// The choice lists sit on the same pressed surface tone as the text fields.
void OnboardingScreen::restyleChoices() {
    const NeumorphicPalette& c = NeumorphicTheme::colors();
    const QColor surface = NeumorphicTheme::isDark() ? c.background.lighter(118) : c.background.darker(104);
    const QString sheet = QStringLiteral("QComboBox { background: %1; color: %2; border: none; border-radius: 14px; padding: 8px 14px;"
                                         " font-size: 14px; }"
                                         "QComboBox::drop-down { border: none; width: 28px; }"
                                         "QComboBox QAbstractItemView { background: %3; color: %2; selection-background-color: %4;"
                                         " selection-color: white; }")
                              .arg(surface.name(), c.textPrimary.name(), c.background.name(), moneyColors::brand().name());
    for (QComboBox* box : {m_type, m_country, m_currency}) box->setStyleSheet(sheet);
}

void OnboardingScreen::keyPressEvent(QKeyEvent* event) {
    const bool back = event->key() == Qt::Key_Escape || (event->key() == Qt::Key_Left && event->modifiers() & Qt::AltModifier);
    if (m_adding && back) {
        auto router = m_cells.read(routerProvider);
        if (router->canPop()) router->pop();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OnboardingScreen::retranslate() {
    const Qt::LayoutDirection direction = textDirection();
    setLayoutDirection(direction);
    m_title->setText(m_adding ? QStringLiteral("Add Another Business") : tx("setup_business"));
    m_subtitle->setText(m_adding ? QStringLiteral("Add an additional business profile to manage multiple stores.")
                                 : tx("setup_business_desc"));
    m_name->setLabel(tx("business_name"));
    m_owner->setLabel(tx("owner_name"));
    m_typeLabel->setText(tx("business_type"));
    m_countryLabel->setText(tx("country"));
    m_currencyLabel->setText(tx("currency"));
    m_email->setLabel(tx("email"));
    if (m_phone) m_phone->setLabel(tx("phone"));
    for (TextInputField* f : {m_name, m_owner, m_email, m_location}) f->lineEdit()->setLayoutDirection(direction);
    setBusy();
}

void OnboardingScreen::rebuildPhone() {
    // Rebuilt empty for the new country; the number typed before stays until a new one comes.
    delete m_phone;
    m_phone = new PhoneInputField(tx("phone"), CountryUtils::toIsoCode(m_country->currentText()), {}, this);
    m_phone->setObjectName(QStringLiteral("phone"));
    connect(m_phone, &PhoneInputField::phoneChanged, this, [this](const QString& full, bool) { m_phoneNumber = full; });
    m_phoneSlot->addWidget(m_phone);
}

void OnboardingScreen::setBusy() {
    const bool busy = m_creating || m_restoring;
    m_create->setEnabled(!busy);
    m_create->setText(m_creating ? tx("create") + QStringLiteral("\u2026") : tx("create"));
    if (m_cloud) m_cloud->setEnabled(!busy);
    if (m_restore) {
        m_restore->setEnabled(!busy);
        m_restore->setText(m_restoring ? QStringLiteral("Restoring...") : QStringLiteral("Restore from .kesto Backup File"));
    }
}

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

void OnboardingScreen::pickLogo() {
    const std::optional<QString> path = Platform::fileDialogs().pickImage(QStringLiteral("Logo"));
    if (!path) return;
    m_logoPath = *path;
    static_cast<LogoCircle*>(m_logo)->setImage(*path);
}

void OnboardingScreen::createBusinessNow() {
    if (m_creating || m_restoring) return;
    createTask();
}

QCoro::Task<> OnboardingScreen::createTask() {
    QPointer<OnboardingScreen> self(this);
    // Only the name is checked, and only for emptiness: blanks pass.
    if (m_name->text().isEmpty()) {
        m_name->setError(tx("required"));
        m_name->setFocus();
        co_return;
    }
    m_name->setError({});
    m_creating = true;
    setBusy();
    CellContainer* cells = &m_cells;
    try {
        // Named first: a temporary inside the awaited expression must not span the suspension.
        QCoro::Task<CreatedBusiness> creating = createBusiness(*cells, input());
        co_await creating;
        if (!self) co_return;
        m_creating = false;
        setBusy();
        const auto router = cells->read(routerProvider);
        if (router->isShowing(this)) router->go(QStringLiteral("/dashboard"));
        co_return;
    } catch (...) {
        const QString text = failureText(std::current_exception());
        if (!self) co_return;
        SnackBar::show(this, tx("error") + QStringLiteral(": ") + text, SnackBar::Kind::Error);
    }
    if (!self) co_return;
    m_creating = false;
    setBusy();
}

QCoro::Task<> OnboardingScreen::forward() {
    QPointer<OnboardingScreen> self(this);
    CellContainer* cells = &m_cells;
    const std::shared_ptr<AppDatabase> db = cells->read(databaseProvider);
    QFuture<bool> hasCompany = db->run([db](Connection& c) { return Select(db->companies()).first(c).has_value(); })
                                   .onFailed([](const std::exception& e) {
                                       qDebug().noquote() << "[Onboarding] Could not read the companies: " + QString::fromUtf8(e.what());
                                       return false;
                                   });
    const bool any = co_await hasCompany;
    if (!self) co_return;
    const auto router = cells->read(routerProvider);
    if (!router->isShowing(this)) co_return;
    router->go(any ? QStringLiteral("/dashboard") : QStringLiteral("/desktop-login"));
}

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
    restoreTask();
}

QCoro::Task<> OnboardingScreen::restoreTask() {
    QPointer<OnboardingScreen> self(this);
    QMessageBox ask(this);
    ask.setWindowTitle(QStringLiteral("Restore Backup?"));
    ask.setText(QStringLiteral("Restore Backup?"));
    ask.setInformativeText(QStringLiteral("Pick a .kesto backup file to restore your business data.\n\n"
                                          "The app will close after restore \u2014 please reopen it."));
    ask.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton* pick = ask.addButton(QStringLiteral("Pick Backup File"), QMessageBox::AcceptRole);
    ask.exec();
    if (!self || ask.clickedButton() != pick) co_return;
    m_restoring = true;
    setBusy();
    CellContainer* cells = &m_cells;
    try {
        const std::shared_ptr<AppDatabase> db = cells->read(databaseProvider);
        const bool restored = co_await BackupService::importBackup(*db);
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
