// A ScreenTest for the ways in through the sync server: a real notification service in the
// cells, and a sync server on 127.0.0.1 that every HTTP client of the test talks to, holding one
// shop, "shop@example.com" with "Noor Traders" (business "srv-company") under the password the
// test gives.
#pragma once

#include "core/network/kesto_http_overrides.h"
#include "core/services/cloud_sync_service.h"
#include "core/services/notification_service.h"
#include "screen_test.h"
#include "sync_server.h"

namespace kesto::testing {

class ShopServerTest : public ScreenTest {
protected:
    static inline const QString shopEmail = QStringLiteral("shop@example.com");

    void SetUp() override {
        ScreenTest::SetUp();
        notifications.initialize();
        cells = std::make_unique<CellContainer>(std::vector<CellOverride>{
            sharedPreferencesProvider.overrideWithValue(fakes.preferences.get()),
            notificationServiceProvider.overrideWithValue(&notifications)});
        ASSERT_TRUE(server.listen());
        HttpOverrides::install(std::make_shared<KestoHttpOverrides>(HttpClientSettings{5000, 20000}));
        fakes.secureStore->values[CloudSyncService::customBaseUrlKey] = server.baseUrl();
        // The start's own routing (the splash) is over before a test signs in, as in the program:
        // one still running would find the test's fresh session and start a background sync
        // beside the test's own, taking the answers the test scripted for it.
        ASSERT_TRUE(waitUntil([&] { return router().currentLocation() != QStringLiteral("/splash"); }, 20000));
    }
    void addShop(const QString& password) {
        server.addAccount(shopEmail, password,
                          QJsonObject{{"name", "Noor Traders"}, {"baseCurrency", "PKR"}, {"country", "Pakistan"}},
                          QStringLiteral("srv-company"));
    }

    NotificationService notifications;
    SyncServer server;
};

}  // namespace kesto::testing
