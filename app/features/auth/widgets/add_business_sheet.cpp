/*
 * Registers a further business under an owner e-mail that is already known and keeps it as a saved
 * account. showFor() settles that e-mail before anything is built, so an open form holds a fixed
 * one and asks only for name, type and password. submit() then runs one chain in order: register,
 * read the company id, sync, save the profile, reload the shared cells, go to the dashboard. Both
 * are coroutines that can outlast the widgets, so they watch them through QPointer.
 */
#include "features/auth/widgets/add_business_sheet.h"

#include "core/database/app_database.h"
#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/services/cloud_sync_provider.h"
#include "core/services/cloud_sync_service.h"
#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "features/auth/data/account_providers.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/combo_field.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_input_field.h"
#include "shared/widgets/text_label.h"

#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kesto {

namespace {

TextLabel* caption(const QString& text) {
    auto* label = new TextLabel(text, 13, QFont::DemiBold);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    label->setWordWrap(true);
    return label;
}

// Folds two cases into nullopt, a cell without a value and a value that holds no company, so
// callers need a single test. It doesn't wait for a load to finish.
std::optional<Company> currentCompany(CellContainer& cells) {
    const AsyncValue<std::optional<Company>> value = cells.read(currentCompanyProvider);
    return value.hasValue() ? value.value() : std::nullopt;
}

}  // namespace

// Each string is both the label in the combo box and the value registered and saved as the
// business type, so rewording one changes the data of businesses added from then on. The form
// preselects index 0, "Retail Shop".
const QStringList& AddBusinessSheet::businessTypes() {
    static const QStringList types = {"Retail Shop",      "Wholesale & Distribution", "Services & Consulting",
                                      "Pharmacy & Medical", "Restaurant & Cafe",      "Electronics & Mobile",
                                      "Grocery Mart",     "Fashion & Clothing",       "General Store"};
    return types;
}

// Tries two sources in turn: the e-mail kept by the sync service, then the one of the current
// company. A store that throws counts as empty, so the second still gets its turn. A text without
// an @, such as "owner", is refused.
QCoro::Task<AddBusinessSheet*> AddBusinessSheet::showFor(QPointer<QWidget> anchor, CellContainer& cells) {
    const auto service = cells.read(cloudSyncServiceProvider);
    QString email;
    try {
        QFuture<std::optional<QString>> stored = service->getEmail();
        const std::optional<QString> got = co_await stored;
        email = got.value_or(QString());
    } catch (...) {
        email.clear();
    }
    if (email.isEmpty()) {
        const std::optional<Company> company = currentCompany(cells);
        email = company ? company->email().value_or(QString()) : QString();
    }
    // Tested after the wait, during which the widget may have been destroyed; the warning and the
    // sheet below both need it.
    if (!anchor) co_return nullptr;
    if (email.isEmpty() || !email.contains(QLatin1Char('@'))) {
        SnackBar::show(anchor, QStringLiteral("Please enable cloud sync on your primary shop first in Settings → Cloud Sync."),
                       SnackBar::Kind::Warning, 4000);
        co_return nullptr;
    }
    // The form is made without a parent and handed straight to the sheet. submit() later closes
    // that sheet through m_sheet.
    auto* form = new AddBusinessSheet(cells, anchor, email);
    form->m_sheet = BottomSheet::open(anchor, form, 600);
    co_return form;
}

AddBusinessSheet::AddBusinessSheet(CellContainer& cells, QPointer<QWidget> anchor, QString ownerEmail)
    : QWidget(nullptr), m_cells(cells), m_anchor(std::move(anchor)), m_email(std::move(ownerEmail)) {
    setObjectName(QStringLiteral("AddBusinessSheet"));
    setLayoutDirection(textDirection());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 8, 20, 20);
    column->setSpacing(10);

    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(new IconTile(AppIcon::Storefront, NeumorphicTheme::colors().brand, 44));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(new TextLabel(QStringLiteral("Add Business Account"), 18, QFont::Bold));
    titles->addWidget(new TextLabel(QStringLiteral("You can add up to 3 businesses"), 12, QFont::Normal,
                                    TextLabel::Tone::Secondary));
    head->addLayout(titles, 1);
    column->addLayout(head);

    m_error = new TextLabel({}, 13, QFont::DemiBold);
    m_error->setObjectName(QStringLiteral("addBusinessError"));
    m_error->setWordWrap(true);
    m_error->setColor(NeumorphicTheme::danger());
    m_error->setContentsMargins(12, 10, 12, 10);
    m_error->setBox(NeumorphicTheme::withAlpha(NeumorphicTheme::danger(), 0.08), NeumorphicTheme::danger(), 10);
    // Hidden widgets take no room in a Qt layout, so the form starts without a gap here and grows
    // when setError() shows the label.
    m_error->hide();
    column->addWidget(m_error);

    column->addWidget(caption(QStringLiteral("Owner Email (Shared across all your shops):")));
    auto* owner = new QWidget;
    auto* ownerRow = new QHBoxLayout(owner);
    ownerRow->setContentsMargins(12, 8, 12, 8);
    auto* lock = new IconButton(AppIcon::Lock, owner, 28);
    lock->setAttribute(Qt::WA_TransparentForMouseEvents);
    lock->setFocusPolicy(Qt::NoFocus);
    ownerRow->addWidget(lock);
    auto* emailLabel = new TextLabel(m_email, 14, QFont::Bold);
    emailLabel->setObjectName(QStringLiteral("ownerEmail"));
    ownerRow->addWidget(emailLabel, 1);
    auto* ok = new IconButton(AppIcon::Check, owner, 28);
    ok->setIconColor(NeumorphicTheme::success());
    ok->setAttribute(Qt::WA_TransparentForMouseEvents);
    ok->setFocusPolicy(Qt::NoFocus);
    ownerRow->addWidget(ok);
    column->addWidget(owner);

    column->addWidget(caption(QStringLiteral("New Business / Shop Name:")));
    m_name = new TextInputField({}, AppIcon::Storefront);
    m_name->setCaptionVisible(false);
    m_name->setObjectName(QStringLiteral("newBusinessName"));
    m_name->lineEdit()->setPlaceholderText(QStringLiteral("e.g. Al-Madina Branch 2, Tech Corner"));
    column->addWidget(m_name);

    column->addWidget(caption(QStringLiteral("Business Type:")));
    m_type = new ComboField({});
    m_type->setCaptionVisible(false);
    m_type->setObjectName(QStringLiteral("businessTypeChoice"));
    for (const QString& type : businessTypes()) m_type->addItem(type, type);
    m_type->setCurrentIndex(0);
    column->addWidget(m_type);

    column->addWidget(caption(QStringLiteral("Desktop PC Password (Must be unique for this shop):")));
    m_password = new TextInputField({}, AppIcon::Lock);
    m_password->setCaptionVisible(false);
    m_password->setObjectName(QStringLiteral("newBusinessPassword"));
    m_password->lineEdit()->setPlaceholderText(QStringLiteral("Enter password for this shop (min 8 chars)"));
    m_eye = m_password->addPasswordEye();
    column->addWidget(m_password);

    auto* note = new TextLabel(QStringLiteral("🔑 On your Windows PC, logging in with \"") + m_email +
                                   QStringLiteral("\" and this password will open ONLY this business."),
                               12, QFont::Normal, TextLabel::Tone::Secondary);
    note->setWordWrap(true);
    column->addWidget(note);

    m_submit = new ColorButton(QStringLiteral("CREATE & CONNECT BUSINESS"), NeumorphicTheme::colors().brand);
    m_submit->setObjectName(QStringLiteral("createBusinessButton"));
    column->addWidget(m_submit);
    // Nobody awaits the task here: a QCoro task starts at once and runs on after its object is
    // dropped, so the handler returns at the first suspension. submit() doesn't test m_loading
    // itself, so any other caller has to look at isLoading() first.
    connect(m_submit, &ColorButton::clicked, this, [this] {
        if (!m_loading) submit();
    });
    connect(m_password->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (!m_loading) submit();
    });
}

// isHidden() tells whether the label itself was hidden; isVisible() would also be false while a
// parent isn't on screen, and the error would be lost.
QString AddBusinessSheet::errorText() const { return m_error->isHidden() ? QString() : m_error->fullText(); }

void AddBusinessSheet::setError(const QString& text) {
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

// The flag stops the button and the Return key, the disabling keeps the input from changing
// meanwhile. An early end of submit() after setLoading(true) must undo it, or the form stays
// locked.
void AddBusinessSheet::setLoading(bool loading) {
    m_loading = loading;
    m_name->setEnabled(!loading);
    m_type->setEnabled(!loading);
    m_password->lineEdit()->setEnabled(!loading);
    m_submit->setEnabled(!loading);
    m_submit->setText(loading ? QStringLiteral("Creating Business...") : QStringLiteral("CREATE & CONNECT BUSINESS"));
}

// The checks come before the locking, so a refused entry can be edited at once. The password is
// trimmed and then counted: " abc1234 " has 9 characters as typed but 7 here and is refused, while
// " secret12 " is registered as "secret12".
QCoro::Task<> AddBusinessSheet::submit() {
    const QString name = m_name->text().trimmed();
    const QString password = m_password->text().trimmed();
    if (name.isEmpty()) {
        setError(QStringLiteral("Please enter a business name."));
        co_return;
    }
    if (password.size() < 8) {
        setError(QStringLiteral("Password must be at least 8 characters."));
        co_return;
    }
    setLoading(true);
    setError({});
    // The sheet may be closed and the form deleted during any wait, so what later steps need is
    // copied to locals before the first co_await. After it, members may be touched only once self
    // has been tested.
    QPointer<AddBusinessSheet> self(this);
    CellContainer& cells = m_cells;
    const QPointer<QWidget> anchor = m_anchor;
    const QString email = m_email;
    const QString type = m_type->currentData().toString();
    const std::optional<Company> company = currentCompany(cells);
    const auto service = cells.read(cloudSyncServiceProvider);

    RegisterRequest request;
    request.businessName = name;
    request.ownerName = company ? company->ownerName().value_or(QStringLiteral("Business Owner")) : QStringLiteral("Business Owner");
    request.businessType = type;
    request.country = company ? company->country() : QStringLiteral("Pakistan");
    request.baseCurrency = company ? company->baseCurrency() : QStringLiteral("PKR");
    request.email = email;
    request.password = password;

    try {
        QFuture<SyncResult> registering = service->registerAccount(request);
        const SyncResult registered = co_await registering;
        if (!registered.success) {
            if (self) {
                setLoading(false);
                setError(registered.message);
            }
            co_return;
        }
        QFuture<std::optional<QString>> storedId = service->getCompanyId();
        const std::optional<QString> gotId = co_await storedId;
        const QString id = gotId.value_or(QString());
        if (id.isEmpty()) {
            if (self) {
                setLoading(false);
                setError(QStringLiteral("Failed to retrieve company identifier from server."));
            }
            co_return;
        }
        QFuture<SyncResult> syncing = service->syncNow(true);
        co_await syncing;
        AccountProfile profile;
        profile.userId = id;
        profile.companyId = id;
        profile.email = email;
        profile.displayName = name;
        profile.businessType = type;
        profile.lastUsedTimestamp = QDateTime::currentMSecsSinceEpoch();
        QFuture<bool> adding = cells.notifier(savedAccountsProvider).addAccount(profile);
        co_await adding;
        // Invalidated only after the sync and the save, so the next read of these cells loads what
        // both have left behind and not the state before them.
        cells.invalidate(currentCompanyProvider);
        cells.invalidate(activeCompanyIdProvider);
        cells.invalidate(cloudSyncStatusProvider);
        // Form and anchor are tested apart: if the user has closed the sheet but the page behind
        // it is still there, the message appears all the same. The move to the dashboard depends
        // on neither.
        if (self && self->m_sheet) self->m_sheet->dismiss();
        if (anchor)
            SnackBar::show(anchor,
                           QStringLiteral("🎉 \"") + name + QStringLiteral("\" created! On PC, log in with \"") + email +
                               QStringLiteral("\" and this shop's password."),
                           SnackBar::Kind::Success, 5000);
        cells.read(routerProvider)->go(QStringLiteral("/dashboard"));
    } catch (...) {
        // The handlers that start submit() don't await it, so an exception has to be turned into a
        // message here.
        const QString why = failureText(std::current_exception());
        if (self) {
            setLoading(false);
            setError(QStringLiteral("Error adding business: ") + why);
        }
    }
}

}  // namespace kesto
