#include "features/notifications/screens/notifications_screen.h"

#include "bound.h"
#include "screen_test.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/state_stack.h"

#include <QAbstractButton>
#include <QTest>

namespace kesto {
namespace {

using testing::await;
using testing::bound;
using testing::waitUntil;

class NotificationsScreenTest : public testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        fakes.clock->current = QDateTime(QDate(2026, 6, 15), QTime(12, 0));
        addCompany();
    }
    void sql(const QString& text, const SqlParams& params = {}) {
        auto d = db();
        await(d->run([text, params](Connection& c) { c.execute(text, params); }));
    }
    void row(const QString& id, const QString& type, const QString& createdAt, bool read = false,
             std::optional<QString> related = std::nullopt) {
        sql("INSERT INTO app_notifications (id, company_id, title, message, type, related_id, is_read, created_at)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {SqlValue::text(id), SqlValue::text(companyId), SqlValue::text("Title " + id), SqlValue::text("Message of " + id),
             SqlValue::text(type), related ? SqlValue::text(*related) : SqlValue::null(ValueType::Text), SqlValue::boolean(read),
             SqlValue::text(createdAt)});
    }
    QStringList keys(NotificationsScreen* s) {
        QStringList out;
        for (CardRow* r : s->list()->rows()) out << r->key();
        return out;
    }
    bool isRead(const QString& id) {
        auto d = db();
        return await(d->run([id](Connection& c) {
            const auto rows = c.select("SELECT is_read FROM app_notifications WHERE id = ?", {SqlValue::text(id)});
            return !rows.isEmpty() && std::get<qint64>(rows.first().at(0)) == 1;
        }));
    }
    // The screen after the centre's first pass has written its rows.
    NotificationsScreen* openScreen() {
        auto* s = open<NotificationsScreen>("/notifications");
        await(cells->notifier(notificationsProvider(companyId)).generation());
        waitUntil([&] { return s->body()->isShowingContent() && s->list()->rows().size() >= 3; });
        return s;
    }
    ConfirmDialog* question(NotificationsScreen* s) {
        waitUntil([&] { return ConfirmDialog::of(s) != nullptr; });
        return ConfirmDialog::of(s);
    }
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

    s->markAllButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !s->markAllButton()->isVisibleTo(s); }));
    EXPECT_TRUE(isRead("overdue"));
    EXPECT_TRUE(s->clearAllButton()->isVisibleTo(s));

    // Clear all asks first: Cancel and Escape keep everything.
    s->clearAllButton()->click();
    answer(question(s), false);
    ASSERT_TRUE(waitUntil([&] { return ConfirmDialog::of(s) == nullptr; }));
    s->clearAllButton()->click();
    QTest::keyClick(question(s), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return ConfirmDialog::of(s) == nullptr; }));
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

TEST_F(NotificationsScreenTest, AClickMarksReadAndOpensWhatTheRowIsAbout) {
    row("overdue", "invoice_overdue", "2026-06-15T11:30:00.000", false, QString("inv-1"));
    row("sneaky", "invoice_overdue", "2026-06-15T11:20:00.000", true, QString("../settings"));
    row("bill", "bill_due_soon", "2026-06-15T11:10:00.000", true, QString("b-9"));
    auto* s = openScreen();
    emit s->list()->activated("overdue");
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/invoices/detail/inv-1"; }));
    EXPECT_EQ(router().depth(), 2);  // pushed: Back returns to the list
    ASSERT_TRUE(waitUntil([&] { return isRead("overdue"); }));
    router().pop();
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/notifications"; }));

    s = qobject_cast<NotificationsScreen*>(router().currentPage());
    ASSERT_TRUE(waitUntil([&] { return s->list()->row("sneaky") != nullptr; }));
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
    EXPECT_EQ(router().depth(), 1);
    EXPECT_TRUE(isRead("welcome_c1"));
}

TEST_F(NotificationsScreenTest, DeleteAsksAndThenRemovesOneRow) {
    row("overdue", "invoice_overdue", "2026-06-15T11:30:00.000", false, QString("inv-1"));
    auto* s = openScreen();
    CardRow* card = s->list()->row("overdue");
    ASSERT_NE(card, nullptr);
    card->setFocus();
    QTest::keyClick(card, Qt::Key_Delete);
    // The list asks first; Cancel keeps the row.
    ConfirmDialog* ask = question(s);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->title(), "Delete this notification?");
    answer(ask, false);
    ASSERT_TRUE(waitUntil([&] { return ConfirmDialog::of(s) == nullptr; }));
    testing::settle(100);
    ASSERT_NE(s->list()->row("overdue"), nullptr);
    card = s->list()->row("overdue");
    card->setFocus();
    QTest::keyClick(card, Qt::Key_Delete);
    answer(question(s), true);
    ASSERT_TRUE(waitUntil([&] { return s->list()->row("overdue") == nullptr; }));
    EXPECT_TRUE(s->list()->row("welcome_c1") != nullptr);
}

TEST_F(NotificationsScreenTest, AFailingListShowsTheErrorAndRetryBuildsTheCentreAgain) {
    sql("ALTER TABLE app_notifications RENAME TO parked_notifications");
    auto* s = open<NotificationsScreen>("/notifications");
    ASSERT_TRUE(waitUntil([&] { return s->errorState()->isVisible(); }));
    EXPECT_TRUE(s->errorText().startsWith("Error: ")) << s->errorText().toStdString();
    EXPECT_TRUE(s->errorText().contains("app_notifications")) << s->errorText().toStdString();
    EXPECT_FALSE(s->clearAllButton()->isVisibleTo(s));

    sql("ALTER TABLE parked_notifications RENAME TO app_notifications");
    s->errorState()->findChild<QAbstractButton*>("retryNotifications")->click();
    ASSERT_TRUE(waitUntil([&] { return s->list()->row("welcome_c1") != nullptr; }));
    EXPECT_FALSE(s->errorState()->isVisible());
}

TEST_F(NotificationsScreenTest, BackPopsOrGoesToTheDashboard) {
    auto* s = open<NotificationsScreen>("/notifications");
    QTest::keyClick(s, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/dashboard"; }));
    router().push("/notifications");
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/notifications"; }));
    s = qobject_cast<NotificationsScreen*>(router().currentPage());
    emit s->header()->backClicked();
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/dashboard" && router().depth() == 1; }));
}

TEST_F(NotificationsScreenTest, Screenshots) {
    row("overdue", "invoice_overdue", "2026-06-15T11:30:00.000", false, QString("inv-1"));
    row("stock", "stock_alert", "2026-06-14T18:00:00.000", true, QString("p1"));
    row("bank", "bank_daily", "2026-06-10T08:00:00.000", true, QString("b1"));
    shootLooks("notifications_list", [&]() -> QWidget* { return openScreen(); });
    sql("DELETE FROM app_notifications");
    shootLooks("notifications_empty", [&]() -> QWidget* {
        router().go("/dashboard");
        auto* s = open<NotificationsScreen>("/notifications");
        await(cells->notifier(notificationsProvider(companyId)).generation());
        sql("DELETE FROM app_notifications");
        waitUntil([&] { return s->emptyState()->isVisible(); });
        return s;
    });
}

}  // namespace
}  // namespace kesto
