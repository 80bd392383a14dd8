/*
 * Keeps one slot for each plugin interface and hands out what was put there. A setter moves its
 * pointer into the slot; the getter of the same slot returns a reference, or throws while the slot
 * is empty. Registration therefore has to come before the first use.
 */
#include "core/platform/platform.h"

#include <stdexcept>
#include <string>

namespace kesto {
namespace {

// Each member has the name of its getter, because KESTO_PLUGIN uses that one token for the method,
// the slot and the error text.
struct Registry {
    std::shared_ptr<SecureStore> secureStore;
    std::shared_ptr<PreferencesStore> preferences;
    std::shared_ptr<FileDialogs> fileDialogs;
    std::shared_ptr<LocalNotifications> notifications;
    std::shared_ptr<BarcodeCamera> barcodeCamera;
    std::shared_ptr<UrlLauncher> urlLauncher;
    std::shared_ptr<Printing> printing;
    std::shared_ptr<ShareSheet> shareSheet;
    std::shared_ptr<Clipboard> clipboard;
    std::shared_ptr<Directories> directories;
    std::shared_ptr<ProcessExit> processExit;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<AppLifecycle> lifecycle;
};

// Built on the first call, so it exists even for a setter that runs during static initialisation.
Registry& registry() {
    static Registry r;
    return r;
}

template <typename T>
T& require(const std::shared_ptr<T>& p, const char* name) {
    if (!p) throw std::logic_error(std::string("platform plugin not registered: ") + name);
    // The reference shares no ownership: after a setter or reset() drops the slot's pointer, it
    // stays valid only while someone else holds the plugin.
    return *p;
}

}  // namespace

#define KESTO_PLUGIN(Type, getter, setter)                                                   \
    Type& Platform::getter() { return require(registry().getter, #getter); }                 \
    void Platform::setter(std::shared_ptr<Type> p) { registry().getter = std::move(p); }

KESTO_PLUGIN(SecureStore, secureStore, setSecureStore)
KESTO_PLUGIN(PreferencesStore, preferences, setPreferences)
KESTO_PLUGIN(FileDialogs, fileDialogs, setFileDialogs)
KESTO_PLUGIN(LocalNotifications, notifications, setNotifications)
KESTO_PLUGIN(BarcodeCamera, barcodeCamera, setBarcodeCamera)
KESTO_PLUGIN(UrlLauncher, urlLauncher, setUrlLauncher)
KESTO_PLUGIN(Printing, printing, setPrinting)
KESTO_PLUGIN(ShareSheet, shareSheet, setShareSheet)
KESTO_PLUGIN(Clipboard, clipboard, setClipboard)
KESTO_PLUGIN(Directories, directories, setDirectories)
KESTO_PLUGIN(ProcessExit, processExit, setProcessExit)
KESTO_PLUGIN(Clock, clock, setClock)
KESTO_PLUGIN(AppLifecycle, lifecycle, setLifecycle)

#undef KESTO_PLUGIN

void Platform::reset() { registry() = Registry{}; }

}  // namespace kesto
