/*
 * Puts a Qt-backed object, and a SystemClock, into the Platform slots that the app library reads
 * its native services from. The host calls it once the QApplication and the main window exist and
 * before kesto::main.
 */
#include "plugin_registration.h"

#include "core/platform/platform.h"
#include "core/platform/qt/qt_app_lifecycle.h"
#include "core/platform/qt/qt_barcode_camera.h"
#include "core/platform/qt/qt_desktop_services.h"
#include "core/platform/qt/qt_local_notifications.h"
#include "core/platform/qt/qt_preferences_store.h"
#include "core/platform/qt/qt_secure_store.h"
#include "core/platform/qt_widgets/qt_file_dialogs.h"
#include "core/platform/qt_widgets/qt_printing.h"

#include <QMainWindow>

namespace kesto {

void registerPlugins(QMainWindow& window) {
    window.winId();  // create the native window so its visibility can be followed
    Platform::setSecureStore(std::make_shared<QtSecureStore>());
    Platform::setPreferences(std::make_shared<QtPreferencesStore>());
    // File dialogs and printing are handed the window itself, not its native handle, so these two
    // do not depend on the winId() call.
    Platform::setFileDialogs(std::make_shared<QtFileDialogs>(&window));
    Platform::setNotifications(std::make_shared<QtLocalNotifications>());
    Platform::setBarcodeCamera(std::make_shared<QtBarcodeCamera>());
    Platform::setUrlLauncher(std::make_shared<QtUrlLauncher>());
    Platform::setPrinting(std::make_shared<QtPrinting>(&window));
    Platform::setShareSheet(std::make_shared<QtShareSheet>());
    Platform::setClipboard(std::make_shared<QtClipboard>());
    Platform::setDirectories(std::make_shared<QtDirectories>());
    Platform::setProcessExit(std::make_shared<QtProcessExit>());
    Platform::setClock(std::make_shared<SystemClock>());
    // windowHandle() is null until the native window exists, so this line relies on the winId()
    // call at the top.
    Platform::setLifecycle(std::make_shared<QtAppLifecycle>(window.windowHandle()));
}

}  // namespace kesto
