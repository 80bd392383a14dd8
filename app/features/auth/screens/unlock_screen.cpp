/*
 * Collects four digits from the pad or the keyboard, has them checked, and on success opens the
 * access gate and routes onward. What shows is derived in refresh() from a few members: the typed
 * digits, the error flag, the remaining wait and the reason the store failed. Whoever changes one
 * of them must end in refresh(), directly or through setWait() or setUnreadable(). loadPinState()
 * starts the work and decides between passing straight through, asking for a PIN and showing the
 * failure. The coroutines check a guarded pointer after each wait, since the screen can be
 * destroyed meanwhile.
 */
#include "features/auth/screens/unlock_screen.h"
#include "core/theme/neumorphic_theme.h"

#include "core/localization/app_localization.h"
#include "core/platform/platform.h"
#include "core/routing/router_provider.h"
#include "core/theme/neumorphic_box.h"
#include "features/auth/data/access_gate.h"
#include "features/auth/data/account_providers.h"
#include "features/auth/widgets/pin_pad.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/snack_bar.h"

#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace kesto {
namespace {

constexpr int keyDiameter = 68;
constexpr int textWidth = 420;  // of the lines that say why the store cannot be read

// The app's mark: a "K" tile on a raised circle.
class LogoMark : public QWidget {
public:
    // The widget has no layout or size hint of its own, so the fixed size is what gives it room
    // inside the circle.
    explicit LogoMark(QWidget* parent) : QWidget(parent) { setFixedSize(64, 64); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Ten pixels off each side of the 64 leave a tile 44 pixels square.
        const QRectF tile = QRectF(rect()).adjusted(10, 10, -10, -10);
        QLinearGradient fill(tile.topLeft(), tile.bottomRight());
        fill.setColorAt(0, NeumorphicTheme::swatch(NeumorphicTheme::Swatch::SkyBlue));
        fill.setColorAt(1, pinColors::accent());
        QPainterPath rounded;
        rounded.addRoundedRect(tile, 11, 11);
        p.fillPath(rounded, fill);
        QFont f = font();
        f.setBold(true);
        f.setPixelSize(26);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(tile, Qt::AlignCenter, QStringLiteral("K"));
    }
};

}  // namespace

// Adding 999 before the division rounds up, so a wait that still runs never reads 0:00: 1 ms gives
// "0:01" and 61001 ms gives "1:02". A negative wait counts as zero.
QString formatWait(qint64 ms) {
    const qint64 seconds = (qMax<qint64>(0, ms) + 999) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The extra and the payload callback are only stored here; leave() uses them once the user may
// pass.
UnlockScreen::UnlockScreen(CellContainer& cells, QVariant extra, PendingPayload consumePendingPayload, QWidget* parent)
    : QWidget(parent),
      m_cells(cells),
      m_extra(std::move(extra)),
      m_consumePending(std::move(consumePendingPayload)),
      m_pinLock(cells.read(pinLockServiceProvider)) {
    setObjectName(QStringLiteral("UnlockScreen"));
    // Typed digits arrive in keyPressEvent(), so the screen itself takes focus, by click as well
    // as by Tab.
    setFocusPolicy(Qt::StrongFocus);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addStretch(1);
    auto* column = new QVBoxLayout();
    column->setSpacing(0);
    column->setAlignment(Qt::AlignHCenter);
    outer->addLayout(column);
    outer->addStretch(1);

    auto* logo = new NeumorphicBox(new LogoMark(nullptr), this);
    logo->setShape(NeumorphicBox::Shape::Circle);
    logo->setInsets({14, 14, 14, 14});
    column->addWidget(logo, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    m_title = new QLabel(this);
    // The style sheets in refresh() select the labels by these object names, so a name changed
    // here alone would lose its color and font size.
    m_title->setObjectName(QStringLiteral("unlockTitle"));
    // On the reading side of the pad's width (right in right-to-left languages).
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    m_dots = new PinDots(18, 40, true, this);
    column->addWidget(m_dots, 0, Qt::AlignHCenter);
    column->addSpacing(0);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("unlockMessage"));
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_message->setMinimumHeight(24);
    column->addWidget(m_message, 0, Qt::AlignHCenter);
    // Only when the store cannot be read: what it answered, and a way to ask again.
    m_detail = new QLabel(this);
    m_detail->setObjectName(QStringLiteral("unlockDetail"));
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->setWordWrap(true);
    m_detail->hide();
    column->addWidget(m_detail, 0, Qt::AlignHCenter);
    m_retry = new ColorButton(QString(), pinColors::accent(), this);
    m_retry->setObjectName(QStringLiteral("unlockRetry"));
    m_retry->setMinimumWidth(180);
    m_retry->hide();
    connect(m_retry, &QAbstractButton::clicked, this, [this] { loadPinState(); });
    column->addSpacing(6);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    m_pad = new PinPad(keyDiameter, true, this);
    column->addWidget(m_pad, 0, Qt::AlignHCenter);
    connect(m_pad, &PinPad::digitPressed, this, &UnlockScreen::onKeyPress);
    connect(m_pad, &PinPad::deletePressed, this, &UnlockScreen::onDelete);

    m_countdown = new QTimer(this);
    // Four ticks a second keep the shown seconds at most about a quarter second late. The interval
    // does not affect how long the wait lasts, because tick() measures against the clock.
    m_countdown->setInterval(250);
    connect(m_countdown, &QTimer::timeout, this, &UnlockScreen::tick);
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &UnlockScreen::retranslate);

    // Fills the texts and sets the first visibility before anything is read from the store.
    retranslate();
    // Once the router shows this page: with no PIN stored it goes on at once.
    QTimer::singleShot(0, this, [this] { loadPinState(); });
}

QAbstractButton* UnlockScreen::retryButton() const { return m_retry; }

void UnlockScreen::retranslate() {
    setLayoutDirection(textDirection());
    m_title->setText(tx("enter_pin"));
    refresh();
}

// Brings every widget in line with the current state and can be called at any time. An unreadable
// store outranks a running wait, and a wait outranks the wrong PIN message, so one message shows
// at a time.
void UnlockScreen::refresh() {
    m_dots->setState(int(m_entered.size()), m_error);
    QString message;
    QColor color = pinColors::error();
    if (m_unreadable) {
        message = tx("pin_store_unreadable");
    } else if (m_waitMs > 0) {
        message = tx("pin_locked_wait").replace(QLatin1String("{time}"), formatWait(m_waitMs));
    } else if (m_error) {
        message = tx("wrong_pin");
    }
    m_message->setText(message);
    const QString title = QStringLiteral("QLabel#unlockTitle { color: %1; font-size: 26px; font-weight: 700; }")
                              .arg(pinColors::text().name());
    m_title->setStyleSheet(title);
    m_message->setStyleSheet(QStringLiteral("QLabel#unlockMessage { color: %1; font-size: 14px; font-weight: 600; }")
                                 .arg(color.name()));
    m_detail->setText(m_unreadable.value_or(QString()));
    m_detail->setStyleSheet(QStringLiteral("QLabel#unlockDetail { color: %1; font-size: 13px; }")
                                .arg(NeumorphicTheme::colors().textSecondary.name()));
    // Without a store to check against there is no PIN to type: the pad gives way to the
    // reason and the way to ask the store again.
    const bool unreadable = m_unreadable.has_value();
    m_message->setWordWrap(unreadable);
    for (QLabel* text : {m_message, m_detail}) {
        if (unreadable) {
            text->setFixedWidth(textWidth);
            // Measured after the text and the style sheet are set, because both decide how the
            // lines wrap at this width.
            text->setFixedHeight(text->heightForWidth(textWidth));
        } else {
            // Undoes the fixed width and height of the unreadable state. Fixed sizes set both the
            // minimum and the maximum, so both must be released, or the labels would keep the old
            // size after a successful retry.
            text->setMinimumSize(0, 24);
            text->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
    }
    // The heading and the message line up with the pad, from its reading edge.
    const int column = m_pad->sizeHint().width();
    m_title->setFixedWidth(column);
    if (!unreadable) m_message->setFixedWidth(column);
    m_message->setAlignment((unreadable ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    m_detail->setVisible(unreadable);
    m_retry->setVisible(unreadable);
    m_retry->setText(tx("retry"));
    m_dots->setVisible(!unreadable);
    m_pad->setVisible(!unreadable);
    m_pad->setKeysEnabled(m_waitMs <= 0 && !unreadable);
    update();
}

void UnlockScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), pinColors::surface());
}

void UnlockScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) update();
    // Coming back to the window takes the keyboard again, so typing works without a click first.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) takeKeyboard();
}

void UnlockScreen::keyPressEvent(QKeyEvent* event) {
    // Every key typed on the lock stays here: none travels on to the window, its back keys or
    // anything listening there.
    event->accept();
    const QString text = event->text();
    // Only the ASCII digits count, from the top row or the number pad; digits of other scripts are
    // swallowed like any other key.
    if (text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9')) {
        onKeyPress(text);
        return;
    }
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) onDelete();
}

void UnlockScreen::keyReleaseEvent(QKeyEvent* event) { event->accept(); }

void UnlockScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    takeKeyboard();
    // After whatever else sets the focus as the page comes (a closing panel gives it back).
    QTimer::singleShot(0, this, &UnlockScreen::takeKeyboard);
}

// Focus already inside the screen, on the retry button for example, is left alone. With no focus
// widget at all isAncestorOf() is false for null, so the screen takes it.
void UnlockScreen::takeKeyboard() {
    if (!isVisible()) return;
    QWidget* focus = window()->focusWidget();
    if (focus != this && !isAncestorOf(focus)) setFocus(Qt::OtherFocusReason);
}

void UnlockScreen::onKeyPress(const QString& digit) {
    // Digits are dropped while a check runs, since its result will clear the entry, and beyond the
    // fourth, so one entry starts one check.
    if (m_checking || m_unreadable || m_waitMs > 0 || m_entered.size() >= 4) return;
    m_entered += digit;
    // The first digit after a wrong PIN takes the error away.
    m_error = false;
    refresh();
    // The fourth digit submits by itself; refresh() has run before, so its dot is already filled.
    if (m_entered.size() == 4) validatePin();
}

void UnlockScreen::onDelete() {
    if (m_checking || m_entered.isEmpty()) return;
    m_entered.chop(1);
    m_error = false;
    refresh();
}

// Sends the four digits to the PIN lock. Every way out resets m_checking while the screen lives; a
// path that forgot it would leave the pad deaf.
QCoro::Task<> UnlockScreen::validatePin() {
    QPointer<UnlockScreen> self(this);
    m_checking = true;
    // This copy of the shared pointer keeps the service alive in the coroutine even when the
    // screen goes away during the check.
    const auto pinLock = m_pinLock;
    const QString entered = m_entered;
    PinCheckResult result;
    try {
        QFuture<PinCheckResult> checking = pinLock->check(entered);
        result = co_await checking;
    } catch (const SecureStoreError& e) {
        // The PIN cannot be checked: the books stay shut, and the screen says why.
        if (!self) co_return;
        m_checking = false;
        m_entered.clear();
        setUnreadable(e.message());
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        m_checking = false;
        m_entered.clear();
        refresh();
        SnackBar::show(this, QString::fromUtf8(e.what()), SnackBar::Kind::Error);
        co_return;
    }
    if (!self) co_return;
    m_checking = false;
    if (result.accepted()) {
        // The gate opens before leave() routes; the other way round the next page would be entered
        // with the gate still shut.
        m_cells.read(accessGateProvider)->open();
        leave();
        co_return;
    }
    m_entered.clear();
    // Set before setWait(), which redraws. A lockout shows the countdown instead of the wrong PIN
    // message.
    m_error = !result.lockedOut();
    setWait(result.waitMs);
}

// Picks up a wait left from earlier attempts, so the countdown goes on when the screen is built
// anew.
QCoro::Task<> UnlockScreen::loadWait() {
    QPointer<UnlockScreen> self(this);
    const auto pinLock = m_pinLock;
    qint64 wait = 0;
    try {
        QFuture<qint64> reading = pinLock->remainingWait();
        wait = co_await reading;
    } catch (const std::exception& e) {
        qDebug().noquote() << "[UnlockScreen] Could not read the wait: " + QString::fromUtf8(e.what());
    }
    if (self) setWait(wait);
}

// Runs after construction and again for each click on retry, with the retry button busy until the
// gate has answered.
QCoro::Task<> UnlockScreen::loadPinState() {
    QPointer<UnlockScreen> self(this);
    const std::shared_ptr<AccessGate> gate = m_cells.read(accessGateProvider);
    m_retry->setBusy(true);
    QFuture<PinState> reading = gate->pinState();
    const PinState pin = co_await reading;
    if (!self) co_return;
    m_retry->setBusy(false);
    switch (pin.kind) {
    case PinState::Kind::None:
        // Nothing to ask: the gate opens, and the user goes where they were going.
        gate->open();
        // The user may have moved to another page during the read; leaving from here would then
        // pull them away from it.
        if (m_cells.read(routerProvider)->isShowing(this)) leave();
        break;
    case PinState::Kind::Set:
        // Clears an earlier failure, so a successful retry brings the pad back.
        setUnreadable(std::nullopt);
        // Started without being awaited: it guards itself and calls setWait() when the answer
        // comes.
        loadWait();
        break;
    case PinState::Kind::Unreadable:
        setUnreadable(pin.reason);
        break;
    }
}

void UnlockScreen::setUnreadable(std::optional<QString> reason) {
    m_unreadable = std::move(reason);
    // Drops an old wrong PIN error, which would otherwise reappear once the store can be read
    // again.
    if (m_unreadable) m_error = false;
    refresh();
}

void UnlockScreen::setWait(qint64 ms) {
    m_waitMs = qMax<qint64>(0, ms);
    // The end is kept as a point in time, so late or missed ticks do not stretch the wait. A 30000
    // ms wait begun at 1000000 ends at 1030000.
    m_waitEndsMs = Platform::clock().now().toMSecsSinceEpoch() + m_waitMs;
    if (m_waitMs > 0)
        m_countdown->start();
    else
        m_countdown->stop();
    refresh();
}

void UnlockScreen::tick() {
    // With an end of 1030000 and a clock at 1000250, 29750 ms are left, which shows as 0:30.
    const qint64 left = m_waitEndsMs - Platform::clock().now().toMSecsSinceEpoch();
    m_waitMs = qMax<qint64>(0, left);
    if (m_waitMs == 0) {
        m_countdown->stop();
        // When the wait is over the screen starts fresh, and the refresh() below turns the keys on
        // again.
        m_error = false;
    }
    refresh();
}

// Works out the way onward when it is needed, so the pending payload and the router's state are
// those of this moment.
void UnlockScreen::leave() {
    const std::shared_ptr<AppRouter> router = m_cells.read(routerProvider);
    // Lets the choice be tested against the routes that exist. It holds the router by reference
    // and is valid only during this call.
    const auto isRoute = [&router](const QString& location) { return router->match(location) != nullptr; };
    const UnlockDestination to = unlockDestination(m_extra, m_consumePending, isRoute, router->canPop());
    switch (to.kind) {
    case UnlockDestination::Kind::Go:
    case UnlockDestination::Kind::Dashboard:
        router->go(to.location);
        break;
    case UnlockDestination::Kind::Pop:
        router->pop();
        break;
    }
}

}  // namespace kesto
