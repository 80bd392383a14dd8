/*
 * Lists the saved businesses in a bottom sheet, where one can be made active, taken off the list
 * or added. The tiles follow two providers, the saved accounts and the active id: the sheet
 * listens to both, and render() rebuilds the whole list on a change, so handlers never edit tiles
 * themselves. A tap runs handleSwitchAccount(), which switches first, then invalidates the
 * providers of the old business's data, then opens the dashboard; a failure leads to a switch
 * back. Handlers copy what they need before waiting or closing, because the sheet may be gone
 * afterwards.
 */
#include "features/auth/widgets/account_switcher_sheet.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "features/auth/data/current_company.h"
#include "core/state/guided_tour.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "features/auth/data/account_providers.h"
#include "features/auth/widgets/account_avatar.h"
#include "features/auth/widgets/add_business_sheet.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/blocking_dialog.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/chip.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/loading_spinner.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_label.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QDebug>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <chrono>

namespace kesto {

namespace {

// A whole tile that reacts to a click (the delete button inside keeps its own).
class AccountTile : public QWidget {
public:
    // Focus by Tab and click lets the keyboard choose a business, through keyPressEvent() below.
    AccountTile(bool active, QWidget* parent = nullptr) : QWidget(parent), m_active(active) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    std::function<void()> onTap;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor brand = NeumorphicTheme::colors().brand;
        // The 2 pixel pen of the active tile is centered on the outline, so one pixel of inset
        // keeps its outer half from being clipped.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (m_active) {
            p.setPen(QPen(brand, 2));
            p.setBrush(NeumorphicTheme::withAlpha(brand, 0.08));
        } else {
            // A tile that is not active shows keyboard focus by its stronger outline.
            p.setPen(QPen(NeumorphicTheme::withAlpha(NeumorphicTheme::colors().textSecondary, hasFocus() ? 0.6 : 0.2), 1));
            p.setBrush(NeumorphicTheme::withAlpha(NeumorphicTheme::colors().background, 0.5));
        }
        p.drawRoundedRect(box, 14, 14);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Acts on release inside the tile, so a press can be called off by dragging away.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap) onTap();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) && onTap)
            onTap();
        else
            QWidget::keyPressEvent(event);
    }

private:
    bool m_active;
};

// Picks the first detail there is: the e-mail, then the business type, then a fixed text.
QString secondLine(const AccountProfile& profile) {
    if (!profile.email.isEmpty()) return profile.email;
    if (profile.businessType) return *profile.businessType;
    return QStringLiteral("Business Account");
}

}  // namespace

// ----- AccountSwitcherSheet -----

AccountSwitcherSheet* AccountSwitcherSheet::show(QWidget* anchor, CellContainer& cells) {
    auto* content = new AccountSwitcherSheet(anchor, cells);
    // Set only after construction, so the constructor and the first render() must not count on
    // m_sheet.
    content->m_sheet = BottomSheet::open(anchor, content, 560);
    return content;
}

// The anchor is the widget the sheet was opened from. It is kept for messages and sheets that must
// show after this one has closed.
AccountSwitcherSheet::AccountSwitcherSheet(QWidget* anchor, CellContainer& cells)
    : QWidget(nullptr), m_cells(cells), m_anchor(anchor) {
    setObjectName(QStringLiteral("AccountSwitcherSheet"));
    setLayoutDirection(textDirection());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 8, 20, 20);
    column->setSpacing(14);

    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(new IconTile(AppIcon::People, NeumorphicTheme::colors().brand, 44));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(new TextLabel(QStringLiteral("Business Accounts"), 18, QFont::Bold));
    titles->addWidget(new TextLabel(QStringLiteral("Manage up to 3 business accounts"), 12, QFont::Normal,
                                    TextLabel::Tone::Secondary));
    head->addLayout(titles, 1);
    // Empty until render() writes the count, such as "2/3".
    m_count = new Chip({}, NeumorphicTheme::success());
    m_count->setObjectName(QStringLiteral("accountCountBadge"));
    m_count->setPixelSize(13);
    head->addWidget(m_count);
    column->addLayout(head);

    auto* listBox = new QWidget;
    m_list = new QVBoxLayout(listBox);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(10);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(listBox);
    // A taller list scrolls inside this height, so the add button below stays in view.
    scroll->setMaximumHeight(380);
    column->addWidget(scroll);

    m_add = new ColorButton(QStringLiteral("Add Business Account"), NeumorphicTheme::colors().brand);
    m_add->setObjectName(QStringLiteral("addBusinessAccountButton"));
    m_add->setLeadingIcon(AppIcon::AddCircle);
    column->addWidget(m_add);
    connect(m_add, &ColorButton::clicked, this, &AccountSwitcherSheet::handleAddAccountTapped);

    // The state handed over is ignored: a tile depends on both providers, so render() reads both
    // whichever one changed.
    m_accountsSub = m_cells.listen(savedAccountsProvider, this, [this](const SavedAccountsState&) { render(); });
    m_activeSub = m_cells.listen(activeCompanyIdProvider, this, [this](const ActiveCompanyIdState&) { render(); });
    // Fills the list for the first time; the listeners serve later changes.
    render();
}

void AccountSwitcherSheet::render() {
    const QList<AccountProfile> accounts = m_cells.read(savedAccountsProvider).accounts;
    const std::optional<QString> activeId = m_cells.read(activeCompanyIdProvider).id;
    // Kept for handleAddAccountTapped(), which compares it with the limit.
    m_savedCount = int(accounts.size());
    m_count->setText(QString::number(m_savedCount) + QStringLiteral("/3"));
    // Deletion waits for the event loop, because a change set off by a tile can lead here while
    // that tile's own handler is still running.
    for (QWidget* tile : m_tiles) tile->deleteLater();
    m_tiles.clear();
    for (int i = 0; i < accounts.size(); ++i) {
        const AccountProfile& profile = accounts.at(i);
        // Without an active id the first business counts as active. With an id that matches none
        // of the saved ones, no tile is marked.
        const bool active = activeId ? profile.companyId == *activeId : i == 0;
        QWidget* tile = buildAccountTile(profile, active);
        // Inserting at the index puts the new tiles ahead of old ones still awaiting deletion and
        // keeps them in the order of the accounts.
        m_list->insertWidget(i, tile);
        m_tiles << tile;
    }
}

// The active tile gets a badge and a check mark, the others a trash button, so the active business
// cannot be removed from here.
QWidget* AccountSwitcherSheet::buildAccountTile(const AccountProfile& profile, bool isActive) {
    auto* tile = new AccountTile(isActive);
    tile->setObjectName(QStringLiteral("accountTile_") + profile.companyId);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    row->addWidget(new AccountAvatar(profile, tile));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    auto* name = new TextLabel(profile.displayName, 15, isActive ? QFont::Bold : QFont::DemiBold);
    name->setObjectName(QStringLiteral("accountName"));
    name->setElided(true);
    nameRow->addWidget(name, 0);
    if (isActive) {
        auto* badge = new Chip(QStringLiteral("ACTIVE"));
        badge->setObjectName(QStringLiteral("activeBadge"));
        badge->setPixelSize(10);
        badge->setFilled(true);
        nameRow->addWidget(badge);
    }
    nameRow->addStretch(1);  // the badge stays beside the name
    texts->addLayout(nameRow);
    auto* second = new TextLabel(secondLine(profile), 12, QFont::Normal, TextLabel::Tone::Secondary);
    second->setObjectName(QStringLiteral("accountSecondLine"));
    second->setElided(true);
    texts->addWidget(second);
    row->addLayout(texts, 1);
    if (isActive) {
        auto* check = new IconButton(AppIcon::Check, tile, 32);
        check->setObjectName(QStringLiteral("activeCheck"));
        check->setIconColor(NeumorphicTheme::colors().brand);
        // The mark is an icon button used as a picture: clicks pass through to the tile, and Tab
        // skips it.
        check->setAttribute(Qt::WA_TransparentForMouseEvents);
        check->setFocusPolicy(Qt::NoFocus);
        row->addWidget(check);
    } else {
        auto* remove = new IconButton(AppIcon::Trash, tile, 32);
        remove->setObjectName(QStringLiteral("removeAccountButton"));
        remove->setToolTip(QStringLiteral("Remove account"));
        remove->setIconColor(NeumorphicTheme::danger());
        // The profile is captured by value, since the list it came from may be replaced while the
        // tile lives.
        connect(remove, &IconButton::clicked, this, [this, profile] { confirmDeleteAccount(profile); });
        row->addWidget(remove);
    }
    // The active flag is the one from the time of building, which holds because a change of the
    // active id rebuilds the tiles.
    tile->onTap = [this, profile, isActive] { handleSwitchAccount(profile, isActive); };
    return tile;
}

void AccountSwitcherSheet::close() {
    if (m_sheet) m_sheet->dismiss();
}

// Takes the profile by value: the switch changes the active id, render() then deletes the tapped
// tile together with its callback, and a reference would dangle while the coroutine waits.
QCoro::Task<> AccountSwitcherSheet::handleSwitchAccount(AccountProfile profile, bool isActive) {
    if (isActive) {
        close();
        co_return;
    }
    QPointer<AccountSwitcherSheet> self(this);
    // The container, the anchor and the profile live on in the coroutine, so the work can finish
    // without touching a deleted sheet.
    CellContainer& cells = m_cells;
    const QPointer<QWidget> anchor = m_anchor;
    // Read before the switch, as afterwards the provider would name the new business and there
    // would be nothing to go back to.
    const std::optional<QString> previous = cells.read(activeCompanyIdProvider).id;
    QPointer<BlockingDialog> blocking =
        BlockingDialog::open(this, QStringLiteral("Switching to ") + profile.displayName + QStringLiteral("..."));
    QString failure;
    try {
        QFuture<void> switching = cells.notifier(savedAccountsProvider).switchToAccount(profile.companyId);
        co_await switching;
        // Makes these providers compute again for the new business. It must follow the switch, or
        // they could be filled once more from the old one.
        cells.invalidate(currentCompanyProvider);
        cells.invalidate(onboardingStepProvider);
        cells.invalidate(inventoryCountProvider);
        cells.invalidate(bankCountProvider);
        cells.invalidate(customerCountProvider);
        cells.invalidate(invoiceCountProvider);
        co_await QCoro::sleepFor(std::chrono::milliseconds(300));
        // Checked after the pause, during which the sheet can also go away. If it has, the switch
        // stands but the user is not sent to the dashboard.
        if (self) {
            if (blocking) blocking->close();
            close();
            cells.read(routerProvider)->go(QStringLiteral("/dashboard"));
            // Shown on the anchor, because the sheet has just been dismissed.
            if (anchor)
                SnackBar::show(anchor, QStringLiteral("Switched to ") + profile.displayName, SnackBar::Kind::Success, 2000);
        }
        co_return;
    } catch (...) {
        // A catch block cannot contain co_await, so the error is turned into text here and the
        // switch back runs after the block.
        failure = failureText(std::current_exception());
    }
    qDebug().noquote() << "[AccountSwitch] Switch failed: " + failure + ". Rolling back...";
    QString message = QStringLiteral("Failed to switch business. Reverted to previous account.");
    if (previous) {
        try {
            QFuture<void> back = cells.notifier(savedAccountsProvider).switchToAccount(*previous);
            co_await back;
            cells.invalidate(currentCompanyProvider);
        } catch (...) {
            // The previous business could not be made active again either: say so, and leave
            // the program usable on whatever the store now holds.
            const QString why = failureText(std::current_exception());
            qWarning().noquote() << "[AccountSwitch] Rollback failed: " + why;
            message = QStringLiteral("Failed to switch business, and the previous account could not be restored: ") + why;
            cells.invalidate(activeCompanyIdProvider);
            cells.invalidate(currentCompanyProvider);
        }
    }
    if (blocking) blocking->close();
    // After a failure the sheet stays open and carries the message itself.
    if (self) SnackBar::show(self, message, SnackBar::Kind::Error, 4000);
}

// Asks first and then removes the entry. The tile disappears through the listener on the saved
// accounts, so nothing is redrawn here.
QCoro::Task<> AccountSwitcherSheet::confirmDeleteAccount(AccountProfile profile) {
    QPointer<AccountSwitcherSheet> self(this);
    CellContainer& cells = m_cells;
    QFuture<bool> asked = confirmAction(
        this, QStringLiteral("Remove from Switcher?"),
        QStringLiteral("Remove \"") + profile.displayName +
            QStringLiteral("\" from quick switcher on this device?\n\n(Your business data in the database remains intact.)"),
        QStringLiteral("Remove"), true);
    const bool yes = co_await asked;
    // Declining ends here, before anything has changed.
    if (!yes) co_return;
    QFuture<void> removing = cells.notifier(savedAccountsProvider).removeAccount(profile.companyId);
    co_await removing;
    if (self)
        SnackBar::show(self, QStringLiteral("Removed ") + profile.displayName + QStringLiteral(" from switcher."));
}

void AccountSwitcherSheet::handleAddAccountTapped() {
    // With a limit of 3, two saved businesses let the add sheet open, while three lead to the
    // warning below.
    if (m_savedCount < AccountService::accountLimit) {
        // Copied before close(), after which the members of this sheet may no longer be there to
        // read.
        const QPointer<QWidget> anchor = m_anchor;
        CellContainer& cells = m_cells;
        close();
        if (anchor) AddBusinessSheet::showFor(anchor, cells);
        return;
    }
    // The sheet is still open on this path, so it can carry the warning.
    SnackBar::show(this, QStringLiteral("Account limit reached (3/3). Maximum 3 business accounts allowed per email."),
                   SnackBar::Kind::Warning, 4000);
}

}  // namespace kesto
