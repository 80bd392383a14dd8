/*
 * Builds the settings page and keeps it in step with the current company, the saved accounts and
 * the language. The constructor lays out the lasting frame (header, an empty column for the
 * sections, an AsyncView around both) and subscribes. A change of company or language runs
 * render(), which updates the header and calls rebuildTiles() when the text on the tiles would
 * differ; a change of saved accounts touches only the header's count. Clicks leave through push(),
 * a snack bar, the website, or the confirmAndErase() coroutine that both danger tiles share.
 */
#include "features/settings/screens/settings_screen.h"

#include "core/localization/app_localization.h"
#include "core/platform/platform.h"
#include "core/routing/router_provider.h"
#include "core/state/app_providers.h"
#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_theme.h"
#include "features/auth/data/account_providers.h"
#include "features/auth/widgets/account_switcher_sheet.h"
#include "features/settings/data/legal_texts.h"
#include "features/settings/screens/erase_flow.h"
#include "features/settings/widgets/profile_header.h"
#include "features/settings/widgets/settings_tile.h"
#include "shared/widgets/async_view.h"
#include "shared/widgets/company_state.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_label.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QGridLayout>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace kesto {

SettingsScreen::SettingsScreen(CellContainer& cells, QWidget* parent) : ScrollPage(cells, 1100, parent) {
    setObjectName(QStringLiteral("SettingsScreen"));
    setBackVisible(false);
    m_content = new QWidget;
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_header = new ProfileHeader;
    layout->addWidget(m_header);
    // The sections get a widget and layout of their own, so rebuildTiles() can empty that layout
    // without touching the header.
    auto* sections = new QWidget;
    m_sections = new QVBoxLayout(sections);
    m_sections->setContentsMargins(0, 0, 0, 0);
    m_sections->setSpacing(8);
    layout->addWidget(sections);
    m_body = new AsyncView(m_content);
    column()->addWidget(m_body, 1);

    connect(m_header, &ProfileHeader::addClicked, this, &SettingsScreen::handleAddBusinessTapped);
    connect(m_header, &ProfileHeader::switchClicked, this, [this] { AccountSwitcherSheet::show(this, m_cells); });
    connect(m_header, &ProfileHeader::editClicked, this, [this] { push(QStringLiteral("/settings/profile")); });
    connect(m_header, &ProfileHeader::avatarClicked, this, [this] {
        // With one saved account there is nothing to switch to, so the avatar opens the profile;
        // with two or more it opens the switcher.
        if (m_header->savedCount() > 1)
            AccountSwitcherSheet::show(this, m_cells);
        else
            push(QStringLiteral("/settings/profile"));
    });

    // The listener ignores the value it is handed: render() reads the provider itself, so company
    // and language changes take the same path.
    m_companySub = m_cells.listen(currentCompanyProvider, this, [this](const auto&) { render(); });
    m_accountsSub = m_cells.listen(savedAccountsProvider, this, [this](const SavedAccountsState& state) {
        m_header->setSavedCount(int(state.accounts.size()));
    });
    // Gives the header its starting count without relying on the listener being called for the
    // value already there.
    m_header->setSavedCount(int(m_cells.read(savedAccountsProvider).accounts.size()));
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &SettingsScreen::render);
    // Has to stay last: render() uses m_body, m_header and m_sections.
    render();
}

void SettingsScreen::render() {
    setTitle(tx("settings"));
    const auto shown = showCompanyState(m_body, m_cells.read(currentCompanyProvider), {.none = tx("not_available")});
    // With no company to show, the header and the tiles keep what they last held, and the key
    // stays as it was.
    if (!shown) return;
    const Company& company = *shown;
    m_header->setCompany(company.name(), company.email(), company.baseCurrency(), company.logoPath());
    // Tiles show the currency and the prefix: rebuilt only when those or the language change,
    // so a tile is never replaced under the pointer.
    const QString shownWith = company.baseCurrency() + QLatin1Char('|') + company.invoicePrefix() + QLatin1Char('|') +
                              AppLocalization::instance().language();
    // With currency EUR, prefix INV and language en the key is "EUR|INV|en". Switching to de
    // changes it and rebuilds the tiles; a new company name or logo leaves it alone, so only the
    // header changes.
    if (shownWith != m_tilesShownWith || m_tiles.isEmpty()) {
        m_tilesShownWith = shownWith;
        rebuildTiles(company);
    }
}

// Makes a tile without a parent; the layout in addSection() gives it one. The tile is also noted
// in m_tiles, which tile() and tiles() read. Braced lists are evaluated left to right, so m_tiles
// keeps the order seen on screen.
SettingsTile* SettingsScreen::makeTile(AppIcon icon, QColor accent, const QString& title, const QString& subtitle,
                                       std::function<void()> action) {
    auto* tile = new SettingsTile(icon, accent, title, subtitle);
    connect(tile, &SettingsTile::clicked, this, std::move(action));
    m_tiles << tile;
    return tile;
}

void SettingsScreen::addSection(const QString& title, const QList<SettingsTile*>& tiles, bool danger) {
    m_sections->addWidget(settingsSectionHeader(title, danger));
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(4);
    layout->setVerticalSpacing(0);
    const int columns = danger ? 1 : 2;
    // Fills row by row. With two columns, tile 2 of three lands in row 1, column 0 and leaves the
    // cell beside it empty; in a danger section each tile has a row to itself.
    for (int i = 0; i < tiles.size(); ++i) layout->addWidget(tiles.at(i), i / columns, i % columns);
    for (int c = 0; c < columns; ++c) layout->setColumnStretch(c, 1);
    m_sections->addWidget(grid);
}

void SettingsScreen::rebuildTiles(const Company& company) {
    // Tiles hold nothing: they are laid out afresh from the company and the language.
    while (QLayoutItem* item = m_sections->takeAt(0)) {
        // takeAt() only unlinks the item, so the widget and the item are both deleted by hand.
        // Deleting a grid deletes the tiles in it, at once, so a pointer got from tile() or
        // tiles() must not be kept across a rebuild.
        delete item->widget();
        delete item;
    }
    // The pointers in here now dangle; they must go before makeTile() appends the new ones.
    m_tiles.clear();
    using S = NeumorphicTheme::Swatch;
    const auto sw = [](S s) { return NeumorphicTheme::swatch(s); };
    // The lambda keeps the bare pointer until the click, so pass only string literals, which live
    // as long as the program.
    const auto to = [this](const char* path) { return [this, path] { push(QString::fromLatin1(path)); }; };

    addSection(tx("general"),
               {makeTile(AppIcon::Storefront, sw(S::Blue), tx("business_profile"), tx("business_info"), to("/settings/profile")),
                makeTile(AppIcon::Palette, sw(S::Purple), tx("preferences"), tx("theme_language_display"),
                         to("/settings/preferences"))});
    // Currency and prefix are the company values printed on tiles. If a tile is to show another
    // one, add it to the key in render(), or the tile will go stale.
    addSection(tx("financial"),
               {makeTile(AppIcon::Wallet, sw(S::Green), tx("currency_format"),
                         tx("base_currency") + QStringLiteral(": ") + company.baseCurrency(), to("/settings/currency")),
                makeTile(AppIcon::Receipt, sw(S::Orange), tx("tax_rates"), tx("manage_vat_gst"), to("/settings/tax-rates")),
                makeTile(AppIcon::Document, sw(S::Indigo), tx("invoice_customization"),
                         tx("invoice_prefix") + QStringLiteral(": ") + company.invoicePrefix(),
                         to("/settings/invoice-customization"))});
    addSection(tx("system_and_data"),
               {makeTile(AppIcon::Lock, sw(S::Red), tx("security"), tx("app_lock_pin"), to("/settings/security")),
                makeTile(AppIcon::People, sw(S::Teal), tx("user_management"), tx("manage_roles"),
                         [this] { SnackBar::show(this, tx("feature_coming_soon")); }),
                makeTile(AppIcon::Backup, sw(S::Blue), tx("data_backup_restore"), tx("export_import_database"),
                         to("/settings/backup")),
                makeTile(AppIcon::Sync, sw(S::Teal), QStringLiteral("Cloud Sync & Multi-Device"),
                         QStringLiteral("Sync seamlessly across PC & mobile"), to("/settings/sync"))});
    addSection(QStringLiteral("PRIVACY & LEGAL"),
               {makeTile(AppIcon::Shield, sw(S::Purple), tx("privacy_policy"),
                         QStringLiteral("What stays on this computer and what sync sends"), to("/settings/privacy-policy")),
                makeTile(AppIcon::Gavel, sw(S::Teal), QStringLiteral("Terms of Service"),
                         QStringLiteral("Review terms and conditions of use"), to("/settings/terms")),
                makeTile(AppIcon::Trash, sw(S::Red), QStringLiteral("Account & Data Deletion"),
                         QStringLiteral("Request removal of business data"), to("/settings/delete-account")),
                makeTile(AppIcon::Globe, sw(S::Grey), QStringLiteral("Official Website"),
                         QStringLiteral("Visit ") + supportWebsiteHost() + QStringLiteral(" for support"),
                         [this] { openWebsite(); })});
    SettingsTile* logout = makeTile(AppIcon::Logout, NeumorphicTheme::danger(), QStringLiteral("Logout / Clear Device Data"),
                                    QStringLiteral("Erase business records from this device & reset app"),
                                    [this] { showLogoutConfirm(); });
    logout->setObjectName(QStringLiteral("logoutTile"));
    // Marks the single tile; the flag given to addSection() below is separate and sets the section
    // header and the one-column layout.
    logout->setDanger(true);
    SettingsTile* reset = makeTile(AppIcon::Warning, NeumorphicTheme::danger(), tx("reset_all_data"),
                                   QStringLiteral("Permanently wipe current company tables & start fresh"),
                                   [this] { showConfirmDelete(); });
    reset->setObjectName(QStringLiteral("resetTile"));
    reset->setDanger(true);
    addSection(tx("danger_zone"), {logout, reset}, true);
}

// Matches the title exactly as displayed, so the text to look for depends on the language. The
// first match wins, and null means there is none.
SettingsTile* SettingsScreen::tile(const QString& title) const {
    for (SettingsTile* t : m_tiles)
        if (t->title() == title) return t;
    return nullptr;
}

void SettingsScreen::push(const QString& location) {
    const auto router = m_cells.read(routerProvider);
    // A request is dropped once the router shows something else, for instance when addBusiness()
    // resumes after the user has moved on.
    if (router->isShowing(this)) router->push(location);
}

void SettingsScreen::handleAddBusinessTapped() { addBusiness(); }

// QCoro tasks start at once and run on when the returned handle is dropped, so the caller does not
// wait.
QCoro::Task<> SettingsScreen::addBusiness() {
    QPointer<SettingsScreen> self(this);
    const auto service = m_cells.read(accountServiceProvider);
    QFuture<QList<AccountProfile>> reading = service->getSavedAccounts();
    const QList<AccountProfile> saved = co_await reading;
    // The screen may be destroyed during the wait; the QPointer is then null and nothing of this
    // object may be touched.
    if (!self) co_return;
    // Counts the list just read from the service, not the number in the header. The warning spells
    // out its figure, so keep it in step with accountLimit.
    if (saved.size() < AccountService::accountLimit)
        push(QStringLiteral("/onboarding/add"));
    else
        SnackBar::show(this, QStringLiteral("Business limit reached (3/3). Multi-business supports up to 3 businesses."),
                       SnackBar::Kind::Warning);
}

void SettingsScreen::showLogoutConfirm() {
    confirmAndErase(QStringLiteral("Logout Business?"),
                    QStringLiteral("This will erase ALL your business data from this device — invoices, contacts, "
                                   "expenses, everything.\n\nMake sure you have a backup before proceeding.\n\n"
                                   "The app will close after logout."),
                    QStringLiteral("Logout & Clear"), AppIcon::Logout);
}

// Differs from showLogoutConfirm() only in wording and icon; the erasing is the same.
void SettingsScreen::showConfirmDelete() {
    confirmAndErase(tx("reset_all_data"), tx("reset_all_data_confirm"), tx("confirm"), AppIcon::Warning);
}

// The texts are taken by value because the coroutine outlives the call: references to the callers'
// temporaries would dangle after the first suspension.
QCoro::Task<> SettingsScreen::confirmAndErase(QString title, QString message, QString confirmText, AppIcon icon) {
    QPointer<SettingsScreen> self(this);
    QFuture<bool> asked = confirmAction(this, title, message, confirmText, true, icon);
    const bool yes = co_await asked;
    // Erasing needs both a yes and a living screen, since the next line uses this and m_cells.
    if (!yes || !self) co_return;
    co_await clearAndExit(this, m_cells);
}

void SettingsScreen::openWebsite() {
    const QUrl url = supportPage();
    try {
        UrlLauncher& launcher = Platform::urlLauncher();
        // If the launcher cannot open the address, the click does nothing. A thrown standard
        // exception is logged here, so it does not escape from the slot into Qt's event loop.
        if (launcher.canOpen(url)) launcher.open(url);
    } catch (const std::exception& e) {
        qDebug().noquote() << "[SettingsScreen] Failed to launch URL " + url.toString() + ": " + QString::fromUtf8(e.what());
    }
}

}  // namespace kesto
