// Kesto_Zodovaz: the desktop host. It opens the one window, registers the native plugins
// and hands over to the app library; it holds no application logic.
#include "app_main.h"
#include "core/services/backup_cipher.h"
#include "core/utils/heap_memory.h"
#include "plugin_registration.h"

#include <QApplication>
#include <QMainWindow>
#include <cstdio>

int main(int argc, char* argv[]) {
    kesto::heapMemory::configureOnce();  // before the window system's threads start
    // Backups written with a malformed key could never be read elsewhere: refuse to start.
    if (const auto problem = kesto::BackupCipher::keyProblem(kesto::BackupCipher::backupKey())) {
        std::fprintf(stderr, "%s\n", qPrintable(*problem));
        return 1;
    }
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
