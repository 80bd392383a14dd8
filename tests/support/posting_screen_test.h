// Screens over posting books: the onboarded business of PostingBooks (company, first user,
// default chart) made the active company of a cell container, with the real router and shell
// in a 1280 x 800 window, and shots in light, dark and Arabic.
#pragma once

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/state/app_providers.h"
#include "core/state/cell.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/drop_down_wheel.h"
#include "features/auth/data/account_service.h"
#include "posting_books.h"
#include "screenshot.h"
#include "shared/widgets/snack_bar.h"
#include "wait.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <functional>

namespace kesto::testing {

class PostingScreenTest : public PostingBooks {
protected:
    void SetUp() override {
        PostingBooks::SetUp();
        setLook(false, "en");
        fakes.secureStore->values.insert(AccountService::activeAccountIdKey, shop);
    }
    void TearDown() override {
        setLook(false, "en");
        if (cells && cells->exists(routerProvider)) router().view()->hide();
        PostingBooks::TearDown();
    }
    std::shared_ptr<AppDatabase> openDatabase() override {
        cells = std::make_unique<CellContainer>(
            std::vector<CellOverride>{sharedPreferencesProvider.overrideWithValue(fakes.preferences.get())});
        return cells->read(databaseProvider);
    }
    void beforeFolderGoes() override { cells.reset(); }

    void setLook(bool dark, const char* language) {
        NeumorphicTheme::setDark(dark);
        NeumorphicTheme::apply(*qApp);
        wheelOnlyForFocusedDropDowns(*qApp);  // as the program installs it
        if (cells) cells->notifier(themeModeProvider).toggle(dark);
        AppLocalization::instance().setLanguage(QString::fromLatin1(language));
    }
    AppRouter& router() { return *cells->read(routerProvider); }

    // Goes (or pushes) to the location in the shown window and waits for its page.
    template <typename Screen>
    Screen* open(const QString& location, bool push = false) {
        auto& r = router();
        const QPointer<QWidget> before = r.currentPage();
        if (push)
            r.push(location);
        else
            r.go(location);
        QWidget* view = r.view();
        view->resize(1280, 800);
        view->show();
        Screen* screen = nullptr;
        // A new page, even when the location stays the same.
        waitUntil([&] {
            return r.currentLocation() == location && r.currentPage() != before.data()
                   && (screen = qobject_cast<Screen*>(r.currentPage()));
        });
        return screen;
    }
    // The text of the newest snack bar now shown anywhere in the application.
    QString snack() {
        QString text;
        for (QWidget* top : QApplication::topLevelWidgets())
            for (SnackBar* bar : top->findChildren<SnackBar*>())
                if (bar->isVisible()) text = bar->text();
        return text;
    }
    std::optional<SnackBar::Kind> snackKind() {
        std::optional<SnackBar::Kind> kind;
        for (QWidget* top : QApplication::topLevelWidgets())
            for (SnackBar* bar : top->findChildren<SnackBar*>())
                if (bar->isVisible()) kind = bar->kind();
        return kind;
    }
    void clearSnacks() {
        for (QWidget* top : QApplication::topLevelWidgets())
            for (SnackBar* bar : top->findChildren<SnackBar*>()) delete bar;
    }
    // Picks an entry of a drop-down as the user does.
    static void choose(QComboBox* box, int index) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    static int indexOf(QComboBox* box, const QString& text) {
        for (int i = 0; i < box->count(); ++i)
            if (box->itemText(i) == text) return i;
        return -1;
    }
    // Builds the screen in light, dark and Arabic and writes <name>_light/_dark/_arabic.png of
    // what `shown` returns (the window, or a dialog over it).
    void shootLooks(const QString& name, const std::function<QWidget*()>& build) {
        const struct {
            const char* suffix;
            bool dark;
            const char* language;
        } looks[] = {{"light", false, "en"}, {"dark", true, "en"}, {"arabic", false, "ar"}};
        for (const auto& look : looks) {
            setLook(look.dark, look.language);
            QWidget* shown = build();
            ASSERT_NE(shown, nullptr) << name.toStdString();
            settle(250);
            EXPECT_FALSE(saveScreenshot(*shown, name + "_" + look.suffix).isEmpty());
        }
        setLook(false, "en");
    }

    std::unique_ptr<CellContainer> cells;
};

}  // namespace kesto::testing
