/*
 * Shows a card whose switch turns the app's PIN on and off. The constructor starts checkPinStatus,
 * which sets the switch from the PIN service; a flip runs togglePin, which asks for PINs through
 * showPinDialog and then changes the service. setPinSet keeps m_pinSet and the switch equal, and
 * m_busy makes flips during a running flow do nothing. Coroutines can outlast the page, so they
 * copy m_alive and the service before the first await and test the flag before touching members
 * again.
 */
#include "features/settings/screens/security_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/theme/neumorphic_box.h"
#include "features/auth/data/account_providers.h"
#include "features/auth/screens/unlock_screen.h"
#include "features/auth/widgets/pin_dialog.h"
#include "features/auth/widgets/pin_pad.h"
#include "shared/widgets/back_arrow.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/toggle_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kesto {
namespace {

// A padlock in a light blue tinted circle.
class LockBadge : public QWidget {
public:
    explicit LockBadge(QWidget* parent) : QWidget(parent) { setFixedSize(48, 48); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor tint = pinColors::accent();
        // An alpha of 32 out of 255 leaves about 13 percent of the accent colour over the
        // background.
        tint.setAlpha(32);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawEllipse(rect());
        // Every part is placed relative to the centre, which is (24, 24) in the 48 by 48 badge.
        // The shackle's legs thus stand at x 18.5 and 29.5, and the body spans x 15.5 to 32.5 and
        // y 22.5 to 35.
        const QPointF c = QRectF(rect()).center();
        QPen pen(pinColors::accent(), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        QPainterPath shackle;
        shackle.moveTo(c.x() - 5.5, c.y() - 1);
        shackle.lineTo(c.x() - 5.5, c.y() - 5);
        // Starts at 180 degrees, the left end at (18.5, 19) where the leg stopped, and sweeps
        // -180, which is clockwise over the top, to (29.5, 19). A positive sweep would bend the
        // shackle downwards.
        shackle.arcTo(QRectF(c.x() - 5.5, c.y() - 10.5, 11, 11), 180, -180);
        shackle.lineTo(c.x() + 5.5, c.y() - 1);
        p.drawPath(shackle);
        p.setBrush(pinColors::accent());
        // Drawn after the shackle so that the body, whose top is at y 22.5, covers the ends of the
        // legs at y 23.
        p.drawRoundedRect(QRectF(c.x() - 8.5, c.y() - 1.5, 17, 12.5), 3, 3);
        p.setPen(Qt::NoPen);
        // The keyhole takes the page's surface colour, so it looks like a hole through the body.
        p.setBrush(pinColors::surface());
        p.drawEllipse(QPointF(c.x(), c.y() + 4.5), 1.8, 1.8);
    }
};

}  // namespace

SecurityScreen::SecurityScreen(CellContainer& cells, QWidget* parent)
    : QWidget(parent), m_cells(cells), m_pinLock(cells.read(pinLockServiceProvider)) {
    setObjectName(QStringLiteral("SecurityScreen"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 24);
    outer->setSpacing(0);

    auto* bar = new QHBoxLayout();
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("securityTitle"));
    connect(addBackAndTitle(bar, m_title), &QToolButton::clicked, this, &SecurityScreen::goBack);
    outer->addLayout(bar);
    outer->addSpacing(28);

    auto* content = new QWidget(this);
    content->setMaximumWidth(600);
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);

    auto* cardBody = new QWidget();
    m_card = new NeumorphicBox(cardBody, content);
    m_card->setInsets({20, 18, 20, 18});
    auto* row = new QHBoxLayout(cardBody);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(new LockBadge(cardBody));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(3);
    m_lockTitle = new QLabel(cardBody);
    m_lockTitle->setObjectName(QStringLiteral("appLockTitle"));
    m_lockSubtitle = new QLabel(cardBody);
    m_lockSubtitle->setObjectName(QStringLiteral("appLockSubtitle"));
    texts->addWidget(m_lockTitle);
    texts->addWidget(m_lockSubtitle);
    row->addLayout(texts, 1);
    m_switch = new ToggleSwitch(cardBody);
    m_switch->setObjectName(QStringLiteral("appLockSwitch"));
    m_switch->setActiveColor(pinColors::accent());
    row->addWidget(m_switch);
    list->addWidget(m_card);
    list->addSpacing(14);

    m_description = new QLabel(content);
    m_description->setObjectName(QStringLiteral("appLockDescription"));
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setWordWrap(true);
    list->addWidget(m_description);

    outer->addWidget(content, 0, Qt::AlignHCenter);
    content->setMinimumWidth(520);
    outer->addStretch(1);

    connect(m_switch, &ToggleSwitch::flipped, this, [this](bool on) {
        if (!m_busy) togglePin(on);
    });
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &SecurityScreen::retranslate);
    retranslate();
    checkPinStatus();
}

SecurityScreen::~SecurityScreen() {
    *m_alive = false;  // flows still waiting on a dialog stop where they are
}

void SecurityScreen::retranslate() {
    const bool rtl = isRTL();
    setLayoutDirection(textDirection());
    m_title->setText(tx("security"));
    m_lockTitle->setText(tx("app_lock"));
    m_lockSubtitle->setText(tx("require_pin"));
    m_description->setText(tx("app_lock_description"));
    const Qt::Alignment side = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    m_lockTitle->setAlignment(side);
    m_lockSubtitle->setAlignment(side);
    const QString ink = pinColors::text().name(), muted = pinColors::mutedText().name();
    // Each selector repeats the object name given in the constructor; a label renamed in one place
    // only would lose its colour and size.
    m_title->setStyleSheet(QStringLiteral("QLabel#securityTitle { color: %1; font-size: 20px; font-weight: 600; }").arg(ink));
    m_lockTitle->setStyleSheet(QStringLiteral("QLabel#appLockTitle { color: %1; font-size: 16px; font-weight: 700; }").arg(ink));
    m_lockSubtitle->setStyleSheet(QStringLiteral("QLabel#appLockSubtitle { color: %1; font-size: 13px; }").arg(muted));
    m_description->setStyleSheet(QStringLiteral("QLabel#appLockDescription { color: %1; font-size: 13px; }").arg(muted));
}

void SecurityScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), pinColors::surface());
}

void SecurityScreen::goBack() {
    const auto router = m_cells.read(routerProvider);
    if (router->canPop())
        router->pop();
    else
        router->go(QStringLiteral("/settings"));
}

void SecurityScreen::setPinSet(bool set) {
    m_pinSet = set;
    m_switch->setOn(set);
}

void SecurityScreen::snack(const QString& text) { SnackBar::show(this, text); }

QCoro::Task<> SecurityScreen::checkPinStatus() {
    // A shared copy of the flag outlives the page, so it can still be read after the destructor
    // has set it to false.
    const auto alive = m_alive;
    const auto pinLock = m_pinLock;
    bool set = false;
    try {
        set = co_await pinLock->isPinSet();
    } catch (const std::exception& e) {
        // On failure the switch and m_pinSet stay as they were, and only the message appears.
        if (*alive) SnackBar::show(this, QString::fromUtf8(e.what()), SnackBar::Kind::Error);
        co_return;
    }
    if (*alive) setPinSet(set);
}

// The parameters are taken by value because a coroutine keeps its own copies across an await,
// whereas a reference could dangle.
QCoro::Task<std::optional<QString>> SecurityScreen::showPinDialog(QString title, std::shared_ptr<bool> closedByLock) {
    PinDialog* dialog = PinDialog::ask(this, title);
    const QFuture<std::optional<QString>> answer = dialog->answer();
    // The answer and the lock flag are fetched before the await, so the dialog itself is not
    // touched after it, when it may already be gone.
    const std::shared_ptr<const bool> byLock = dialog->closedByLock();
    std::optional<QString> pin = co_await answer;
    *closedByLock = *byLock;
    co_return pin;
}

// Turning on asks for a new PIN twice and stores it if both match. Turning off first looks for a
// running wait, then asks for the PIN and removes it only after the service accepts it. Each exit
// clears m_busy unless the page is gone, when there is no member left to clear; a new early return
// must do the same or the switch stops responding.
QCoro::Task<> SecurityScreen::togglePin(bool on) {
    const auto alive = m_alive;
    const auto pinLock = m_pinLock;
    CellContainer* cells = &m_cells;
    m_busy = true;
    // Closed by the lock, not cancelled: no one typed a PIN, so nothing is said about one.
    const auto closedByLock = std::make_shared<bool>(false);
    try {
        if (on) {
            const QString setTitle = tx("set_pin");
            const std::optional<QString> first = co_await showPinDialog(setTitle, closedByLock);
            if (!*alive) co_return;
            // A dismissed dialog, or an entry that is not four characters long, ends the flow
            // without a message.
            if (!first || first->size() != 4) {
                m_busy = false;
                co_return;
            }
            const QString confirmTitle = tx("confirm_pin");
            const std::optional<QString> second = co_await showPinDialog(confirmTitle, closedByLock);
            if (!*alive) co_return;
            // Only a dialog closed by the lock ends silently here. A confirmation cancelled by the
            // user is empty, differs from the first entry and gets the mismatch message below.
            if (!second && *closedByLock) {
                m_busy = false;
                co_return;
            }
            if (second == first) {
                co_await pinLock->setPin(*first);
                // Runs before the alive check, through the local pointer, because the PIN has
                // changed and readers of the provider must learn of it even if the page is gone.
                cells->invalidate(appPinProvider);
                if (!*alive) co_return;
                setPinSet(true);
                snack(tx("pin_set_success"));
            } else {
                snack(tx("passwords_do_not_match"));
            }
        } else {
            // Asked before the dialog opens, so that during a wait the user is told the time left
            // and is not asked for a PIN.
            const qint64 wait = co_await pinLock->remainingWait();
            if (!*alive) co_return;
            if (wait > 0) {
                snack(tx("pin_locked_wait").replace(QLatin1String("{time}"), formatWait(wait)));
                m_busy = false;
                co_return;
            }
            const QString disableTitle = tx("enter_pin_to_disable");
            const std::optional<QString> pin = co_await showPinDialog(disableTitle, closedByLock);
            if (!*alive) co_return;
            if (!pin && *closedByLock) {
                m_busy = false;
                co_return;
            }
            // Without a PIN this keeps its default value, so the branches below rely on a default
            // PinCheckResult not counting as accepted.
            PinCheckResult result;
            if (pin) {
                result = co_await pinLock->check(*pin);
                if (!*alive) co_return;
            }
            if (result.accepted()) {
                co_await pinLock->removePin();
                cells->invalidate(appPinProvider);
                if (!*alive) co_return;
                setPinSet(false);
                snack(tx("pin_disabled"));
            } else if (result.waitMs > 0) {
                snack(tx("pin_locked_wait").replace(QLatin1String("{time}"), formatWait(result.waitMs)));
            } else {
                snack(tx("wrong_pin"));
            }
        }
    } catch (const std::exception& e) {
        // If the page is gone there is no place to show the error, so it is dropped.
        if (!*alive) co_return;
        SnackBar::show(this, QString::fromUtf8(e.what()), SnackBar::Kind::Error);
    }
    m_busy = false;
}

}  // namespace kesto
