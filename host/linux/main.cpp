// Kesto_Zodovaz: the desktop host. It opens the one window, registers the native plugins
// and hands over to the app library; it holds no application logic.
#include "app_main.h"
#include "plugin_registration.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kesto"));
    QApplication::setOrganizationDomain(QStringLiteral("kesto.app"));
    QApplication::setApplicationName(QStringLiteral("Kesto Business Manager"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kesto Business Manager"));
    QApplication::setQuitOnLastWindowClosed(true);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Kesto Business Manager"));
    window.setMinimumSize(960, 600);
    window.resize(1280, 800);

    kesto::registerPlugins(window);
    kesto::main(window);
    window.show();

    const int code = application.exec();
    return code;
}
