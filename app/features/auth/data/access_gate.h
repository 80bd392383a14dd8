// The one rule for every way into a business's books: with a PIN stored, or when the store of
// the PIN cannot be read, nothing of a business shows before the right PIN.
//
// The gate remembers whether this run may show the books ("open"): it opens when the store
// says no PIN is set or when the right PIN was entered, and shuts again when the app goes to
// the background with a PIN set. The router asks it, without waiting, before every page that
// shows a business; a way in that starts somewhere else (the start, the login screen) asks
// routeTo(), which reads the store when the gate is shut.
//
//   const AccessRoute to = co_await gate->routeTo("/dashboard");   // "/unlock" + target, or the target
//   router->go(to.location, to.extra);
#pragma once

#include "core/platform/secure_store.h"
#include "core/state/app_providers.h"
#include "core/state/cell.h"

#include <QFuture>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace kesto {

struct PinState {
    enum class Kind { None, Set, Unreadable };
    Kind kind = Kind::Unreadable;
    QString reason;  // why the store could not be read

    bool locks() const { return kind != Kind::None; }
};

// Where a way in leads: the target itself, or the lock with the target as its extra.
struct AccessRoute {
    QString location;
    QVariant extra;
    friend bool operator==(const AccessRoute&, const AccessRoute&) = default;
};

class AccessGate {
public:
    static inline const QString lockLocation = QStringLiteral("/unlock");

    explicit AccessGate(SecureStore& store) : m_store(&store) {}

    // Reads "app_pin": absent is no PIN, any stored text is a PIN, a failing store is
    // Unreadable (never an exception).
    QFuture<PinState> pinState() const;

    bool isOpen() const { return *m_open; }
    // After the right PIN, or once the store said that no PIN is set.
    void open() { *m_open = true; }
    void shut() { *m_open = false; }

    // Whether a route shows something of a business: every page in the shell, adding a
    // business (its limit leads into the settings) and the PIN's own settings.
    static bool guards(const QString& pattern, bool inShell);
    // The router's question: nullopt lets the navigation through; otherwise it goes here.
    std::optional<AccessRoute> divert(const QString& pattern, bool inShell, const QString& target) const;

    // A way in from outside the books: the target when the gate is open or no PIN is set
    // (which opens it), else the lock with the target.
    QFuture<AccessRoute> routeTo(const QString& target);
    // The app went to the background: with a PIN set (or no way to tell) the gate shuts.
    // Resolves true when it did.
    QFuture<bool> shutIfLocked();

private:
    SecureStore* m_store;
    // Shared with answers still on their way, which may outlive the gate.
    std::shared_ptr<bool> m_open = std::make_shared<bool>(false);
};

inline const Cell<std::shared_ptr<AccessGate>> accessGateProvider{
    "accessGateProvider", [](CellRef ref) { return std::make_shared<AccessGate>(*ref.watch(secureStorageProvider)); }};

}  // namespace kesto
