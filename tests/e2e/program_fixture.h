// The program as a user meets it: the host's own start-up (its plugins, the real keychain on a
// throwaway session bus, the real documents folder in a throwaway home) against the test sync
// server with the demo shop, driven through mouse clicks and key presses on the shown widgets.
// Each case starts from an empty machine and leaves one behind; a screenshot after each step
// lands in build/screenshots/e2e_<case>_NN_<step>.png. The clicks, keys and shots are the
// window driver's.
#pragma once

#include "app_main.h"
#include "core/database/database_path.h"
#include "core/localization/app_localization.h"
#include "core/platform/platform.h"
#include "core/routing/app_router.h"
#include "core/services/cloud_sync_service.h"
#include "demo_shop.h"
#include "features/settings/screens/settings_screen.h"
#include "features/settings/widgets/settings_tile.h"
#include "host/linux/plugin_registration.h"
#include "screenshot.h"
#include "shared/widgets/card_content.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/text_label.h"
#include "sync_server.h"
#include "wait.h"
#include "window_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace kesto::e2e {

using testing::await;
using testing::waitUntil;

inline const QString kEmail = QStringLiteral("demo@kesto.local");
inline const QString kPassword = QStringLiteral("demo1234");
constexpr int kLongWait = 60000;  // a pull of the whole demo shop over loopback, on a loaded machine

// "PKR 1,234.50" -> 1234.5; "-PKR 20.00" -> -20.
inline double amountIn(const QString& text) {
    QString number = text;
    number.remove(QRegularExpression(QStringLiteral("[^0-9.\\-]")));
    return number.toDouble();
}

class ProgramTest : public ::testing::Test {
protected:
    // `shots` names this case's screenshots (e2e_<shots>_NN_<step>.png); empty keeps e2e_NN_<step>.
    explicit ProgramTest(QString shots = {}) : m_shots(std::move(shots)) {}

    void SetUp() override {
        // Only this case's shots of this run: a step that failed leaves no older picture behind.
        QDir dir(QStringLiteral(KESTO_SCREENSHOT_DIR));
        const QRegularExpression mine(m_shots.isEmpty() ? QStringLiteral("^e2e_\\d\\d_.*\\.png$")
                                                        : QStringLiteral("^e2e_%1_\\d\\d_.*\\.png$").arg(m_shots));
        for (const QString& old : dir.entryList({QStringLiteral("e2e_*.png")}, QDir::Files))
            if (mine.match(old).hasMatch()) dir.remove(old);
        testing::seedDemoShop(server, kEmail, kPassword);
        ASSERT_TRUE(server.listen());
        start(true);
    }
    void TearDown() override {
        // The next case (and the next program in this process) finds an empty machine.
        stop();
        wipeMachine();
    }

    // Starts the program as the host does; `fresh` first empties the machine.
    void start(bool fresh) {
        window = std::make_unique<QMainWindow>();
        window->setMinimumSize(960, 600);
        window->resize(1280, 800);
        registerPlugins(*window);
        if (fresh) wipeMachine();
        // The one thing a user would not do: point the program at this server instead of the
        // compiled-in one, through the keychain entry the program itself reads.
        await(Platform::secureStore().write(CloudSyncService::customBaseUrlKey, server.baseUrl()));
        kesto::main(*window);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        app = window->findChild<MainApp*>();
        ASSERT_NE(app, nullptr);
        m_router = &app->router();
        ui.emplace(*window, m_router, m_shots.isEmpty() ? QStringLiteral("e2e") : QStringLiteral("e2e_") + m_shots, m_stepsTaken);
    }
    // Closes the window as the user would when the program ends.
    void stop() {
        app = nullptr;
        m_router = nullptr;
        if (ui) m_stepsTaken = ui->stepsTaken();  // the shots of a restarted program go on counting
        ui.reset();
        window.reset();
        testing::settle(100);
    }
    static void wipeMachine() { testing::wipeMachine(); }

    AppRouter& router() { return *m_router; }
    bool waitFor(const QString& location, int timeoutMs = kLongWait) { return ui->waitFor(location, timeoutMs); }
    void shot(const char* name) { ui->shot(name); }
    template <typename T>
    T* shown(const QString& key) {
        return ui->shown<T>(key);
    }
    template <typename T>
    T* page() {
        return qobject_cast<T*>(router().currentPage());
    }
    void click(QWidget* widget) { ui->click(widget); }
    void type(QLineEdit* edit, const QString& text) { ui->type(edit, text); }
    // Picks the first entry containing `text` with the arrow keys, as a keyboard user does.
    void pick(QComboBox* box, const QString& text) {
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(waitUntil([&] { return box->findText(text, Qt::MatchContains) >= 0; }, kLongWait))
            << "no entry " << text.toStdString();
        box->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < box->count(); ++i) QTest::keyClick(box, Qt::Key_Up);
        for (int i = 0; i <= box->count() && !box->currentText().contains(text); ++i) QTest::keyClick(box, Qt::Key_Down);
        ASSERT_TRUE(box->currentText().contains(text)) << box->currentText().toStdString();
    }
    // On the invoice form: the item picker opened and its first product taken; the product's name.
    QString addFirstProduct(QWidget* invoice) {
        click(invoice->findChild<QWidget*>(QStringLiteral("addProductButton")));
        CardRow* row = nullptr;
        const bool found = waitUntil([&] {
            row = nullptr;
            if (QWidget* picker = shown<QWidget>(QStringLiteral("invoiceItemPicker")))
                for (CardRow* r : picker->findChildren<CardRow*>())
                    if (r->isVisible() && !row) row = r;
            return row != nullptr;
        }, kLongWait);
        EXPECT_TRUE(found) << "the item picker shows no product";
        if (!found) return {};
        QString product;
        for (QLabel* l : row->findChildren<QLabel*>())
            if (product.isEmpty() && !fullText(l).isEmpty()) product = fullText(l);
        click(row);
        EXPECT_TRUE(waitUntil([&] { return !shown<QWidget>(QStringLiteral("invoiceItemPicker")); }, kLongWait));
        return product;
    }
    static QString fullText(QLabel* label) {
        auto* t = qobject_cast<TextLabel*>(label);
        return t ? t->fullText() : label->text();
    }
    // The texts a widget shows: its labels' and those its list cards paint.
    static QStringList textsIn(QWidget* widget) {
        QStringList texts;
        for (QLabel* l : widget->findChildren<QLabel*>())
            if (l->isVisible()) texts << fullText(l);
        for (CardContent* card : widget->findChildren<CardContent*>())
            if (card->isVisible()) texts << card->texts();
        return texts;
    }
    bool windowShowsText(const QString& text) { return ui->showsText(text); }
    // Whether the list shown holds a card with `text`, looked for as a user looks for one among
    // many: typed into the list's search, which is emptied again after.
    bool listFinds(const QString& text) {
        QLineEdit* search = nullptr;
        for (QLineEdit* e : router().currentPage()->findChildren<QLineEdit*>())
            if (e->isVisible() && !search) search = e;
        if (!search) return false;
        type(search, text);
        const bool found = waitUntil([&] { return windowShowsText(text); }, kLongWait);
        search->selectAll();
        QTest::keyClick(search, Qt::Key_Backspace);
        return found;
    }
    void leaveWithEscape(const QString& below) {
        QTest::keyClick(router().currentPage(), Qt::Key_Escape);
        EXPECT_TRUE(waitFor(below)) << "still on " << router().currentLocation().toStdString();
    }

    void logIn() {
        ASSERT_TRUE(waitFor(QStringLiteral("/desktop-login"))) << router().currentLocation().toStdString();
        QWidget* login = router().currentPage();
        const QList<QLineEdit*> edits = login->findChildren<QLineEdit*>();
        ASSERT_GE(edits.size(), 2);
        type(edits.at(0), kEmail);
        type(edits.at(1), kPassword);
        QTest::keyClick(edits.at(1), Qt::Key_Return);
        ASSERT_TRUE(waitFor(QStringLiteral("/dashboard"))) << router().currentLocation().toStdString();
        ASSERT_TRUE(waitUntil([&] { return windowShowsText(QStringLiteral("Al-Noor General Store")); }, kLongWait));
    }
    // A sidebar entry ("invoices") and the screen it leads to.
    void openFromSidebar(const char* entry, const QString& location) {
        click(shown<QWidget>(QStringLiteral("NavTile_") + QLatin1String(entry)));
        ASSERT_TRUE(waitFor(location)) << "on " << router().currentLocation().toStdString();
    }
    // A tile of the settings screen, by its translated title, and the page it opens.
    void openSettingsTile(const char* titleKey, const QString& location) {
        openFromSidebar("settings", QStringLiteral("/settings"));
        SettingsTile* tile = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            auto* settings = page<SettingsScreen>();
            return settings && (tile = settings->tile(tx(titleKey))) != nullptr;
        }, kLongWait));
        click(tile);
        ASSERT_TRUE(waitFor(location)) << "on " << router().currentLocation().toStdString();
    }

    // Opens a report from the reports list (the tax report from the sidebar), waits until it
    // shows its first figure, reads the figures named `labels` and goes back with Escape. A name
    // "lineCredit@Sales Revenue" is the figure of that name in the row that reads "Sales Revenue";
    // a row the report leaves out (nothing to show) reads 0.
    QList<double> reportFigures(const QString& route, const QStringList& labels, const char* shotName = nullptr) {
        QList<double> figures;
        const bool fromList = route.startsWith(QStringLiteral("/reports/"));
        if (fromList) {
            openFromSidebar("reports", QStringLiteral("/reports"));
            CardRow* card = nullptr;
            for (CardRow* r : router().currentPage()->findChildren<CardRow*>())
                if (r->key() == route) card = r;
            click(card);
        } else {
            click(shown<QWidget>(QStringLiteral("NavTile_") + route.mid(1)));
        }
        EXPECT_TRUE(waitFor(route));
        for (int i = 0; i < labels.size(); ++i) {
            QLabel* label = nullptr;
            const bool arrived = waitUntil([&] {
                label = figureLabel(labels.at(i));
                return label && fullText(label).contains(QRegularExpression(QStringLiteral("\\d")));
            }, i == 0 ? kLongWait : 0);
            if (i == 0) {
                EXPECT_TRUE(arrived) << route.toStdString() << " shows no " << labels.at(i).toStdString();
            }
            figures << (arrived ? amountIn(fullText(label)) : 0.0);
        }
        if (shotName) shot(shotName);
        if (fromList) leaveWithEscape(QStringLiteral("/reports"));
        return figures;
    }
    QLabel* figureLabel(const QString& spec) {
        const QString name = spec.section(QLatin1Char('@'), 0, 0);
        const QString row = spec.section(QLatin1Char('@'), 1);
        for (QLabel* l : router().currentPage()->findChildren<QLabel*>()) {
            if (!l->isVisible()) continue;
            if (row.isEmpty()) {
                if (l->objectName() == name) return l;
                continue;
            }
            if (fullText(l) != row) continue;
            // The row is the nearest ancestor that also holds the named figure.
            for (QWidget* up = l->parentWidget(); up && up != router().currentPage(); up = up->parentWidget())
                if (auto* figure = up->findChild<QLabel*>(name)) return figure;
        }
        return nullptr;
    }

    testing::SyncServer server;
    std::unique_ptr<QMainWindow> window;
    MainApp* app = nullptr;

private:
    QString m_shots;
    AppRouter* m_router = nullptr;
    std::optional<testing::WindowDriver> ui;
    int m_stepsTaken = 0;
};

}  // namespace kesto::e2e
