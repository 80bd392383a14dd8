// Drives the host's window as a user would: real clicks and key presses on the shown widgets,
// waits on the router's location, and numbered screenshots after each step.
#pragma once

#include "core/database/database_path.h"
#include "core/platform/platform.h"
#include "core/routing/app_router.h"
#include "screenshot.h"
#include "shared/widgets/card_content.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/chip.h"
#include "wait.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

namespace kesto::testing {

// Empties the machine as a new device has it: the keychain, the preferences, the data file.
// The plugins stay registered after a window went; these three need no window.
inline void wipeMachine() {
    try {
        await(Platform::secureStore().removeAll());
    } catch (const std::exception& e) {
        ADD_FAILURE() << "emptying the keychain failed: " << e.what();
    }
    Platform::preferences().clear();
    const QString db = databaseFilePath();
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(db + suffix);
}

class WindowDriver {
public:
    static constexpr int longWait = 60000;

    // Shots are written as <prefix>_<step>_<name>.png; a driver of a program started again
    // goes on counting from `stepsTaken`.
    WindowDriver(QMainWindow& window, AppRouter*& router, QString prefix, int stepsTaken = 0)
        : m_window(window), m_router(router), m_prefix(std::move(prefix)), m_step(stepsTaken) {}
    int stepsTaken() const { return m_step; }

    AppRouter& router() { return *m_router; }

    bool waitFor(const QString& location, int timeoutMs = longWait) {
        const bool arrived = waitUntil([&] { return router().currentPath() == location; }, timeoutMs);
        settle(300);
        return arrived;
    }
    void shot(const char* name) {
        settle(200);
        const QString file = QStringLiteral("%1_%2_%3").arg(m_prefix).arg(++m_step, 2, 10, QChar('0')).arg(QLatin1String(name));
        EXPECT_FALSE(saveScreenshot(m_window, file).isEmpty()) << file.toStdString();
    }
    // The shown widget of type T whose object name (or text) is `key`.
    template <typename T>
    T* shown(const QString& key) {
        for (T* w : m_window.findChildren<T*>()) {
            if (!w->isVisible()) continue;
            if (w->objectName() == key) return w;
            if constexpr (requires { w->text(); })
                if (w->text() == key) return w;
        }
        return nullptr;
    }
    // Through the window at the widget's centre, as the pointer would: whatever lies on top
    // there (a tour's overlay, a sheet) gets the click first. A widget that stays covered by
    // anything else there fails the step: the user could not reach it either.
    void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(waitUntil([&] { return widget->isVisible(); }, longWait)) << describe(widget) << " is not shown";
        scrollTo(widget);
        QWidget* top = widget->window();
        const QPoint at = widget->mapTo(top, widget->rect().center());
        QWidget* hit = top->childAt(at);
        const bool reaches = hit && (hit == widget || widget->isAncestorOf(hit) || hit->objectName() == QLatin1String("showcaseHost"));
        ASSERT_TRUE(reaches) << describe(widget) << " is covered by " << (hit ? describe(hit) : std::string("nothing"));
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at);
    }
    static std::string describe(const QWidget* w) {
        return std::string(w->metaObject()->className()) + " '" + w->objectName().toStdString() + "'";
    }
    // Scrolls every page that holds the widget until it is in sight, as a user would first.
    static void scrollTo(QWidget* widget) {
        for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(widget, 8, 8);
        QCoreApplication::processEvents();
    }
    void type(QLineEdit* edit, const QString& text) {
        ASSERT_NE(edit, nullptr);
        click(edit);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // A label's text, a chip's (a status word, painted by itself) or one a list card paints.
    bool showsText(const QString& text) {
        for (QLabel* label : m_window.findChildren<QLabel*>())
            if (label->isVisible() && label->text().contains(text)) return true;
        for (Chip* chip : m_window.findChildren<Chip*>())
            if (chip->isVisible() && chip->text().contains(text)) return true;
        for (CardContent* card : m_window.findChildren<CardContent*>())
            if (card->isVisible())
                for (const QString& shown : card->texts(CardContent::Cut::AsPainted))
                    if (shown.contains(text)) return true;
        return false;
    }
    // Opens Reports, then Profit and Loss from its card, and returns the net figure's text.
    // The report stays shown (for a screenshot); leaveReport() goes back.
    QString openProfitAndLoss() {
        click(shown<QWidget>(QStringLiteral("NavTile_reports")));
        EXPECT_TRUE(waitFor(QStringLiteral("/reports")));
        CardRow* card = nullptr;
        for (CardRow* r : router().currentPage()->findChildren<CardRow*>())
            if (r->key() == QStringLiteral("/reports/profit-loss")) card = r;
        click(card);
        EXPECT_TRUE(waitFor(QStringLiteral("/reports/profit-loss")));
        QLabel* net = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            net = router().currentPage()->findChild<QLabel*>(QStringLiteral("netAmount"));
            return net && net->text().contains(QRegularExpression(QStringLiteral("\\d")));
        }, longWait));
        return net ? net->text() : QString();
    }
    void leaveReport() {
        QTest::keyClick(router().currentPage(), Qt::Key_Escape);
        EXPECT_TRUE(waitFor(QStringLiteral("/reports")));
    }
    static double number(QString text) {
        text.remove(QRegularExpression(QStringLiteral("[^0-9.\\-]")));
        return text.toDouble();
    }

private:
    QMainWindow& m_window;
    AppRouter*& m_router;
    QString m_prefix;
    int m_step = 0;
};

}  // namespace kesto::testing
