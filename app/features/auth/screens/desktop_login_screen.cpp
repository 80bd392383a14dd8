/*
 * Builds the login screen, a brand pane beside a scrolling form, and leads from it into the books
 * by signing in, opening a saved business or creating one offline. The login form holds the busy
 * state, error and status; the buttons here follow it through refresh. Signing in and opening a
 * saved business both end in enterBooks, which asks the access gate where to go, while passGate
 * puts the lock before a login on a locked computer. The slow steps are coroutines that may
 * outlive the screen, so they check a QPointer after waiting before they touch a widget, and
 * navigate only while the router still shows this screen.
 */
#include "features/auth/screens/desktop_login_screen.h"

#include "core/database/app_database.h"
#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "features/auth/data/current_company.h"
#include "core/theme/money_colors.h"
#include "core/theme/neumorphic_box.h"
#include "core/utils/app_exception.h"
#include "features/auth/data/access_gate.h"
#include "features/auth/data/account_providers.h"
#include "features/auth/widgets/account_avatar.h"
#include "features/auth/widgets/login_form.h"
#include "shared/widgets/app_icons.h"
#include "shared/widgets/app_logo.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/icon_glyph.h"
#include "shared/widgets/link_button.h"
#include "shared/widgets/text_input_field.h"
#include "shared/widgets/text_label.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kesto {
namespace {

// One feature line: the icon on a translucent square, then the text in white.
class FeatureLine : public QWidget {
public:
    FeatureLine(AppIcon icon, const QString& text, QWidget* parent) : QWidget(parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(14);
        auto* square = new QWidget(this);
        square->setFixedSize(38, 38);
        auto* glyph = new IconGlyph(icon, 22, QColor(Qt::white), square);
        // Centres the glyph by hand, as the square has no layout: (38 - 22) / 2 = 8 on each side.
        glyph->move(8, 8);
        m_square = square;
        // Set after m_square, because the filter recognises the square by that pointer.
        square->installEventFilter(this);
        row->addWidget(square);
        auto* label = new TextLabel(text, 15, QFont::Medium, TextLabel::Tone::Primary, this);
        label->setColor(QColor(Qt::white));
        row->addWidget(label, 1);
    }

protected:
    // Paints the square's background from outside, which saves a widget class of its own. The
    // event is passed on rather than swallowed, and the glyph, being a child widget, is drawn
    // afterwards on top of the fill.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_square && event->type() == QEvent::Paint) {
            QPainter p(m_square);
            p.setRenderHint(QPainter::Antialiasing);
            QColor fill(Qt::white);
            fill.setAlphaF(0.14f);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(m_square->rect()), 10, 10);
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    QWidget* m_square = nullptr;
};

// The left pane: the diagonal blue gradient with the product's name and what it does.
class BrandPanel : public QWidget {
public:
    explicit BrandPanel(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("loginBrandPanel"));
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(56, 40, 40, 40);
        // This stretch and the one at the end share the spare height equally, which keeps the
        // block vertically centred.
        outer->addStretch(1);
        auto* tile = new QWidget(this);
        tile->setObjectName(QStringLiteral("loginLogoTile"));
        tile->setFixedSize(88, 88);
        // The selector names the tile, so the white background and the round corners do not spread
        // to the logo inside it.
        tile->setStyleSheet(QStringLiteral("QWidget#loginLogoTile { background: white; border-radius: 22px; }"));
        auto* logo = new AppLogo(60, tile);
        // (88 - 60) / 2 = 14 centres the logo in the tile.
        logo->move(14, 14);
        outer->addWidget(tile, 0, Qt::AlignLeading);
        outer->addSpacing(24);
        auto* name = new TextLabel(QStringLiteral("Kesto Vudevov"), 36, QFont::Bold, TextLabel::Tone::Primary, this);
        name->setColor(QColor(Qt::white));
        outer->addWidget(name);
        outer->addSpacing(6);
        auto* tagline = new TextLabel(QStringLiteral("Desktop Companion for PC"), 17, QFont::Normal, TextLabel::Tone::Primary, this);
        QColor soft(Qt::white);
        soft.setAlphaF(0.8f);
        tagline->setColor(soft);
        outer->addWidget(tagline);
        outer->addSpacing(36);
        const std::pair<AppIcon, const char*> features[] = {
            {AppIcon::Sync, "Real-time sync with your Android phone"},
            {AppIcon::PointOfSale, "Fast POS Invoicing & Barcode Scanner"},
            {AppIcon::Receipt, "Thermal receipts & A4 PDF generation"},
            {AppIcon::Shield, "Enterprise-grade offline-first security"},
        };
        for (const auto& [icon, text] : features) {
            outer->addWidget(new FeatureLine(icon, QString::fromUtf8(text), this));
            outer->addSpacing(14);
        }
        outer->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // A QRectF, whose bottom right is the true corner; a QRect's lies one pixel inside. On a
        // pane of 500 by 800 the gradient runs from (0, 0) to (500, 800), with the middle colour
        // at (250, 400).
        const QRectF r = rect();
        // Top left to bottom right, whatever the text direction.
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, moneyColors::loginGradientStart());
        g.setColorAt(0.5, moneyColors::loginGradientMiddle());
        g.setColorAt(1, moneyColors::loginGradientEnd());
        p.fillRect(r, g);
    }
};

// A raised box of the form's column; the column inside it is returned.
QVBoxLayout* raisedColumn(NeumorphicBox* box, int spacing) {
    // Created without a parent and handed to the box with setChild below. The layout has no
    // margins of its own, since the box's insets already keep the content off its edges.
    auto* body = new QWidget;
    auto* inside = new QVBoxLayout(body);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(spacing);
    box->setChild(body);
    box->setRadius(16);
    box->setInsets({16, 14, 16, 14});
    return inside;
}

}  // namespace

// Order matters towards the end: refresh uses the form and both buttons, and loadSaved may run
// straight into showSaved, which needs the saved box and its column. Both are therefore called
// after everything has been built.
DesktopLoginScreen::DesktopLoginScreen(CellContainer& cells, QWidget* parent) : QWidget(parent), m_cells(cells) {
    setObjectName(QStringLiteral("DesktopLoginScreen"));
    auto* panes = new QHBoxLayout(this);
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);
    panes->addWidget(new BrandPanel(this), 5);

    // The column scrolls when the window is too low for it (saved businesses add rows), so
    // every field and button keeps its whole height instead of being squeezed.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("loginScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the widget in it fills its background, so the colour painted by the
    // screen's own paintEvent shows through.
    scroll->viewport()->setAutoFillBackground(false);
    auto* right = new QWidget(scroll);
    right->setAutoFillBackground(false);
    // Never lower than it asks to be: the scroll area then scrolls instead.
    right->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* rightRow = new QHBoxLayout(right);
    rightRow->setContentsMargins(32, 32, 32, 32);
    auto* form = new QWidget(right);
    form->setMaximumWidth(440);
    form->setMinimumWidth(320);
    rightRow->addStretch(1);
    // The form takes ten parts of twelve up to its maximum. In a pane 600 wide, 536 remain inside
    // the margins; ten twelfths would be about 446, so the form stops at 440 and the two stretches
    // take about 48 each.
    rightRow->addWidget(form, 10);
    rightRow->addStretch(1);
    scroll->setWidget(right);
    // Stretch 5 to 6: a window 1100 wide gives the brand pane about 500 and the form's pane about
    // 600, as long as the minimum widths allow it.
    panes->addWidget(scroll, 6);

    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    auto* title = new TextLabel(QStringLiteral("Connect Your Shop"), 30, QFont::Bold, TextLabel::Tone::Primary, form);
    column->addWidget(title);
    column->addSpacing(8);
    auto* intro = new TextLabel(
        QStringLiteral("Enter the credentials generated from your Android Phone app to sync your shop data to this PC."), 15,
        QFont::Normal, TextLabel::Tone::Secondary, form);
    intro->setWordWrap(true);
    column->addWidget(intro);
    column->addSpacing(24);
    // The texts line up with the fields' surfaces, which sit inside their shadow margins.
    for (QWidget* text : {static_cast<QWidget*>(title), static_cast<QWidget*>(intro)})
        text->setContentsMargins(NeumorphicBox::shadowMargin, 0, NeumorphicBox::shadowMargin, 0);

    m_form = new LoginForm(m_cells,
                           {.emailLabel = QStringLiteral("Business Email"),
                            .emailHint = QStringLiteral("e.g. ") + QStringLiteral("shop@mybusiness.com"),
                            .passwordLabel = QStringLiteral("Desktop Sync Password"),
                            .emptyFields = QStringLiteral("Please enter both email and password"),
                            .syncing = QStringLiteral("Syncing your shop data to this PC..."),
                            .activateWithoutRow = true,
                            .logTag = QStringLiteral("[DesktopLogin]")},
                           form);
    // The form gets passGate as a question to ask: true lets the login go on, false means that it
    // must not, usually because the lock screen has just been pushed.
    m_form->setGate([this] { return passGate(); });
    connect(m_form, &LoginForm::changed, this, &DesktopLoginScreen::refresh);
    // The returned task is dropped on purpose. A QCoro task starts at once and runs on without its
    // handle, so nothing has to wait for it here.
    connect(m_form, &LoginForm::signedIn, this, [this] { enterBooks(); });
    column->addWidget(m_form);
    column->addSpacing(16);

    m_button = new ColorButton(QStringLiteral("Log In & Sync Business"), moneyColors::brand(), form);
    m_button->setObjectName(QStringLiteral("loginButton"));
    connect(m_button, &QAbstractButton::clicked, this, &DesktopLoginScreen::handleLogin);
    column->addWidget(m_button);
    column->addSpacing(10);
    // Without a phone to pair with, a business can still be kept on this computer alone.
    m_offline = new LinkButton(tx("login_create_offline"), form);
    m_offline->setObjectName(QStringLiteral("createOfflineLink"));
    connect(m_offline, &QAbstractButton::clicked, this, &DesktopLoginScreen::createOffline);
    // Only the texts taken from tx are set again here. The open buttons are reached through
    // m_openButtons, so that list must never hold a button that has been deleted; showSaved
    // empties it together with the rows.
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, [this] {
        m_offline->setText(tx("login_create_offline"));
        m_savedTitle->setText(tx("login_saved_title"));
        for (ColorButton* open : std::as_const(m_openButtons)) open->setText(tx("login_open_business"));
        restyle();
    });
    column->addWidget(m_offline);
    column->addSpacing(18);

    // This computer's businesses, each opened straight from here (shown once there is one).
    auto* saved = new NeumorphicBox(nullptr, form);
    saved->setObjectName(QStringLiteral("savedBusinesses"));
    m_savedBox = saved;
    m_savedRows = raisedColumn(saved, 10);
    m_savedTitle = new TextLabel(tx("login_saved_title"), 14, QFont::Bold, TextLabel::Tone::Primary);
    m_savedRows->addWidget(m_savedTitle);
    // Stays hidden until showSaved has at least one row, so an empty list or a failed reading
    // leaves no bare title behind.
    m_savedBox->hide();
    column->addWidget(m_savedBox);
    column->addSpacing(12);

    auto* help = new NeumorphicBox(nullptr, form);
    QVBoxLayout* helpColumn = raisedColumn(help, 6);
    auto* helpTitleRow = new QHBoxLayout;
    helpTitleRow->setSpacing(8);
    auto* info = new IconGlyph(AppIcon::Info, 18, [] { return moneyColors::brand(); });
    info->setObjectName(QStringLiteral("helpIcon"));
    helpTitleRow->addWidget(info);
    auto* helpTitle = new TextLabel(QStringLiteral("Where do I find my credentials?"), 14, QFont::Bold, TextLabel::Tone::Primary);
    helpTitle->setColor(moneyColors::brand());
    helpTitleRow->addWidget(helpTitle, 1);
    helpColumn->addLayout(helpTitleRow);
    const char* steps[] = {
        "1. Open the Kesto app on your Android phone.",
        "2. Go to Settings and open \"PC Desktop Sync\".",
        "3. Copy the e-mail and password shown there into this form.",
    };
    for (const char* step : steps) {
        auto* line = new TextLabel(QString::fromUtf8(step), 12, QFont::Normal, TextLabel::Tone::Secondary);
        line->setWordWrap(true);
        helpColumn->addWidget(line);
    }
    column->addWidget(help);
    column->addStretch(1);

    // Makes Tab go from the password to the login button and then to the offline link, whatever
    // order the widgets were created in.
    setTabOrder(m_form->passwordField()->lineEdit(), m_button);
    setTabOrder(m_button, m_offline);
    restyle();
    refresh();
    loadSaved();
}

// Lists the saved accounts whose company is also in the database, in the order of the saved
// accounts. With A, B and C saved and only A and C in the database, A and C are shown. The list is
// filled after both readings succeed, so a failure in either shows none and is merely logged.
QCoro::Task<> DesktopLoginScreen::loadSaved() {
    QPointer<DesktopLoginScreen> self(this);
    CellContainer* cells = &m_cells;
    QList<AccountProfile> shown;
    try {
        const std::shared_ptr<AccountService> accounts = cells->read(accountServiceProvider);
        const std::shared_ptr<AppDatabase> db = cells->read(databaseProvider);
        QFuture<QList<AccountProfile>> reading = accounts->getSavedAccounts();
        const QList<AccountProfile> saved = co_await reading;
        // Only those whose books are here: an entry whose business left the file opens nothing.
        QFuture<QStringList> listing = db->run([db](Connection& c) {
            QStringList ids;
            for (const Company& company : Select(db->companies()).get(c)) ids << company.id();
            return ids;
        });
        const QStringList present = co_await listing;
        for (const AccountProfile& profile : saved)
            if (present.contains(profile.companyId)) shown << profile;
    } catch (const std::exception& e) {
        qDebug().noquote() << "[DesktopLogin] The saved businesses cannot be listed: " + QString::fromUtf8(e.what());
    }
    // The screen may have been closed during either wait; showSaved would then work on destroyed
    // widgets.
    if (self) showSaved(shown);
}

// Replaces the rows rather than adding to them, so it can be called again with a new list.
// m_savedIds and m_openButtons are filled side by side: the same index means the same business in
// both.
void DesktopLoginScreen::showSaved(const QList<AccountProfile>& accounts) {
    // Item 0 is the title and stays. Removing item 1 moves the next row into its place, so a title
    // with three rows takes three passes. takeAt hands over the layout item alone, hence the
    // separate deletion of the widget.
    while (m_savedRows->count() > 1) {
        QLayoutItem* item = m_savedRows->takeAt(1);
        delete item->widget();
        delete item;
    }
    m_savedIds.clear();
    m_openButtons.clear();
    for (const AccountProfile& profile : accounts) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("savedBusiness_") + profile.companyId);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        line->addWidget(new AccountAvatar(profile, row, 36));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* name = new TextLabel(profile.displayName, 14, QFont::DemiBold, TextLabel::Tone::Primary, row);
        name->setElided(true);
        texts->addWidget(name);
        // The business's kind, not its owner's e-mail: the list shows before any PIN.
        auto* kind = new TextLabel(profile.businessType.value_or(QStringLiteral("Business Account")), 12, QFont::Normal,
                                   TextLabel::Tone::Secondary, row);
        kind->setElided(true);
        texts->addWidget(kind);
        // The texts take the width left by the avatar and the button; a long name is elided
        // instead of pushing the button out.
        line->addLayout(texts, 1);
        auto* open = new ColorButton(tx("login_open_business"), moneyColors::brand(), row);
        open->setObjectName(QStringLiteral("openBusiness_") + profile.companyId);
        open->setMinimumWidth(96);
        // Fixes the button's full height as the least for both button and row, so a crowded column
        // cannot squash them.
        open->setMinimumHeight(open->sizeHint().height());
        row->setMinimumHeight(open->sizeHint().height());
        // A copy for the closure, which runs on a later click, long after the loop's reference to
        // the profile has ended.
        const QString id = profile.companyId;
        connect(open, &QAbstractButton::clicked, this, [this, id] { openSaved(id); });
        line->addWidget(open);
        m_savedRows->addWidget(row);
        m_savedIds << id;
        m_openButtons << open;
    }
    m_savedBox->setVisible(!accounts.isEmpty());
    // The new buttons start out enabled; if a login began while the list was loading, this
    // disables them like the others.
    refresh();
}

// Makes the chosen business the active one and enters its books. The id is taken by value because
// the coroutine still needs it after the click handler has returned.
QCoro::Task<> DesktopLoginScreen::openSaved(QString companyId) {
    if (isLoading()) co_return;
    QPointer<DesktopLoginScreen> self(this);
    CellContainer* cells = &m_cells;
    m_form->setError(std::nullopt);
    // Set before the first wait, so a second click meanwhile is turned away by the isLoading test
    // above.
    m_form->setBusy(true);
    try {
        QFuture<void> switching = cells->notifier(savedAccountsProvider).switchToAccount(companyId);
        co_await switching;
        // Comes after the switch, so the company is built anew with the new choice in place. It
        // runs even if the screen has gone, through the container pointer copied beforehand; the
        // container must therefore outlive this coroutine.
        cells->invalidate(currentCompanyProvider);
    } catch (...) {
        const QString text = failureText(std::current_exception());
        qDebug().noquote() << "[DesktopLogin] Opening a saved business failed: " + text;
        // The failure is logged in either case, but the form exists only as long as the screen
        // does.
        if (!self) co_return;
        m_form->setError(text);
        m_form->setBusy(false);
        co_return;
    }
    if (!self) co_return;
    // Released before the gate is asked: if the user comes back from the lock without entering,
    // the form can be used again.
    m_form->setBusy(false);
    co_await enterBooks();
}

// Into the dashboard through the gate: with a PIN set (or unreadable) the lock comes first.
QCoro::Task<> DesktopLoginScreen::enterBooks() {
    QPointer<DesktopLoginScreen> self(this);
    CellContainer* cells = &m_cells;
    QFuture<AccessRoute> routing = cells->read(accessGateProvider)->routeTo(QStringLiteral("/dashboard"));
    const AccessRoute to = co_await routing;
    if (!self) co_return;
    const std::shared_ptr<AppRouter> router = cells->read(routerProvider);
    // The user may have moved on while the gate was answering, for example to the offline form; a
    // late answer must not pull them away from there.
    if (router->isShowing(this)) router->go(to.location, to.extra);
}

void DesktopLoginScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) restyle();
}

void DesktopLoginScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

// Sets the direction on the whole screen; children without one of their own inherit it. In a
// right-to-left language the panes swap sides, and the brand pane stands on the right.
void DesktopLoginScreen::restyle() { setLayoutDirection(textDirection()); }

bool DesktopLoginScreen::isLoading() const { return m_form->isBusy(); }
QString DesktopLoginScreen::errorText() const { return m_form->errorText(); }
TextInputField* DesktopLoginScreen::emailField() const { return m_form->emailField(); }
TextInputField* DesktopLoginScreen::passwordField() const { return m_form->passwordField(); }

// Login, the offline link and the open buttons are switched together, so no second way in can
// start while one is running. While busy, the login button shows the form's status, or
// "Connecting..." when there is none.
void DesktopLoginScreen::refresh() {
    const bool loading = isLoading();
    m_button->setEnabled(!loading);
    m_offline->setEnabled(!loading);
    for (ColorButton* open : std::as_const(m_openButtons)) open->setEnabled(!loading);
    m_button->setText(loading ? m_form->status().value_or(QStringLiteral("Connecting...")) : QStringLiteral("Log In & Sync Business"));
}

void DesktopLoginScreen::createOffline() {
    // Repeats the check behind the disabled link, so a call that does not come from a click is
    // held back too.
    if (isLoading()) return;
    // Pushed, so the business form's back arrow returns here.
    const std::shared_ptr<AppRouter> router = m_cells.read(routerProvider);
    if (router->isShowing(this)) router->push(QStringLiteral("/onboarding/add"));
}

void DesktopLoginScreen::handleLogin() { m_form->submit(); }

// A login pulls into this computer's books and pushes all of them to the account signed into:
// on a locked computer the PIN comes first. Back here after it, the form is as typed.
QCoro::Task<bool> DesktopLoginScreen::passGate() {
    QPointer<DesktopLoginScreen> self(this);
    CellContainer* cells = &m_cells;
    const std::shared_ptr<AccessGate> gate = cells->read(accessGateProvider);
    if (gate->isOpen()) co_return true;
    QFuture<AccessRoute> asking = gate->routeTo(QStringLiteral("/desktop-login"));
    const AccessRoute to = co_await asking;
    // With the screen gone there is no form left to sign in from, so the answer is no.
    if (!self) co_return false;
    if (to.location != AccessGate::lockLocation) co_return true;
    const std::shared_ptr<AppRouter> router = cells->read(routerProvider);
    // Pushed rather than replaced, which keeps this screen and the typed fields beneath the lock.
    // If another screen is showing by now, no lock is pushed, yet the login is still refused.
    if (router->isShowing(this)) router->push(AccessGate::lockLocation);
    co_return false;
}

}  // namespace kesto
