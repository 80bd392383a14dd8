// A CellsTest for routed screens: the real router and shell in a 1280 x 800 window, the
// application theme applied, a company to work in, and shots in light, dark and Arabic.
#pragma once

#include "cells_test.h"
#include "core/database/app_database.h"
#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/drop_down_wheel.h"
#include "features/auth/data/account_service.h"
#include "screenshot.h"
#include "shared/widgets/snack_bar.h"
#include "wait.h"

#include <QApplication>
#include <functional>

namespace kesto::testing {

class ScreenTest : public CellsTest {
protected:
    static inline const QString companyId = QStringLiteral("c1");

    void SetUp() override {
        CellsTest::SetUp();
        setLook(false, "en");
    }
    void TearDown() override {
        setLook(false, "en");
        CellsTest::TearDown();
    }
    static void setLook(bool dark, const char* language) {
        NeumorphicTheme::setDark(dark);
        NeumorphicTheme::apply(*qApp);
        wheelOnlyForFocusedDropDowns(*qApp);  // as the program installs it
        AppLocalization::instance().setLanguage(QString::fromLatin1(language));
    }
    AppRouter& router() { return *cells->read(routerProvider); }
    std::shared_ptr<AppDatabase> db() { return cells->read(databaseProvider); }

    // A company, made the active one.
    void addCompany(const QString& id = companyId, const QString& currency = QStringLiteral("USD")) {
        auto d = db();
        await(d->run([d, id, currency](Connection& c) {
            c.insert(d->companies(), CompaniesCompanion::insert({.id = id, .name = "Green Valley Traders", .baseCurrency = currency,
                                                                 .createdAt = "2026-01-01T09:00:00"}));
        }));
        fakes.secureStore->values.insert(AccountService::activeAccountIdKey, id);
    }
    // Goes (or pushes) to the location in the shown window and returns the page as Screen.
    template <typename Screen>
    Screen* open(const QString& location, bool push = false) {
        auto& r = router();
        if (push)
            r.push(location);
        else
            r.go(location);
        QWidget* view = r.view();
        view->resize(1280, 800);
        view->show();
        waitUntil([&] { return r.currentLocation() == location; });
        return qobject_cast<Screen*>(r.currentPage());
    }
    // The text of the newest snack bar now shown, if any.
    QString snack() {
        QString text;
        for (SnackBar* bar : router().view()->findChildren<SnackBar*>())
            if (bar->isVisible()) text = bar->text();
        return text;
    }
    void clearSnacks() {
        for (SnackBar* bar : router().view()->findChildren<SnackBar*>()) delete bar;
    }
    // Opens the screen in light, dark and Arabic and writes <name>_light/_dark/_arabic.png.
    void shootLooks(const QString& name, const std::function<QWidget*()>& openScreen) {
        const struct {
            const char* suffix;
            bool dark;
            const char* language;
        } looks[] = {{"light", false, "en"}, {"dark", true, "en"}, {"arabic", false, "ar"}};
        for (const auto& look : looks) {
            setLook(look.dark, look.language);
            QWidget* screen = openScreen();
            ASSERT_NE(screen, nullptr) << name.toStdString();
            settle(150);
            EXPECT_FALSE(saveScreenshot(*screen->window(), name + "_" + look.suffix).isEmpty());
        }
        setLook(false, "en");
    }
};

}  // namespace kesto::testing
