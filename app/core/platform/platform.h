// The registry of native plugins. The host registers the Qt implementations at start-up,
// tests register fakes; app code only ever asks here. Asking for a plugin that was never
// registered is a programming error and throws std::logic_error with its name.
#pragma once

#include "core/platform/app_lifecycle.h"
#include "core/platform/barcode_camera.h"
#include "core/platform/clipboard.h"
#include "core/platform/clock.h"
#include "core/platform/directories.h"
#include "core/platform/file_dialogs.h"
#include "core/platform/local_notifications.h"
#include "core/platform/preferences_store.h"
#include "core/platform/printing.h"
#include "core/platform/process_exit.h"
#include "core/platform/secure_store.h"
#include "core/platform/share_sheet.h"
#include "core/platform/url_launcher.h"

#include <memory>

namespace kesto {

class Platform {
public:
    static SecureStore& secureStore();
    static PreferencesStore& preferences();
    static FileDialogs& fileDialogs();
    static LocalNotifications& notifications();
    static BarcodeCamera& barcodeCamera();
    static UrlLauncher& urlLauncher();
    static Printing& printing();
    static ShareSheet& shareSheet();
    static Clipboard& clipboard();
    static Directories& directories();
    static ProcessExit& processExit();
    static Clock& clock();
    static AppLifecycle& lifecycle();

    static void setSecureStore(std::shared_ptr<SecureStore> p);
    static void setPreferences(std::shared_ptr<PreferencesStore> p);
    static void setFileDialogs(std::shared_ptr<FileDialogs> p);
    static void setNotifications(std::shared_ptr<LocalNotifications> p);
    static void setBarcodeCamera(std::shared_ptr<BarcodeCamera> p);
    static void setUrlLauncher(std::shared_ptr<UrlLauncher> p);
    static void setPrinting(std::shared_ptr<Printing> p);
    static void setShareSheet(std::shared_ptr<ShareSheet> p);
    static void setClipboard(std::shared_ptr<Clipboard> p);
    static void setDirectories(std::shared_ptr<Directories> p);
    static void setProcessExit(std::shared_ptr<ProcessExit> p);
    static void setClock(std::shared_ptr<Clock> p);
    static void setLifecycle(std::shared_ptr<AppLifecycle> p);

    // Drops every registration (tests start each case from nothing).
    static void reset();
};

}  // namespace kesto
