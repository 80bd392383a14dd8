// Screens that talk to the sync client: the routed window of ScreenTest, a notification service
// for the client, and a real sync server on 127.0.0.1 it reaches over HTTP.
#pragma once

#include "core/network/kesto_http_overrides.h"
#include "core/services/cloud_sync_provider.h"
#include "core/services/notification_service.h"
#include "screen_test.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/confirm_dialog.h"
#include "sync_server.h"

#include <QAbstractButton>
#include <QJsonObject>

namespace kesto::testing {

class CloudScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // A scripted silent server ends the request within moments, not the shipped deadline.
        HttpClientSettings settings{3000, 1500};
        settings.deadlineMs = 2500;
        HttpOverrides::install(std::make_shared<KestoHttpOverrides>(settings));
        notifications = std::make_unique<NotificationService>();
        notifications->initialize();
        cells = std::make_unique<CellContainer>(std::vector<CellOverride>{
            sharedPreferencesProvider.overrideWithValue(fakes.preferences.get()),
            notificationServiceProvider.overrideWithValue(notifications.get())});
        ASSERT_TRUE(server.listen());
        fakes.secureStore->values[CloudSyncService::customBaseUrlKey] = server.baseUrl();
    }
    void TearDown() override {
        ScreenTest::TearDown();
        notifications.reset();
        HttpOverrides::install(nullptr);
    }
    void sql(const QString& text, const SqlParams& params = {}) {
        auto d = db();
        await(d->run([text, params](Connection& c) { c.execute(text, params); }));
    }
    // A session with the server's account for `email`, as a login leaves it.
    void signIn(const QString& email = "owner@green.pk", const QString& password = "secret-pw-1") {
        if (!server.account(email)) server.addAccount(email, password, QJsonObject{{"name", "Green Valley Traders"}}, companyId);
        const SyncResult r = await(cells->read(cloudSyncServiceProvider)->login(email, password), 20000);
        ASSERT_TRUE(r.success) << r.message.toStdString();
        cells->invalidate(cloudSyncStatusProvider);
    }
    SnackBar* lastSnack() {
        SnackBar* last = nullptr;
        for (SnackBar* bar : router().view()->findChildren<SnackBar*>())
            if (bar->isVisible()) last = bar;
        return last;
    }
    // Answers the question open over the window: its confirming button or Cancel.
    void answer(bool confirm) {
        ConfirmDialog* box = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (box = ConfirmDialog::of(router().view())) != nullptr; }));
        (confirm ? box->confirmButton() : box->cancelButton())->click();
    }

    SyncServer server;
    std::unique_ptr<NotificationService> notifications;
};

}  // namespace kesto::testing
