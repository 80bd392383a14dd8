/*
 * Shows the current company's notifications as cards and turns clicks, swipes and header buttons
 * into calls on its notifier. companyChanged picks the company, watchCompany subscribes to that
 * company's provider, and render reads the state afresh and chooses the list, the empty page, the
 * error page or the busy view. Marking and deleting do not redraw by themselves: they write
 * through the notifier, and the new rows come back through the subscription. An empty m_companyId
 * means that no company is shown, and it is tested before a provider is looked up.
 */
#include "features/notifications/screens/notifications_screen.h"

#include "core/localization/app_localization.h"
#include "core/platform/platform.h"
#include "core/routing/router_provider.h"
#include "core/state/when_finished.h"
#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "features/notifications/data/notification_display.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_label.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kesto {

namespace {

// Identity colours of the notification kinds.
struct TypeLook {
    const char* type;
    QRgb color;
    AppIcon icon;
};
// A type missing here still gets a card, with the bell icon and the brand colour. The keys must
// equal the stored type text exactly, as lookFor compares whole strings with case.
const TypeLook typeLooks[] = {
    {"welcome", 0xFF10B981, AppIcon::Celebration},      {"daily_morning", 0xFFF59E0B, AppIcon::Sun},
    {"daily_midday", 0xFF3B82F6, AppIcon::TrendingUp},  {"daily_evening", 0xFF8B5CF6, AppIcon::Moon},
    {"monthly_reminder", 0xFF06B6D4, AppIcon::Calendar}, {"invoice_overdue", 0xFFEF4444, AppIcon::ErrorOutline},
    {"invoice_due_soon", 0xFFF97316, AppIcon::Schedule}, {"bill_due_soon", 0xFFE11D48, AppIcon::Receipt},
    {"daily_summary", 0xFF0EA5E9, AppIcon::QueryStats}, {"stock_alert", 0xFFDC2626, AppIcon::Box},
    {"bank_daily", 0xFF14B8A6, AppIcon::Wallet},        {"engagement", 0xFF6366F1, AppIcon::Rocket},
};

// Returns a pointer into the static table, so it stays valid and must not be deleted.
// "stock_alert" finds the Box entry; an unknown type gives null, which both callers test.
const TypeLook* lookFor(const QString& type) {
    for (const TypeLook& l : typeLooks)
        if (type == QLatin1String(l.type)) return &l;
    return nullptr;
}

AppIcon iconForType(const QString& type) {
    const TypeLook* l = lookFor(type);
    return l ? l->icon : AppIcon::Bell;
}

// The type's icon on a circle of its colour.
class TypeBadge : public QWidget {
public:
    // 46 by 46 is only the starting size: painting follows rect(), so the empty page can enlarge
    // the same badge to 96.
    TypeBadge(AppIcon icon, const QColor& color, QWidget* parent) : QWidget(parent), m_icon(icon), m_color(color) { setFixedSize(46, 46); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The tint is a copy, because the icon is drawn over the circle in the undiluted m_color.
        QColor tint = m_color;
        tint.setAlphaF(0.12);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawEllipse(rect());
        // The icon is inset by 12 pixels on each side: 22 pixels wide in a 46 pixel badge, 72 in
        // the 96 pixel one.
        paintAppIcon(p, m_icon, QRectF(rect()).adjusted(12, 12, -12, -12), m_color);
    }

private:
    AppIcon m_icon;
    QColor m_color;
};


// Builds the inside of a card from the row as it is now. Nothing here follows later changes, so a
// row that becomes read needs a new card, which render builds. The widget has no parent yet;
// render passes it to a CardRow.
QWidget* notificationCard(const AppNotification& n) {
    const QColor color = NotificationsScreen::colorForType(n.type());
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new TypeBadge(iconForType(n.type()), color, content), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto* title = new TextLabel(n.title(), 15, n.isRead() ? QFont::DemiBold : QFont::Bold, TextLabel::Tone::Primary, content);
    title->setObjectName(QStringLiteral("notificationTitle"));
    title->setElided(true);
    titleRow->addWidget(title);
    // An unread row differs in three ways: a bold title, this dot in the type's colour, and no
    // fading.
    if (!n.isRead()) {
        auto* dot = new Dot(color, 8, {}, content);
        dot->setObjectName(QStringLiteral("unreadDot"));
        titleRow->addWidget(dot, 0, Qt::AlignVCenter);
    }
    // The stretch takes up the spare width, so the dot stays beside a short title and does not
    // drift to the far edge.
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    auto* message = new TextLabel(n.message(), 13, QFont::Normal, TextLabel::Tone::Secondary, content);
    message->setObjectName(QStringLiteral("notificationMessage"));
    message->setWordWrap(true);
    texts->addWidget(message);
    // The time now comes from the platform clock and is fixed when the card is built. An empty
    // text leaves out the label, so no blank line remains.
    const QString stamp = notificationTimestamp(n.createdAt(), Platform::clock().now().toLocalTime());
    if (!stamp.isEmpty()) {
        auto* time = new TextLabel(stamp, 11, QFont::Normal, TextLabel::Tone::Secondary, content);
        time->setObjectName(QStringLiteral("notificationTime"));
        texts->addWidget(time);
    }
    row->addLayout(texts, 1);
    if (n.isRead()) {
        // The effect fades the whole content, badge included, to 65 percent. The widget takes
        // ownership of the effect.
        auto* faded = new QGraphicsOpacityEffect(content);
        faded->setOpacity(0.65);
        content->setGraphicsEffect(faded);
    }
    return content;
}

}  // namespace

QColor NotificationsScreen::colorForType(const QString& type) {
    const TypeLook* l = lookFor(type);
    // QColor made from a QRgb ignores the alpha byte, so 0xFF10B981 from the table becomes an
    // opaque green.
    return QColor(l ? l->color : NeumorphicTheme::brandColor);
}

NotificationsScreen::NotificationsScreen(CellContainer& cells, QWidget* parent) : QWidget(parent), m_cells(cells) {
    setObjectName(QStringLiteral("NotificationsScreen"));
    m_header = new ScreenHeader(this);
    m_header->setBackVisible(true);
    m_refresh = new IconButton(AppIcon::Sync, this);
    m_refresh->setObjectName(QStringLiteral("refreshNotifications"));
    m_markAll = new IconButton(AppIcon::Check, this);
    m_markAll->setObjectName(QStringLiteral("markAllRead"));
    m_clearAll = new IconButton(AppIcon::Trash, this);
    m_clearAll->setObjectName(QStringLiteral("clearAllNotifications"));
    m_header->addAction(m_refresh);
    m_header->addAction(m_markAll);
    m_header->addAction(m_clearAll);

    m_list = new CardList;
    m_list->setObjectName(QStringLiteral("notificationList"));
    // A notification is no record of the books: a swipe deletes it at once.
    m_list->setDeletesWithoutAsking(true);

    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("notificationsEmpty"));
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->addStretch(1);
    auto* bell = new TypeBadge(AppIcon::Bell, QColor(NeumorphicTheme::brandColor), m_empty);
    bell->setFixedSize(96, 96);
    emptyColumn->addWidget(bell, 0, Qt::AlignHCenter);
    emptyColumn->addSpacing(12);
    m_emptyTitle = new TextLabel({}, 18, QFont::Bold, TextLabel::Tone::Primary, m_empty);
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(m_emptyTitle);
    m_emptyText = new TextLabel({}, 14, QFont::Normal, TextLabel::Tone::Secondary, m_empty);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    m_emptyText->setMaximumWidth(460);
    emptyColumn->addWidget(m_emptyText, 0, Qt::AlignHCenter);
    emptyColumn->addSpacing(16);
    m_toDashboard = new ColorButton({}, NeumorphicTheme::colors().brand, m_empty);
    m_toDashboard->setObjectName(QStringLiteral("goToDashboard"));
    emptyColumn->addWidget(m_toDashboard, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(2);

    m_error = new QWidget;
    m_error->setObjectName(QStringLiteral("notificationsError"));
    auto* errorColumn = new QVBoxLayout(m_error);
    errorColumn->addStretch(1);
    m_errorText = new TextLabel({}, 14, QFont::Normal, TextLabel::Tone::Primary, m_error);
    m_errorText->setColor(NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Red));
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    errorColumn->addWidget(m_errorText);
    m_retry = new ColorButton({}, NeumorphicTheme::colors().brand, m_error);
    m_retry->setObjectName(QStringLiteral("retryNotifications"));
    errorColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch(2);

    // The list, the empty page and the error page were made without a parent; adding them here
    // gives them one. Two levels decide what is seen: this stack picks one of the three pages, and
    // the StateStack around it switches between them, the busy view and a message.
    auto* pages = new QStackedWidget;
    pages->addWidget(m_list);
    pages->addWidget(m_empty);
    pages->addWidget(m_error);
    // Kept as a plain QWidget pointer; render casts it back to QStackedWidget, so nothing of
    // another class may be stored here.
    m_pages = pages;
    m_body = new StateStack(pages);

    headerOverColumn(this, m_header, 820)->addWidget(m_body);

    connect(m_header, &ScreenHeader::backClicked, this, &NotificationsScreen::goBack);
    connect(m_refresh, &QAbstractButton::clicked, this, &NotificationsScreen::refresh);
    // Retrying after an error is the same as a refresh: it starts a new pass and a new
    // subscription.
    connect(m_retry, &QAbstractButton::clicked, this, &NotificationsScreen::refresh);
    connect(m_markAll, &QAbstractButton::clicked, this, [this] {
        if (auto* n = notifier()) n->markAllAsRead();
    });
    connect(m_clearAll, &QAbstractButton::clicked, this, &NotificationsScreen::confirmClearAll);
    connect(m_toDashboard, &QAbstractButton::clicked, this, [this] { m_cells.read(routerProvider)->go(QStringLiteral("/dashboard")); });
    connect(m_list, &CardList::activated, this, &NotificationsScreen::open);
    connect(m_list, &CardList::swiped, this, [this](const QString& id) {
        if (auto* n = notifier()) n->deleteNotification(id);
    });
    // The argument is ignored because companyChanged reads the provider itself, which lets
    // retranslate call it as well.
    m_cells.listen(currentCompanyProvider, this, [this](const auto&) { companyChanged(); });
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &NotificationsScreen::retranslate);
    // Must stay last: it fills in all the texts and then loads the company, which uses the header
    // buttons, the pages and m_body made above.
    retranslate();
}

QString NotificationsScreen::errorText() const { return m_errorText->fullText(); }

void NotificationsScreen::retranslate() {
    setLayoutDirection(textDirection());
    m_header->setTitle(tx("notifications"));
    m_markAll->setToolTip(tx("notifications_mark_all_read"));
    m_clearAll->setToolTip(tx("notifications_clear_all"));
    m_refresh->setToolTip(tx("notifications_refresh"));
    m_emptyTitle->setText(tx("notifications_empty_title"));
    m_emptyText->setText(tx("notifications_empty_text"));
    m_toDashboard->setText(tx("notifications_go_to_dashboard"));
    m_retry->setText(tx("notifications_retry"));
    // Messages and error texts are put together with tx in companyChanged and render, so running
    // them again brings those into the new language too.
    companyChanged();
}

void NotificationsScreen::keyPressEvent(QKeyEvent* event) {
    // Alt is tested as a bit, so Alt+Left also works with further modifiers held. Other keys go on
    // to QWidget.
    if (event->key() == Qt::Key_Escape || (event->key() == Qt::Key_Left && event->modifiers() & Qt::AltModifier)) {
        goBack();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The rows are let go with the screen: the bell keeps only their count.
NotificationsScreen::~NotificationsScreen() { m_subscription.release(); }

void NotificationsScreen::goBack() {
    auto router = m_cells.read(routerProvider);
    // With nothing to pop, as when this screen was the first location, the dashboard is the way
    // out.
    if (router->canPop())
        router->pop();
    else
        router->go(QStringLiteral("/dashboard"));
}

// Gives null while no company is shown, so callers test the result. It is looked up for each
// action and not stored, because a refresh replaces the notifier.
NotificationsNotifier* NotificationsScreen::notifier() {
    if (m_companyId.isEmpty()) return nullptr;
    return &m_cells.notifier(notificationsProvider(m_companyId));
}

void NotificationsScreen::companyChanged() {
    const auto company = m_cells.read(currentCompanyProvider);
    // Three cases end here: an error, a company still loading, and a loaded value that holds no
    // company. The order matters, since value() is read only after hasValue() has held.
    if (company.hasError() || !company.hasValue() || !company.value()) {
        m_subscription.release();
        m_companyId.clear();
        m_rows.clear();
        if (company.hasError())
            m_body->showMessage(tx("error") + QStringLiteral(": ") + failureText(company.error()));
        else if (!company.hasValue())
            m_body->showBusy();
        else
            m_body->showMessage(tx("no_data"));
        // With the id cleared, render only hides the header buttons and returns, so the message
        // set above stays visible.
        render();
        return;
    }
    watchCompany(company.value()->id());
}

void NotificationsScreen::watchCompany(const QString& companyId) {
    // The same company with a live subscription is only drawn again, as after a language change. A
    // different company, or a subscription ended by refresh, is listened to anew.
    if (companyId != m_companyId || !m_subscription.active()) {
        m_subscription.release();
        // Set before listening, because the callback runs render, which finds its provider through
        // m_companyId.
        m_companyId = companyId;
        m_subscription = m_cells.listen(notificationsProvider(companyId), this, [this](const auto&) { render(); });
    }
    // Draws the state that is already there, without waiting for the next change.
    render();
}

void NotificationsScreen::render() {
    m_refresh->setVisible(!m_companyId.isEmpty());
    if (m_companyId.isEmpty()) {
        m_markAll->hide();
        m_clearAll->hide();
        return;
    }
    const AsyncValue<NotificationList> state = m_cells.read(notificationsProvider(m_companyId));
    // Rows are kept only from the Data state. While loading or after an error the list is empty,
    // which also hides both mark all and clear all.
    m_rows = state.state() == AsyncValue<NotificationList>::State::Data ? state.value() : NotificationList{};
    const bool anyUnread = std::any_of(m_rows.begin(), m_rows.end(), [](const AppNotification& n) { return !n.isRead(); });
    m_markAll->setVisible(anyUnread);
    m_clearAll->setVisible(!m_rows.isEmpty());
    auto* pages = static_cast<QStackedWidget*>(m_pages);
    // Each way out of render that picks a page also calls showContent, or a busy view or message
    // shown earlier would stay on top.
    if (state.hasError()) {
        m_errorText->setText(tx("error") + QStringLiteral(": ") + failureText(state.error()));
        pages->setCurrentWidget(m_error);
        m_body->showContent();
        return;
    }
    if (state.isLoading()) {
        m_body->showBusy();
        return;
    }
    if (m_rows.isEmpty()) {
        // Takes the old cards out of the list, so they are not still there behind the empty page.
        m_list->setRows({});
        pages->setCurrentWidget(m_empty);
        m_body->showContent();
        return;
    }
    // The first function gives the record's id, the second builds its card. The same id goes into
    // the CardRow, and open and the swipe handler work with notification ids.
    m_list->setRecords(m_rows, [](const AppNotification& n) { return n.id(); }, [](const AppNotification& n) {
        auto* card = new CardRow(notificationCard(n), n.id());
        card->setDeletable(true);
        return card;
    });
    pages->setCurrentWidget(m_list);
    m_body->showContent();
}

void NotificationsScreen::open(const QString& id) {
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [&](const AppNotification& n) { return n.id() == id; });
    // The row may have been deleted since the card was drawn; then nothing is marked or opened.
    if (found == m_rows.end()) return;
    // A copy, not a reference: marking the row as read can lead to a redraw that assigns m_rows
    // and leaves found dangling.
    const AppNotification row = *found;
    if (!row.isRead())
        if (auto* n = notifier()) n->markAsRead(row.id());
    // The type and the related id decide where the click leads, and the target itself says whether
    // to push or go. Navigation does not wait for the read flag to be written.
    const NotificationTarget target = notificationTarget(row.type(), row.relatedId());
    auto router = m_cells.read(routerProvider);
    if (target.push)
        router->push(target.location);
    else
        router->go(target.location);
}

void NotificationsScreen::refresh() {
    if (m_companyId.isEmpty()) return;
    // A new pass, and the list beside it.
    m_cells.invalidate(notificationPassesProvider(m_companyId));
    // Without this, watchCompany would see the same id with an active subscription and merely draw
    // again. Cancelling makes it listen anew, beside the new pass.
    m_subscription.cancel();
    watchCompany(m_companyId);
}

void NotificationsScreen::confirmClearAll() {
    // A confirmation already open for this screen makes a further click do nothing.
    if (ConfirmDialog::of(this)) return;
    // The answer arrives later, when the screen may be gone; the QPointer is null then and the
    // callback returns.
    QPointer<NotificationsScreen> self(this);
    const QFuture<bool> answer =
        confirmAction(this, tx("notifications_clear_title"), tx("notifications_clear_text"), tx("notifications_clear_confirm"), true);
    whenFinished(answer, this, [self](bool clear) {
        if (!clear || !self) return;
        if (auto* n = self->notifier()) n->clearAll();
    });
}

}  // namespace kesto
