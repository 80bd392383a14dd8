/*
 * Shows the sync account of the current business and lets the user connect, sync now or
 * disconnect. Two providers drive it: companyChanged() picks between error, wait, no-business and
 * main view, and statusChanged() copies the sync status into m_status and m_signedIn. render()
 * then derives the whole look from those members plus m_busy, m_masked and m_progress, so code
 * that changes one of them has to call it. An action sets the busy state, starts a future on the
 * sync service and, when that ends, clears the busy state, invalidates the providers and reports
 * the result. The refreshed status, not the action's result, decides whether the page shows signed
 * in or signed out.
 */
#include "features/settings/screens/cloud_sync_screen.h"

#include "core/database/app_database.h"
#include "core/localization/app_localization.h"
#include "core/platform/platform.h"
#include "core/routing/router_provider.h"
#include "core/services/cloud_sync_provider.h"
#include "core/state/when_finished.h"
#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "core/utils/started_future.h"
#include "features/auth/data/account_providers.h"
#include "features/settings/widgets/icon_card.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/chip.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kesto {

namespace {

// These look the colour up on each call instead of keeping it in a static, so render() gets the
// theme's current value whenever it rebuilds the banner.
QColor green() { return NeumorphicTheme::swatch(NeumorphicTheme::Swatch::DeepGreen); }
QColor brandBlue() { return NeumorphicTheme::colors().brand; }
QColor red() { return NeumorphicTheme::swatch(NeumorphicTheme::Swatch::DeepRed); }
// The same eight bullets stand for any password, so the masked row does not give away its length.
const QString bullets = QStringLiteral("\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");

QToolButton* smallButton(const QString& name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    // Lets the button take focus by click as well as by Tab.
    b->setFocusPolicy(Qt::StrongFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-weight: 600; padding: 4px 8px; border: none; }")
                         .arg(NeumorphicTheme::colors().brand.name()));
    return b;
}

// Created without a parent; the layout in inset() gives it one. The frame and background are
// removed so that only the pressed box around it is seen.
QLineEdit* field(const QString& name) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setFrame(false);
    e->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; font-size: 14px; padding: 4px; }"));
    return e;
}

// A pressed surface holding a row: an icon tile, the field or value, then the buttons.
QWidget* inset(AppIcon icon, QWidget* value, std::initializer_list<QWidget*> buttons) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new IconTile(icon, NeumorphicTheme::colors().textSecondary, 28, row));
    // The value takes all spare width, which keeps the buttons at their own size at the end of the
    // row. Adding them to this layout also moves them from their first parent to the row.
    layout->addWidget(value, 1);
    for (QWidget* b : buttons) layout->addWidget(b);
    auto* box = new NeumorphicBox(row);
    box->setPressed(true);
    return box;
}

}  // namespace

QString CloudSyncScreen::lastSyncLabel(const std::optional<QString>& stored, bool signedIn) {
    // Without a stored time no sync has happened, signed in or not.
    if (!stored || stored->isEmpty()) return signedIn ? tx("sync_not_synced") : tx("sync_not_connected");
    // The time is shown as stored, with no zone conversion. For an ISO time, 10 characters of
    // date, one space in place of the T and 8 of time make 19, so fractions of a second and a zone
    // suffix are cut off.
    QString text = *stored;
    text.replace(QLatin1Char('T'), QLatin1Char(' '));
    return text.left(19);
}

CloudSyncScreen::CloudSyncScreen(CellContainer& cells, QWidget* parent) : QWidget(parent), m_cells(cells) {
    setObjectName(QStringLiteral("CloudSyncScreen"));
    // Set before the children are built; they inherit the direction, so the rows mirror for a
    // right-to-left language.
    setLayoutDirection(textDirection());
    m_header = new ScreenHeader(this);
    m_header->setTitle(tx("sync_title"));
    m_header->setBackVisible(true);

    // No business: only the reload.
    m_noCompany = new QWidget;
    auto* none = new QVBoxLayout(m_noCompany);
    none->addStretch(1);
    none->addWidget(new IconTile(AppIcon::Storefront, NeumorphicTheme::colors().textSecondary, 72, m_noCompany), 0, Qt::AlignHCenter);
    auto* noneText = new TextLabel(tx("sync_no_business"), 16, QFont::DemiBold, TextLabel::Tone::Primary, m_noCompany);
    noneText->setAlignment(Qt::AlignCenter);
    none->addWidget(noneText);
    auto* reload = new ColorButton(tx("sync_reload_business"), brandBlue(), m_noCompany);
    reload->setObjectName(QStringLiteral("reloadBusiness"));
    reload->setLeadingIcon(AppIcon::Sync);
    m_reload = reload;
    none->addWidget(reload, 0, Qt::AlignHCenter);
    none->addStretch(2);
    connect(reload, &QAbstractButton::clicked, this, [this] {
        // Nothing is switched here. The new company value reaches companyChanged() through its
        // listener, which leaves this view if a business is found.
        m_cells.invalidate(currentCompanyProvider);
        m_cells.invalidate(activeCompanyIdProvider);
    });

    // The main view.
    auto* page = new QWidget;
    // Keeps lines readable on a wide window; the row built around the page further down centres
    // it.
    page->setMaximumWidth(700);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 8, 0, 24);
    column->setSpacing(16);

    m_banner = new QWidget;
    // render() uses this name as the selector of the banner's style sheet. With another name the
    // banner would lose its colour, and without a selector the background would spread to the
    // labels inside.
    m_banner->setObjectName(QStringLiteral("statusBanner"));
    m_banner->setAttribute(Qt::WA_StyledBackground);
    auto* bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(18, 14, 18, 14);
    bannerRow->setSpacing(14);
    m_bannerIcon = new IconTile(AppIcon::CloudUpload, QColor(Qt::white), 44, m_banner);
    m_bannerIcon->setObjectName(QStringLiteral("bannerIcon"));
    bannerRow->addWidget(m_bannerIcon);
    auto* banner = new QVBoxLayout;
    banner->setSpacing(2);
    bannerRow->addLayout(banner, 1);
    m_bannerTitle = new TextLabel({}, 16, QFont::Bold, TextLabel::Tone::Primary, m_banner);
    m_bannerTitle->setColor(QColor(Qt::white));
    m_bannerUrl = new TextLabel(CloudSyncService::defaultBaseUrl(), 12, QFont::Normal, TextLabel::Tone::Primary, m_banner);
    m_bannerUrl->setColor(QColor(255, 255, 255, 220));
    m_bannerUrl->setElided(true);
    banner->addWidget(m_bannerTitle);
    banner->addWidget(m_bannerUrl);
    column->addWidget(m_banner);

    // Title and text are left empty because they depend on the signed-in state: render() sets the
    // title, and statusChanged() sets the text, which contains the business name.
    auto* card = new IconCard(AppIcon::Laptop, brandBlue(), {}, {}, 36);
    m_credentials = card;
    QVBoxLayout* cardColumn = card->body();
    cardColumn->setSpacing(10);
    cardColumn->addWidget(new Divider(card));
    cardColumn->addWidget(new TextLabel(tx("sync_email_label"), 13, QFont::DemiBold, TextLabel::Tone::Primary, card));
    m_emailField = field(QStringLiteral("emailField"));
    m_emailField->setPlaceholderText(tx("sync_email_hint"));
    m_emailShown = new TextLabel({}, 14, QFont::Normal, TextLabel::Tone::Primary);
    m_emailShown->setObjectName(QStringLiteral("emailShown"));
    m_emailShown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_copyEmail = smallButton(QStringLiteral("copyEmail"), card);
    m_copyEmail->setText(tx("sync_copy"));
    m_copyEmail->setToolTip(tx("sync_copy_email"));
    // E-mail and password each get two rows, one to type in and one to read and copy from. Both
    // are built once, and render() shows the one that fits the signed-in state, so typed text
    // survives the switch.
    m_emailEdit = inset(AppIcon::Mail, m_emailField, {});
    m_emailBox = inset(AppIcon::Mail, m_emailShown, {m_copyEmail});
    cardColumn->addWidget(m_emailEdit);
    cardColumn->addWidget(m_emailBox);

    cardColumn->addWidget(new TextLabel(tx("sync_password_label"), 13, QFont::DemiBold, TextLabel::Tone::Primary, card));
    m_passwordField = field(QStringLiteral("passwordField"));
    m_passwordField->setPlaceholderText(tx("sync_password_hint"));
    m_passwordField->setEchoMode(QLineEdit::Password);
    m_fieldEye = smallButton(QStringLiteral("fieldEye"), card);
    m_passwordShown = new TextLabel(bullets, 14, QFont::Normal, TextLabel::Tone::Primary);
    m_passwordShown->setObjectName(QStringLiteral("passwordShown"));
    m_eye = smallButton(QStringLiteral("passwordEye"), card);
    m_copyPassword = smallButton(QStringLiteral("copyPassword"), card);
    m_copyPassword->setText(tx("sync_copy"));
    m_copyPassword->setToolTip(tx("sync_copy_password"));
    m_passwordEdit = inset(AppIcon::Lock, m_passwordField, {m_fieldEye});
    m_passwordBox = inset(AppIcon::Lock, m_passwordShown, {m_eye, m_copyPassword});
    cardColumn->addWidget(m_passwordEdit);
    cardColumn->addWidget(m_passwordBox);

    auto* last = new QHBoxLayout;
    last->addWidget(new TextLabel(tx("sync_last_sync"), 13, QFont::DemiBold, TextLabel::Tone::Primary, card));
    last->addStretch(1);
    m_lastSync = new TextLabel({}, 13, QFont::Normal, TextLabel::Tone::Secondary, card);
    m_lastSync->setObjectName(QStringLiteral("lastSync"));
    last->addWidget(m_lastSync);
    cardColumn->addLayout(last);
    column->addWidget(card);

    // Has no caption yet, as render() names it for connecting or for syncing.
    m_main = new ColorButton({}, brandBlue(), page);
    m_main->setObjectName(QStringLiteral("mainSyncButton"));
    m_main->setLeadingIcon(AppIcon::Sync);
    column->addWidget(m_main);
    auto* disconnect = new QToolButton(page);
    disconnect->setObjectName(QStringLiteral("disconnectButton"));
    disconnect->setText(tx("sync_disconnect_button"));
    disconnect->setIcon(appIcon(AppIcon::Logout, red(), 20));
    disconnect->setIconSize(QSize(20, 20));
    disconnect->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    disconnect->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    disconnect->setFocusPolicy(Qt::StrongFocus);
    // The first colour fills both places marked %1, text and border; the second is used for both
    // while the button is disabled.
    disconnect->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: 2px solid %1; border-radius: 12px; padding: 10px 28px;"
                                             " font-weight: 700; } QToolButton:disabled { color: %2; border-color: %2; }")
                                  .arg(red().name(), NeumorphicTheme::colors().textSecondary.name()));
    m_disconnect = disconnect;
    column->addWidget(disconnect, 0, Qt::AlignHCenter);

    auto* help = new IconCard(AppIcon::Help, brandBlue(), tx("sync_help_title"), {}, 32);
    QVBoxLayout* helpColumn = help->body();
    helpColumn->setSpacing(10);
    // The position in this array gives the number in the chip, so the keys must stay in reading
    // order. The loop bound of 4 has to change along with the list.
    const char* steps[] = {"sync_step1", "sync_step2", "sync_step3", "sync_step4"};
    for (int i = 0; i < 4; ++i) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* number = new Chip(QString::number(i + 1), brandBlue(), help);
        number->setFilled(true);
        number->setFixedSize(24, 24);
        row->addWidget(number, 0, Qt::AlignTop);
        auto* text = new TextLabel(tx(steps[i]), 13, QFont::Normal, TextLabel::Tone::Secondary, help);
        text->setWordWrap(true);
        row->addWidget(text, 1);
        helpColumn->addLayout(row);
    }
    column->addWidget(help);
    column->addStretch(1);

    // The page stops at 700 pixels and the layout splits the rest evenly. In a 1000 pixel view the
    // margins leave 968, so 268 are spare and 134 go to each side.
    auto* centred = new QWidget;
    auto* centring = new QHBoxLayout(centred);
    centring->setContentsMargins(16, 0, 16, 0);
    centring->addWidget(page);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(centred);
    m_mainView = scroll;

    // Adding the two views makes this stack their parent, which companyChanged() relies on to find
    // it again. The StateStack around it shows the wait and message states in place of either
    // view.
    auto* pages = new QStackedWidget;
    pages->addWidget(m_noCompany);
    pages->addWidget(m_mainView);
    m_body = new StateStack(pages);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_header);
    outer->addWidget(m_body, 1);

    connect(m_header, &ScreenHeader::backClicked, this, &CloudSyncScreen::goBack);
    // Both eye buttons share one flag, so the typed and the stored password are hidden or shown
    // together. Going through render() keeps text, echo mode and captions in step.
    const auto flip = [this] {
        m_masked = !m_masked;
        render();
    };
    connect(m_eye, &QToolButton::clicked, this, flip);
    connect(m_fieldEye, &QToolButton::clicked, this, flip);
    connect(m_copyEmail, &QToolButton::clicked, this, [this] {
        // Takes the label's full text, so an address too long for the row would still be copied
        // whole.
        Platform::clipboard().setText(m_emailShown->fullText());
        SnackBar::show(this, tx("sync_email_copied"), SnackBar::Kind::Plain, 4000);
    });
    connect(m_copyPassword, &QToolButton::clicked, this, [this] {
        // The password itself, never the bullets that stand for it.
        Platform::clipboard().setText(storedPassword());
        SnackBar::show(this, tx("sync_password_copied"), SnackBar::Kind::Plain, 4000);
    });
    connect(m_main, &QAbstractButton::clicked, this, &CloudSyncScreen::mainPressed);
    connect(disconnect, &QToolButton::clicked, this, &CloudSyncScreen::handleDisconnect);
    // Return in the password field does the same as the main button, including its checks.
    connect(m_passwordField, &QLineEdit::returnPressed, this, &CloudSyncScreen::mainPressed);

    m_cells.listen(currentCompanyProvider, this, [this](const auto&) { companyChanged(); });
    // Called once by hand so the page has a state from the start, without waiting for the first
    // change. It needs the widgets and m_body built above.
    companyChanged();
}

void CloudSyncScreen::keyPressEvent(QKeyEvent* event) {
    // Other modifiers held along with Alt do not prevent the match. Keys that don't match go to
    // the base class, so they can still reach the parent.
    if (event->key() == Qt::Key_Escape || (event->key() == Qt::Key_Left && event->modifiers() & Qt::AltModifier)) {
        goBack();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CloudSyncScreen::goBack() {
    auto router = m_cells.read(routerProvider);
    // With no page beneath, for instance when this one was opened directly by its route, there is
    // nothing to pop and the settings page is opened instead.
    if (router->canPop())
        router->pop();
    else
        router->go(QStringLiteral("/settings"));
}

bool CloudSyncScreen::showing() const { return m_cells.read(routerProvider)->isShowing(this); }

QString CloudSyncScreen::bannerText() const { return m_bannerTitle->fullText(); }
QString CloudSyncScreen::lastSyncText() const { return m_lastSync->fullText(); }
QString CloudSyncScreen::shownPassword() const { return m_passwordShown->fullText(); }

// Prefers the password from the last sync status. If that is missing or empty, the typed one
// stands in, so showing and copying still work before the status carries a password.
QString CloudSyncScreen::storedPassword() const {
    const QString stored = m_status.value(QStringLiteral("desktopPassword")).toString();
    return stored.isEmpty() ? m_passwordField->text() : stored;
}

// The order of the tests matters: an error comes first, then no value yet, then a value that holds
// no business. Only past all three may statusChanged() use the company.
void CloudSyncScreen::companyChanged() {
    const auto company = m_cells.read(currentCompanyProvider);
    // The cast holds only while m_noCompany is a direct child of the QStackedWidget. Wrapping it
    // in another widget would make this pointer wrong.
    auto* pages = static_cast<QStackedWidget*>(m_noCompany->parentWidget());
    if (company.hasError()) {
        m_body->showMessage(tx("sync_error") + failureText(company.error()));
        return;
    }
    if (!company.hasValue()) {
        m_body->showBusy();
        return;
    }
    if (!company.value()) {
        pages->setCurrentWidget(m_noCompany);
        m_body->showContent();
        return;
    }
    pages->setCurrentWidget(m_mainView);
    // The sync status is not listened to until a business exists. Later company changes find the
    // subscription active and don't add a second one.
    if (!m_statusSubscription.active())
        m_statusSubscription = m_cells.listen(cloudSyncStatusProvider, this, [this](const auto&) { statusChanged(); });
    // Needed even when the subscription already exists, because the company's name and e-mail
    // appear in the view and the status itself may not have changed.
    statusChanged();
}

void CloudSyncScreen::statusChanged() {
    const auto company = m_cells.read(currentCompanyProvider);
    // The status can change while the company is being read again. The page is then left as it is,
    // and companyChanged() calls back once the company has arrived.
    if (!company.hasValue() || !company.value()) return;
    AsyncValue<QVariantMap> status;
    try {
        // An exception thrown by the read itself is turned into an error value, so it takes the
        // same path to the message as a failure reported by the provider.
        status = m_cells.read(cloudSyncStatusProvider);
    } catch (...) {
        status = AsyncValue<QVariantMap>::error(std::current_exception());
    }
    if (status.hasError()) {
        m_body->showMessage(tx("sync_status_error") + failureText(status.error()));
        return;
    }
    if (status.isLoading()) {
        // During an action the content stays visible, since the main button already shows the
        // progress. Otherwise the wait view replaces it.
        if (!m_busy) m_body->showBusy();
        return;
    }
    // Replaced only by a complete status, so the previous one stays in use for storedPassword()
    // during a reload.
    m_status = status.value();
    m_signedIn = m_status.value(QStringLiteral("isLoggedIn")).toBool();
    const Company& c = *company.value();
    QString email = m_status.value(QStringLiteral("email")).toString();
    // The account's own address wins; the company's is used only when the status has none.
    if (email.isEmpty()) email = c.email().value_or(QString());
    // Only an empty field is filled, so a later refresh does not overwrite an address the user is
    // typing.
    if (m_emailField->text().isEmpty() && !email.isEmpty()) m_emailField->setText(email);
    const QString stored = m_status.value(QStringLiteral("desktopPassword")).toString();
    // Kept to the signed-in state, so that after a disconnect a password still found in the status
    // is not put back into the field.
    if (m_signedIn && m_passwordField->text().isEmpty() && !stored.isEmpty()) m_passwordField->setText(stored);
    m_emailShown->setText(email);
    const QString quotedName = QLatin1Char('"') + c.name() + QLatin1Char('"');
    m_credentials->setText(m_signedIn ? tx("sync_credentials_text") + quotedName
                                          : tx("sync_setup_text_before") + quotedName + tx("sync_setup_text_after"));
    // A missing key becomes nullopt and a null value an empty string. lastSyncLabel() treats both
    // as never synced.
    const auto last = m_status.contains(QStringLiteral("lastSync"))
                          ? std::optional<QString>(m_status.value(QStringLiteral("lastSync")).toString())
                          : std::nullopt;
    m_lastSync->setText(lastSyncLabel(last, m_signedIn));
    // Comes after m_status and m_signedIn are set, and before the content is shown, so the view
    // never appears with the former state.
    render();
    m_body->showContent();
}

// Touches no provider and starts no work, so it may be called as often as needed, also in the
// middle of an action.
void CloudSyncScreen::render() {
    m_bannerTitle->setText(m_signedIn ? tx("sync_active") : tx("sync_connect"));
    m_bannerIcon->setIcon(m_signedIn ? AppIcon::CloudDone : AppIcon::CloudUpload);
    m_banner->setStyleSheet(QStringLiteral("QWidget#statusBanner { background: %1; border-radius: 16px; }").arg((m_signedIn ? green() : brandBlue()).name()));
    m_credentials->setTitle(m_signedIn ? tx("sync_credentials_title") : tx("sync_setup_title"));
    // Of each pair exactly one row is visible: the input rows when signed out, the read-only rows
    // when signed in.
    m_emailEdit->setVisible(!m_signedIn);
    m_passwordEdit->setVisible(!m_signedIn);
    m_emailBox->setVisible(m_signedIn);
    m_passwordBox->setVisible(m_signedIn);
    m_emailField->setEnabled(!m_busy);
    m_passwordField->setEnabled(!m_busy);
    m_passwordField->setEchoMode(m_masked ? QLineEdit::Password : QLineEdit::Normal);
    m_passwordShown->setText(m_masked ? bullets : storedPassword());
    m_eye->setText(m_masked ? tx("sync_show") : tx("sync_hide"));
    m_eye->setToolTip(m_masked ? tx("sync_show_password") : tx("sync_hide_password"));
    m_fieldEye->setText(m_masked ? tx("sync_show") : tx("sync_hide"));
    m_main->setEnabled(!m_busy);
    m_main->setText(m_signedIn ? tx("sync_now_button") : tx("sync_enable_button"));
    // An action that gives no progress text gets the general busy caption. Once m_busy is false,
    // the caption set in the line above applies.
    m_main->setBusy(m_busy, m_progress.isEmpty() ? tx("sync_busy") : m_progress);
    m_disconnect->setVisible(m_signedIn);
    m_disconnect->setEnabled(!m_busy);
}

void CloudSyncScreen::setBusy(bool busy, const QString& progress) {
    m_busy = busy;
    // The text is dropped when the action ends, so the next one cannot begin with an old caption.
    m_progress = busy ? progress : QString();
    render();
}

void CloudSyncScreen::mainPressed() {
    // Return in the password field arrives here without going through the main button, so the
    // button being disabled is not enough to keep a second action from starting.
    if (m_busy) return;
    if (m_signedIn) {
        handleSyncNow();
        return;
    }
    // The length is counted after trimming, and the trimmed text is what gets sent. Six letters
    // with two spaces on each side count as 6 and are refused; exactly 8 characters pass.
    const QString password = m_passwordField->text().trimmed();
    if (password.size() < 8) {
        SnackBar::show(this, tx("sync_password_short"), SnackBar::Kind::Error, 4000);
        return;
    }
    const auto company = m_cells.read(currentCompanyProvider);
    // Without a loaded business there is nothing to pair, so the press has no effect.
    if (!company.hasValue() || !company.value()) return;
    handleMobileConnect(*company.value(), password);
}

void CloudSyncScreen::handleMobileConnect(const Company& company, const QString& password) {
    QString email = m_emailField->text().trimmed();
    // A cleared field falls back to the company's address. What remains is only checked for being
    // non-empty and holding an @; anything finer is left to the service's answer.
    if (email.isEmpty()) email = company.email().value_or(QString());
    if (email.isEmpty() || !email.contains(QLatin1Char('@'))) {
        SnackBar::show(this, tx("sync_email_invalid"), SnackBar::Kind::Warning, 4000);
        return;
    }
    // Set before the future is started, so the fields and buttons are disabled by the time the
    // work begins.
    setBusy(true, tx("sync_connecting"));
    CellContainer* cells = &m_cells;
    // Company, e-mail and password are captured by value because the work outlives this call and
    // the caller's company. The container is captured as a pointer, so the lambda does not go
    // through the page.
    finish(startedFuture<SyncResult>([cells, company, email, password] {
        return cells->read(cloudSyncServiceProvider)->connectProMobile(company, email, password);
    }));
}

// Has no busy test of its own; mainPressed() has made it before calling.
void CloudSyncScreen::handleSyncNow() {
    setBusy(true, tx("sync_syncing"));
    CellContainer* cells = &m_cells;
    finish(startedFuture<SyncResult>([cells] { return cells->read(cloudSyncServiceProvider)->syncNow(); }));
}

// An action can change the account as well as what the company providers hold, so all three are
// read again. The answers come back through companyChanged() and statusChanged().
void CloudSyncScreen::invalidateAll() {
    m_cells.invalidate(currentCompanyProvider);
    m_cells.invalidate(activeCompanyIdProvider);
    m_cells.invalidate(cloudSyncStatusProvider);
}

// The end of a pairing or a sync. A failure of the secure store itself escapes the sync
// client: it too ends the busy state and is shown.
void CloudSyncScreen::finish(QFuture<SyncResult> future) {
    whenFinished(future, this, [this](QFuture<SyncResult> done) {
        // The busy state ends before the result is looked at, so a failed future cannot leave the
        // page locked. It also precedes the invalidation, which lets statusChanged() show the wait
        // view while it reloads.
        setBusy(false);
        invalidateAll();
        // The state is refreshed even when another page is in front; only the message is withheld
        // there.
        if (!showing()) return;
        try {
            // A sync that was refused arrives as a normal result with success false and its own
            // message. Only an exception carried by the future goes to the catch.
            const SyncResult r = resultOf(done);
            SnackBar::show(this, r.message, r.success ? SnackBar::Kind::Success : SnackBar::Kind::Error);
        } catch (...) {
            SnackBar::show(this, tx("sync_error") + failureText(std::current_exception()), SnackBar::Kind::Error);
        }
    });
}

void CloudSyncScreen::handleDisconnect() {
    if (m_busy) return;
    const QFuture<bool> answer =
        confirmAction(this, tx("sync_disconnect_title"), tx("sync_disconnect_text"), tx("sync_disconnect_confirm"), true);
    whenFinished(answer, this, [this](bool yes) {
        // Declining leaves the account, the fields and the busy state untouched.
        if (!yes) return;
        setBusy(true);
        CellContainer* cells = &m_cells;
        const QFuture<void> out = startedFuture<void>([cells] { return cells->read(cloudSyncServiceProvider)->logout(); });
        whenFinished(out, this, [this](QFuture<void> done) {
            setBusy(false);
            // While signed in, statusChanged() may have filled this hidden field, and it becomes
            // the visible input row after the disconnect. If the logout failed and the status is
            // still signed in with a password, the next refresh fills it again.
            m_passwordField->clear();
            invalidateAll();
            if (!showing()) return;
            try {
                // The future has already finished, so this does not block. It is called because it
                // rethrows an exception stored by the logout, which a void future has no result to
                // reveal.
                done.waitForFinished();
                SnackBar::show(this, tx("sync_disconnected"), SnackBar::Kind::Plain, 4000);
            } catch (...) {
                SnackBar::show(this, tx("sync_error") + failureText(std::current_exception()), SnackBar::Kind::Error);
            }
        });
    });
}

}  // namespace kesto
