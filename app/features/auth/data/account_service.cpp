/*
 * Keeps the saved businesses as one JSON text and the active id as a separate entry in the secure
 * store. A change decodes the list with readList(), edits it in memory and writes it back whole.
 * activate() writes the active id and stamps that business with the current time, which moves it
 * to the front at the next read. The public methods only start these coroutines, so failures reach
 * the caller through the returned future.
 */
#include "features/auth/data/account_service.h"

#include "core/config.h"
#include "core/database/app_database.h"
#include "core/platform/platform.h"
#include "core/utils/app_exception.h"
#include "core/utils/task_future.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <algorithm>

namespace kesto {
namespace {

// The stored list as read; `readable` is false only for a reader that met a bad text.
struct StoredList {
    QList<AccountProfile> profiles;
    bool readable = true;
};

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

qint64 nowMs() { return Platform::clock().now().toMSecsSinceEpoch(); }

// Accepts nothing but a JSON array of objects. One wrong element rejects the whole text, so a
// damaged list is never half loaded and then saved without the rest.
QList<AccountProfile> decodeList(const QString& text) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw AppException(QStringLiteral("invalid JSON: ") + parseError.errorString());
    if (!doc.isArray()) throw AppException(QStringLiteral("saved accounts are not a JSON list"));
    QList<AccountProfile> profiles;
    for (const QJsonValue& element : doc.array()) {
        if (!element.isObject()) throw AppException(QStringLiteral("a saved account is not a JSON object"));
        profiles.append(AccountProfile::fromMap(element.toObject()));
    }
    // Newest first, and the stable sort keeps the stored order for equal stamps: 5, 9, 5 becomes 9
    // and then the two 5s as they stood.
    std::stable_sort(profiles.begin(), profiles.end(), [](const AccountProfile& a, const AccountProfile& b) {
        return a.lastUsedTimestamp > b.lastUsedTimestamp;
    });
    return profiles;
}

// A text that does not decode is moved aside under a key of its own (nothing of it is lost)
// and a fresh list starts, so that adding, removing and registering work again; this happens
// once, and is logged once. A change cannot go on without the store, so a store failure
// passes on to its caller; a mere reader gets an empty list and leaves the text alone.
QCoro::Task<StoredList> readList(SecureStore* store, bool forChange) {
    std::optional<QString> text;
    try {
        text = co_await store->read(AccountService::savedAccountsKey);
        // A missing or blank text counts as an empty list, not as a damaged one, so nothing is set
        // aside for it.
        if (!text || text->trimmed().isEmpty()) co_return StoredList{};
        co_return StoredList{decodeList(*text), true};
    } catch (const SecureStoreError& e) {
        // This handler stands before the general one so that a failing store is not taken for a
        // damaged text, which a change would go on to move aside.
        qDebug().noquote() << "[AccountService] Error loading saved accounts: " + e.message();
        if (forChange) throw;
        co_return StoredList{{}, false};
    } catch (const std::exception& e) {
        if (!forChange) {
            qDebug().noquote() << "[AccountService] Error loading saved accounts: " + errorText(e);
            co_return StoredList{{}, false};
        }
        // C++ allows no co_await inside a catch handler, so this one only logs and the moving
        // happens after it.
        qDebug().noquote() << "[AccountService] Error loading saved accounts: " + errorText(e);
    }
    // One key holds every set-aside text, so an erase knows where to find them all.
    const QString aside = AccountService::unreadableAccountsKey;
    const std::optional<QString> earlier = co_await store->read(aside);
    QJsonArray kept;
    if (earlier) {
        // With ["a"] already kept, a new bad text b gives ["a","b"]. An earlier entry that is not
        // a JSON array goes in as a single string, so it survives as well.
        const QJsonDocument doc = QJsonDocument::fromJson(earlier->toUtf8());
        if (doc.isArray())
            kept = doc.array();
        else
            kept.append(*earlier);
    }
    kept.append(*text);
    // The copy is written before the original is removed. If the write fails, the original is
    // still in place; if the removal fails, the text exists under both keys.
    co_await store->write(aside, QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact)));
    co_await store->remove(AccountService::savedAccountsKey);
    qDebug().noquote() << "[AccountService] The unreadable saved accounts were kept under " + aside +
                              "; starting a fresh list";
    co_return StoredList{};
}

QCoro::Task<> saveAccountsList(SecureStore* store, QList<AccountProfile> profiles) {
    const QString text = QString::fromUtf8(encodeAccountList(profiles));
    co_await store->write(AccountService::savedAccountsKey, text);
}

// A failed read gives nullopt, the same answer as no active business, so callers cannot tell the
// two apart.
QCoro::Task<std::optional<QString>> readActiveId(SecureStore* store) {
    try {
        co_return co_await store->read(AccountService::activeAccountIdKey);
    } catch (const std::exception& e) {
        qDebug().noquote() << "[AccountService] Error reading active account id: " + errorText(e);
    }
    co_return std::nullopt;
}

// The id is written even when no saved profile has it; in that case no profile gets a new stamp.
QCoro::Task<> activate(SecureStore* store, QString companyId) {
    co_await store->write(AccountService::activeAccountIdKey, companyId);
    StoredList list = co_await readList(store, true);
    const qint64 now = nowMs();
    for (AccountProfile& profile : list.profiles)
        if (profile.companyId == companyId) profile = profile.copyWith(now);
    co_await saveAccountsList(store, list.profiles);
}

QCoro::Task<bool> add(SecureStore* store, AccountProfile incoming) {
    StoredList list = co_await readList(store, true);
    const AccountProfile stamped = incoming.copyWith(nowMs());
    // The stamp was set just now, so a saved business is found only if the profile's operator==
    // leaves the last-used time out.
    const auto found = std::find(list.profiles.begin(), list.profiles.end(), stamped);
    if (found == list.profiles.end()) {
        // Only a business not yet listed meets the limit: with three saved, a fourth throws before
        // the list is written, while adding one of the three again replaces its entry.
        if (list.profiles.size() >= AccountService::accountLimit)
            throw AppException(QStringLiteral("Account limit reached (3/3)."));
        list.profiles.append(stamped);
    } else {
        *found = stamped;
    }
    co_await saveAccountsList(store, list.profiles);
    // activate() reads the list from the store again, so the new entry must be saved before this
    // call.
    co_await activate(store, stamped.companyId);
    co_return true;
}

QCoro::Task<> remove(SecureStore* store, QString companyId) {
    StoredList list = co_await readList(store, true);
    list.profiles.removeIf([&](const AccountProfile& p) { return p.companyId == companyId; });
    co_await saveAccountsList(store, list.profiles);
    const std::optional<QString> active = co_await readActiveId(store);
    // Removing a business that is not active leaves the active id alone. Otherwise the next one
    // takes over: the list is still sorted newest first, so first() is the most recently used of
    // those left.
    if (active && *active == companyId) {
        if (!list.profiles.isEmpty())
            co_await activate(store, list.profiles.first().companyId);
        else
            co_await store->remove(AccountService::activeAccountIdKey);
    }
}

// A business already listed keeps its stored details, even where the company row now differs.
QCoro::Task<> ensureRegistered(SecureStore* store, AccountCompany company) {
    StoredList list = co_await readList(store, true);
    if (std::none_of(list.profiles.cbegin(), list.profiles.cend(),
                            [&](const AccountProfile& p) { return p.companyId == company.id; })) {
        AccountProfile profile;
        profile.userId = company.id;
        profile.companyId = company.id;
        profile.email = company.email.value_or(QString::fromUtf8(config::placeholderEmail));
        profile.displayName = company.name;
        profile.avatarPath = company.logoPath;
        profile.businessType = company.businessType;
        profile.lastUsedTimestamp = nowMs();
        list.profiles.append(profile);
        co_await saveAccountsList(store, list.profiles);
    }
    // Another active business stays active; this one takes the role only when no id could be read.
    if (!(co_await readActiveId(store))) co_await activate(store, company.id);
}

QCoro::Task<QList<AccountProfile>> savedAccounts(SecureStore* store) {
    co_return (co_await readList(store, false)).profiles;
}

}  // namespace

// The coroutines receive the store pointer and their own copies of the arguments, not `this`. The
// service object may therefore go away before a task ends, but the store must outlive it.
QFuture<QList<AccountProfile>> AccountService::getSavedAccounts() const { return toFuture(savedAccounts(m_store)); }

QFuture<std::optional<QString>> AccountService::getActiveAccountId() const { return toFuture(readActiveId(m_store)); }

QFuture<void> AccountService::setActiveAccount(const QString& companyId) const {
    return toFuture(activate(m_store, companyId));
}

QFuture<bool> AccountService::addAccount(const AccountProfile& profile) const { return toFuture(add(m_store, profile)); }

QFuture<void> AccountService::removeAccount(const QString& companyId) const {
    return toFuture(remove(m_store, companyId));
}

QFuture<void> AccountService::ensureCurrentAccountRegistered(const AccountCompany& company) const {
    return toFuture(ensureRegistered(m_store, company));
}

QFuture<void> AccountService::ensureCurrentAccountRegistered(const Company& company) const {
    return ensureCurrentAccountRegistered(
        AccountCompany{company.id(), company.name(), company.email(), company.logoPath(), company.businessType()});
}

}  // namespace kesto
