/*
 * These tests drive the notifications screen against a database, a router and a fixed clock. Rows
 * are written straight into the table, the screen is opened, and the notification centre's first
 * pass adds rows of its own among them. A test then clicks, presses keys or emits the list's
 * signal, and waits for the outcome in the widgets, the route or the table. The waits matter
 * because writes, list updates and navigation need not be finished when the triggering call
 * returns.
 */
#include "features/notifications/screens/notifications_screen.h"

#include "bound.h"
#include "screen_test.h"
#include "shared/widgets/app_icons.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/state_stack.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

namespace kesto {
namespace {

using testing::await;
using testing::bound;
using testing::waitUntil;

// Shared steps for the tests below: seeding rows, opening the screen once it has settled, and
// answering its confirmation dialog.
class NotificationsScreenTest : public testing::ScreenTest {
protected:
    // The clock stands at noon on 15 June 2026, which is why a row stamped 11:30 that day reads as
    // today and the morning row's key ends in 2026-06-15.
    void SetUp() override {
        ScreenTest::SetUp();
        fakes.clock->current = QDateTime(QDate(2026, 6, 15), QTime(12, 0));
        addCompany();
    }
    // Blocks until the statement has run, so the next line of a test can rely on its effect. The
    // text and parameters are captured by value.
    void sql(const QString& text, const SqlParams& params = {}) {
        auto d = db();
        await(d->run([text, params](Connection& c) { c.execute(text, params); }));
    }
    // Title and message are built from the id. Without a related id the column gets a typed null,
    // not an empty text.
    void row(const QString& id, const QString& type, const QString& createdAt, bool read = false,
             std::optional<QString> related = std::nullopt) {
        sql("INSERT INTO app_notifications (id, company_id, title, message, type, related_id, is_read, created_at)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {SqlValue::text(id), SqlValue::text(companyId), SqlValue::text("Title " + id), SqlValue::text("Message of " + id),
             SqlValue::text(type), related ? SqlValue::text(*related) : SqlValue::null(ValueType::Text), SqlValue::boolean(read),
             SqlValue::text(createdAt)});
    }
    // Keys come in the order the list holds its rows, so tests can check sorting as well as
    // presence.
    QStringList keys(NotificationsScreen* s) {
        QStringList out;
        for (CardRow* r : s->list()->rows()) out << r->key();
        return out;
    }
    // Asks the table, not the screen. A row that does not exist also gives false, so false alone
    // does not prove that a row is unread.
    bool isRead(const QString& id) {
        auto d = db();
        return await(d->run([id](Connection& c) {
            const auto rows = c.select("SELECT is_read FROM app_notifications WHERE id = ?", {SqlValue::text(id)});
            return !rows.isEmpty() && std::get<qint64>(rows.first().at(0)) == 1;
        }));
    }
    // The screen after the centre's first pass has written its rows.
    NotificationsScreen* openScreen() {
        // The pass has to finish before the rows are counted. Running out of time is not reported
        // here; the screen is returned anyway and the caller's own checks have to catch it.
        auto* s = open<NotificationsScreen>("/notifications");
        await(cells->notifier(notificationsProvider(companyId)).generation());
        waitUntil([&] { return s->body()->isShowingContent() && s->list()->rows().size() >= 3; });
        return s;
    }
    // Gives null if no dialog appears in time.
    ConfirmDialog* question(NotificationsScreen* s) {
        waitUntil([&] { return ConfirmDialog::of(s) != nullptr; });
        return ConfirmDialog::of(s);
    }
    // A failed ASSERT leaves only this helper, not the test that called it; it does prevent a
    // click on a null dialog.
    void answer(ConfirmDialog* box, bool confirm) {
        ASSERT_NE(box, nullptr);
        (confirm ? box->confirmButton() : box->cancelButton())->click();
    }
};

TEST_F(NotificationsScreenTest, ListsNewestFirstAndTheHeaderFollowsTheRows) {
    row("old", "info", "2026-06-01T08:00:00.000", true);
    row("overdue", "invoice_overdue", "2026-06-15T11:30:00.000", false, QString("inv-1"));
    auto* s = openScreen();
    ASSERT_NE(s, nullptr);
    // The pass added its rows (welcome, morning at 09:00, the new-business nudge) among ours.
    const QStringList shown = keys(s);
    // Checking presence first keeps the order check below honest: indexOf gives -1 for a missing
    // key, which would count as coming before everything.
    ASSERT_TRUE(shown.contains("overdue") && shown.contains("welcome_c1") && shown.contains("daily_morning_c1_2026-06-15"));
    EXPECT_EQ(shown.last(), "old");
    EXPECT_LT(shown.indexOf("overdue"), shown.indexOf("daily_morning_c1_2026-06-15"));
    EXPECT_TRUE(s->markAllButton()->isVisibleTo(s));
    EXPECT_TRUE(s->clearAllButton()->isVisibleTo(s));
    // Unread rows carry a dot; read ones are faded.
    EXPECT_NE(s->list()->row("overdue")->findChild<QWidget*>("unreadDot"), nullptr);
    EXPECT_EQ(s->list()->row("old")->findChild<QWidget*>("unreadDot"), nullptr);
    const auto* time = s->list()->row("overdue")->findChild<TextLabel*>("notificationTime");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->fullText(), "Today, 11:30 AM");

    // Mark all disappears once nothing is unread, while Clear all stays as long as there are rows.
    s->markAllButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !s->markAllButton()->isVisibleTo(s); }));
    EXPECT_TRUE(isRead("overdue"));
    EXPECT_TRUE(s->clearAllButton()->isVisibleTo(s));

    // Clear all asks first: Cancel and Escape keep everything.
    s->clearAllButton()->click();
    answer(question(s), false);
    // The old dialog must be gone before the next click, or question() could pick it up again
    // instead of the new one.
    ASSERT_TRUE(waitUntil([&] { return ConfirmDialog::of(s) == nullptr; }));
    s->clearAllButton()->click();
    QTest::keyClick(question(s), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return ConfirmDialog::of(s) == nullptr; }));
    // A deletion started by mistake would need a moment to reach the list, so the comparison waits
    // before it looks.
    testing::settle(100);
    EXPECT_EQ(keys(s), shown);
    s->clearAllButton()->click();
    answer(question(s), true);
    ASSERT_TRUE(waitUntil([&] { return s->emptyState()->isVisible(); }));
    EXPECT_FALSE(s->markAllButton()->isVisibleTo(s));
    EXPECT_FALSE(s->clearAllButton()->isVisibleTo(s));

    // A refresh makes a new centre, whose pass brings the welcome back.
    s->refreshButton()->click();
    ASSERT_TRUE(waitUntil([&] { return keys(s).contains("welcome_c1"); }));
}

// Emits the list's signal directly, so this covers what the screen does with a chosen row, not the
// mouse handling. Each row takes a different path: a usable id, an unusable one, another kind, and
// the welcome.
TEST_F(NotificationsScreenTest, AClickMarksReadAndOpensWhatTheRowIsAbout) {
    row("overdue", "invoice_overdue", "2026-06-15T11:30:00.000", false, QString("inv-1"));
    row("sneaky", "invoice_overdue", "2026-06-15T11:20:00.000", true, QString("../settings"));
    row("bill", "bill_due_soon", "2026-06-15T11:10:00.000", true, QString("b-9"));
    auto* s = openScreen();
    emit s->list()->activated("overdue");
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/invoices/detail/inv-1"; }));
    EXPECT_EQ(router().depth(), 2);  // pushed: Back returns to the list
    // The read mark is awaited separately, since the route may change before the write is done.
    ASSERT_TRUE(waitUntil([&] { return isRead("overdue"); }));
    router().pop();
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/notifications"; }));

    // The page is fetched from the router again after each pop, so the next step acts on the page
    // now showing and not on an earlier pointer.
    s = qobject_cast<NotificationsScreen*>(router().currentPage());
    ASSERT_TRUE(waitUntil([&] { return s->list()->row("sneaky") != nullptr; }));
    // The related id ../settings is not a plain id, so the click opens the invoice list and the
    // text never reaches the route.
    emit s->list()->activated("sneaky");
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/invoices"; }));
    router().pop();
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/notifications"; }));
    s = qobject_cast<NotificationsScreen*>(router().currentPage());
    ASSERT_TRUE(waitUntil([&] { return s->list()->row("bill") != nullptr; }));
    emit s->list()->activated("bill");
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/purchases/detail/b-9"; }));
    router().pop();
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/notifications"; }));

    // The welcome replaces the location with the dashboard.
    s = qobject_cast<NotificationsScreen*>(router().currentPage());
    ASSERT_TRUE(waitUntil([&] { return s->list()->row("welcome_c1") != nullptr; }));
    emit s->list()->activated("welcome_c1");
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/dashboard"; }));
    // A depth of one shows that the list was replaced, not left underneath.
    EXPECT_EQ(router().depth(), 1);
    EXPECT_TRUE(isRead("welcome_c1"));
}

// A notification is no record of the books: Delete or a swipe removes it at once, unasked.
TEST_F(NotificationsScreenTest, DeleteOrASwipeRemovesARowAtOnce) {
    row("overdue", "invoice_overdue", "2026-06-15T11:30:00.000", false, QString("inv-1"));
    row("due", "invoice_due_soon", "2026-06-15T11:20:00.000", false, QString("inv-2"));
    auto* s = openScreen();
    CardRow* card = s->list()->row("overdue");
    ASSERT_NE(card, nullptr);
    // The key is sent to the card itself, so the card takes the focus first.
    card->setFocus();
    QTest::keyClick(card, Qt::Key_Delete);
    EXPECT_EQ(ConfirmDialog::of(s), nullptr);
    ASSERT_TRUE(waitUntil([&] { return s->list()->row("overdue") == nullptr; }));

    card = s->list()->row("due");
    ASSERT_NE(card, nullptr);
    // The drag starts 30 pixels in from the right edge, at half height, and runs to the left.
    const QPoint from(card->width() - 30, card->height() / 2);
    QTest::mousePress(card, Qt::LeftButton, {}, from);
    // Moves in steps of 40 pixels up to 80 percent of the width. On a card 400 wide it starts at x
    // 370, the offsets run 20, 60 and on to 300, and the release below lands at x 50.
    for (int dx = 20; dx <= card->width() * 0.8; dx += 40) {
        // A move during a drag has no button of its own but reports the left one as held, hence
        // NoButton followed by LeftButton.
        QMouseEvent move(QEvent::MouseMove, QPointF(from.x() - dx, from.y()), card->mapToGlobal(QPointF(from.x() - dx, from.y())),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(card, &move);
    }
    QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(int(from.x() - card->width() * 0.8), from.y()));
    EXPECT_EQ(ConfirmDialog::of(s), nullptr);
    ASSERT_TRUE(waitUntil([&] { return s->list()->row("due") == nullptr; }));
    // The welcome is still there, so the deletions did not take other rows with them.
    EXPECT_TRUE(s->list()->row("welcome_c1") != nullptr);
    // The rows must leave the table too, not just the list.
    EXPECT_TRUE(waitUntil([&] {
        auto d = db();
        return await(d->run([](Connection& c) {
            return c.select("SELECT id FROM app_notifications WHERE id IN ('overdue', 'due')", {}).isEmpty();
        }));
    }));
}

// Each kind of notification carries its own icon, on a circle of its colour.
TEST_F(NotificationsScreenTest, EachKindShowsItsIcon) {
    // The last entry is a kind with no icon of its own, which is expected to fall back to the
    // bell.
    const std::pair<const char*, AppIcon> kinds[] = {
        {"daily_midday", AppIcon::TrendingUp},  {"monthly_reminder", AppIcon::Calendar},
        {"invoice_overdue", AppIcon::ErrorOutline}, {"invoice_due_soon", AppIcon::Schedule},
        {"daily_summary", AppIcon::QueryStats}, {"engagement", AppIcon::Rocket},
        {"bill_due_soon", AppIcon::Receipt},    {"something_new", AppIcon::Bell},
    };
    // Gives each row its own minute, padded to two digits: the eight rows run from 10:00 to 10:07.
    int minute = 0;
    for (const auto& [type, icon] : kinds)
        row(QString::fromLatin1(type) + "_row", QString::fromLatin1(type),
            QStringLiteral("2026-06-15T10:%1:00.000").arg(minute++, 2, 10, QLatin1Char('0')));
    auto* s = open<NotificationsScreen>("/notifications");
    await(cells->notifier(notificationsProvider(companyId)).generation());
    ASSERT_TRUE(waitUntil([&] { return s->list()->row("engagement_row") != nullptr; }));
    for (const auto& [type, icon] : kinds) {
        SCOPED_TRACE(type);
        CardRow* card = s->list()->row(QString::fromLatin1(type) + "_row");
        ASSERT_NE(card, nullptr);
        QWidget* badge = nullptr;
        // The badge is recognised by its size of 46 by 46; if several widgets matched, the last
        // would be used.
        for (QWidget* w : card->findChildren<QWidget*>())
            if (w->size() == QSize(46, 46)) badge = w;
        ASSERT_NE(badge, nullptr);
        // The badge as it would be drawn with the icon of its kind, on the card it stands on.
        const QImage shown = badge->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The colour comes from the screen's own function, so this test pins the icon and the way
        // it is drawn, not which colour belongs to a kind.
        const QColor color = NotificationsScreen::colorForType(QString::fromLatin1(type));
        QImage expected(shown.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(shown.pixel(0, 0));  // a corner, outside the circle
        {
            // The inner scope ends the painter before the image is read.
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing);
            QColor tint = color;
            tint.setAlphaF(0.12);
            p.setPen(Qt::NoPen);
            p.setBrush(tint);
            p.drawEllipse(badge->rect());
            // Twelve pixels off each side of 46 leave a square of 22 for the icon.
            paintAppIcon(p, icon, QRectF(badge->rect()).adjusted(12, 12, -12, -12), color);
        }
        int worst = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb a = shown.pixel(x, y), b = expected.pixel(x, y);
                // Keeps the largest difference found in any colour channel of any pixel.
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        // Tolerates small rounding differences from blending, up to 3 steps out of 255 in a
        // channel.
        EXPECT_LE(worst, 3);
    }
}

TEST_F(NotificationsScreenTest, AFailingListShowsTheErrorAndRetryBuildsTheCentreAgain) {
    // Renaming the table makes queries on it fail while its contents are kept. It happens before
    // the screen opens, so the first load already fails.
    sql("ALTER TABLE app_notifications RENAME TO parked_notifications");
    auto* s = open<NotificationsScreen>("/notifications");
    ASSERT_TRUE(waitUntil([&] { return s->errorState()->isVisible(); }));
    EXPECT_TRUE(s->errorText().startsWith("Error: ")) << s->errorText().toStdString();
    EXPECT_TRUE(s->errorText().contains("app_notifications")) << s->errorText().toStdString();
    EXPECT_FALSE(s->clearAllButton()->isVisibleTo(s));

    // The table must be back before the retry, or the new attempt would fail the same way.
    sql("ALTER TABLE parked_notifications RENAME TO app_notifications");
    s->errorState()->findChild<QAbstractButton*>("retryNotifications")->click();
    // The welcome is written by the centre's pass, so its arrival shows that the pass ran again
    // and not merely that the error was hidden.
    ASSERT_TRUE(waitUntil([&] { return s->list()->row("welcome_c1") != nullptr; }));
    EXPECT_FALSE(s->errorState()->isVisible());
}

// Covers both ways back: Escape on a screen opened directly, then the header's button on one
// pushed over the dashboard.
TEST_F(NotificationsScreenTest, BackPopsOrGoesToTheDashboard) {
    auto* s = open<NotificationsScreen>("/notifications");
    QTest::keyClick(s, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/dashboard"; }));
    router().push("/notifications");
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/notifications"; }));
    s = qobject_cast<NotificationsScreen*>(router().currentPage());
    emit s->header()->backClicked();
    // The depth tells a pop from a second dashboard pushed on top, which would show the same
    // location.
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/dashboard" && router().depth() == 1; }));
}

// Takes pictures of a filled and an empty list. The callbacks build the screen and hand back the
// widget to shoot.
TEST_F(NotificationsScreenTest, Screenshots) {
    row("overdue", "invoice_overdue", "2026-06-15T11:30:00.000", false, QString("inv-1"));
    row("stock", "stock_alert", "2026-06-14T18:00:00.000", true, QString("p1"));
    row("bank", "bank_daily", "2026-06-10T08:00:00.000", true, QString("b1"));
    shootLooks("notifications_list", [&]() -> QWidget* { return openScreen(); });
    sql("DELETE FROM app_notifications");
    shootLooks("notifications_empty", [&]() -> QWidget* {
        // Leaves the notifications route first, so the screen is opened from elsewhere.
        router().go("/dashboard");
        auto* s = open<NotificationsScreen>("/notifications");
        await(cells->notifier(notificationsProvider(companyId)).generation());
        // The pass may have written rows of its own, so the table is emptied after it has
        // finished. Emptying it only beforehand would let the welcome fill the list again.
        sql("DELETE FROM app_notifications");
        waitUntil([&] { return s->emptyState()->isVisible(); });
        return s;
    });
}

}  // namespace
}  // namespace kesto
