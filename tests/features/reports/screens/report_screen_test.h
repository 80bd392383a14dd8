// Report screens over real books: the demo shop that a first run receives, pulled into the
// test's database as a sync would apply it, dated back from the fake clock's day.
#pragma once

#include "core/services/sync_answer.h"

#include <QJsonDocument>

#include "core/services/sync_pull.h"
#include "features/auth/data/current_company.h"
#include "demo_shop.h"
#include "features/reports/data/reports_providers.h"
#include "features/reports/screens/report_screen.h"
#include "screen_test.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_label.h"
#include "sync_server.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>

namespace kesto::testing {

class ReportScreenTest : public ScreenTest {
protected:
    static inline const QDate today{2026, 6, 15};

    void SetUp() override {
        ScreenTest::SetUp();
        fakes.clock->current = QDateTime(today, QTime(10, 0));
    }
    void TearDown() override {
        release();
        ScreenTest::TearDown();
    }

    // The demo shop, made the active business; returns its id.
    QString seedDemoShop() {
        SyncServer server;
        const QString email = QStringLiteral("owner@demo.shop");
        testing::seedDemoShop(server, email, QStringLiteral("demo-pass-1"), today);
        const QJsonObject pull = SyncServer::pullOf(*server.account(email));
        const std::optional<SyncAnswer> answer =
            SyncAnswer::scan(QJsonDocument(QJsonObject{{"success", true}, {"data", pull}}).toJson(QJsonDocument::Compact));
        auto d = db();
        const QString id = await(d->transaction([answer, d](Connection& c) {
            return applyPull(c, *d, *answer, QString()).companyId.value_or(QString());
        }));
        fakes.secureStore->values.insert(AccountService::activeAccountIdKey, id);
        return id;
    }

    std::shared_ptr<ReportsRepository> reports() { return cells->read(reportsRepositoryProvider); }

    // Keeps the database worker busy until release(), so requests queue up behind it.
    void holdDatabase() {
        auto d = db();
        m_held = std::make_shared<QSemaphore>(0);
        m_holdJob = d->run([held = m_held](Connection&) { held->acquire(); });
    }
    void release() {
        if (m_held) m_held->release();
        if (m_held) waitUntil([this] { return m_holdJob.isFinished(); });
        m_held.reset();
    }

    // Waits until the report area shows a view (not the spinner).
    static bool waitForReport(ReportScreen* screen) {
        return waitUntil([screen] { return screen->reportArea()->isShowingContent() && screen->reportView(); });
    }
    // The text of the named label in the shown report.
    static QString shown(ReportScreen* screen, const QString& name) {
        auto* label = screen->reportView() ? screen->reportView()->findChild<TextLabel*>(name) : nullptr;
        return label ? label->fullText() : QStringLiteral("<no %1>").arg(name);
    }
    // Scrolls the report's page to its end: rows are built as they come into view.
    static void scrollToEnd(ReportScreen* screen) {
        if (auto* scroll = qobject_cast<QScrollArea*>(screen->reportView())) {
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            settle(30);
        }
    }
    static QStringList allShown(QWidget* root, const QString& name) {
        QStringList out;
        if (!root) return out;
        for (TextLabel* label : root->findChildren<TextLabel*>(name)) out << label->fullText();
        return out;
    }

private:
    std::shared_ptr<QSemaphore> m_held;
    QFuture<void> m_holdJob;
};

}  // namespace kesto::testing
