/*
 * Signs a business in to the sync server, pushes local data to it and applies what comes back. The
 * longer operations are coroutines that hold the shared State and not the service, so they can
 * finish after the service is gone. Login and registration both end in storeSession, which saves
 * the tokens and folds local businesses into the server's. A sync probes the server, writes its
 * push to a file, sends it and applies the answer in one transaction before it moves the stored
 * keys on. Syncs queue up through State::running; stop() bars new requests, aborts the open ones
 * and waits for that queue.
 */
#include "core/services/cloud_sync_service.h"

#include "core/config.h"
#include "core/database/app_database.h"
#include "core/database/read_connection.h"
#include "core/network/json_writer.h"
#include "core/network/kesto_http_overrides.h"
#include "core/platform/platform.h"
#include "core/services/account_profile.h"
#include "core/services/notification_service.h"
#include "core/services/sync_dates.h"
#include "core/services/sync_pull.h"
#include "core/services/sync_push.h"
#include "core/utils/app_exception.h"
#include "core/utils/date_time_text.h"
#include "core/utils/task_future.h"

#include <QDebug>
#include <QDir>
#include <QTemporaryFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPointer>
#include <QSet>
#include <QUrl>

namespace kesto {

// Shared by the service and the coroutines it starts. It has no lock: the functions handed to the
// database capture plain values and never this state, and new ones must do the same.
struct CloudSyncService::State {
    std::shared_ptr<AppDatabase> database;
    // Not owned. It must outlive the service and also any task still running after it.
    SecureStore* store;
    // Watched: a sync still running when the application ends outlives the service.
    QPointer<NotificationService> notifications;
    QFuture<SyncResult> running;   // the sync in progress, if any
    bool stopped = false;          // set by stop(): no further sync or request starts
    // Plain pointers, valid because each Request takes its client off the list before destroying
    // it.
    QList<HttpClient*> requests;  // the clients of the requests in flight, for stop()
};

namespace {

using StatePtr = std::shared_ptr<CloudSyncService::State>;

const QString kExpired =
    QStringLiteral("Cloud session expired or server was reset. Please tap Enable & Sync to reconnect.");
// Given for 502, 503 and 504, whether the probe or the push itself meets them; the stored session
// is kept.
const QString kRestarting =
    QStringLiteral("Server is currently restarting or updating. Please wait 15-30 seconds and retry.");
const QString kNotEnabled = QStringLiteral("Please enable cloud sync with your email first.");
const QString kAlreadyRegistered = QStringLiteral(
    "This email is already registered on the server. Please enter the correct password to connect.");

void log(const QString& line) { qDebug().noquote() << QStringLiteral("[CloudSync] ") + line; }

// The three known error types are asked for their own QString text; anything else falls back to
// what(), read as UTF-8.
QString describe(const std::exception& e) {
    if (const auto* n = dynamic_cast<const NetworkError*>(&e)) return n->description();
    if (const auto* a = dynamic_cast<const AppException*>(&e)) return a->message();
    if (const auto* s = dynamic_cast<const SecureStoreError*>(&e)) return s->message();
    return QString::fromUtf8(e.what());
}

// An empty text counts as missing, so a stored "" for the token means signed out, and for the
// device id it means a new one is made.
bool filled(const std::optional<QString>& v) { return v && !v->isEmpty(); }

// Writing nothing removes the key.
QCoro::Task<> writeKey(SecureStore* store, QString key, std::optional<QString> value) {
    // Only nullopt removes; an empty text is written as it is. The removal matters at login: an
    // answer without a refresh token must not leave the former session's token behind.
    if (value)
        co_await store->write(key, *value);
    else
        co_await store->remove(key);
}

// A custom address wins once trimmed, and a blank one counts as none. The callers append
// "/auth/login", "/auth/register" or "/sync" to the result.
QCoro::Task<QString> baseUrl(SecureStore* store) {
    const std::optional<QString> custom = co_await store->read(CloudSyncService::customBaseUrlKey);
    if (custom && !custom->trimmed().isEmpty()) co_return custom->trimmed();
    co_return CloudSyncService::defaultBaseUrl();
}

QCoro::Task<QString> deviceId(SecureStore* store) {
    const std::optional<QString> stored = co_await store->read(CloudSyncService::deviceIdKey);
    if (filled(stored)) co_return *stored;
    // Made from the clock on first need: 1700000000000 ms gives "dev-1700000000000". It is stored
    // before it is handed out, so later requests carry the same id, and logoutTask leaves it in
    // place.
    const QString id = QStringLiteral("dev-") + QString::number(Platform::clock().now().toMSecsSinceEpoch());
    co_await store->write(CloudSyncService::deviceIdKey, id);
    co_return id;
}

// One request on a client of its own, which stop() aborts while it runs. Keep it in a named
// variable of the awaiting step: the client lives until the step has gone on past the answer.
class Request {
public:
    // After stop() no client is made and the reply has already failed, so the step that awaits it
    // throws just as it would on a network error.
    Request(StatePtr st, const std::function<QFuture<HttpResponse>(HttpClient&)>& send) : m_st(std::move(st)) {
        if (m_st->stopped) {
            reply = QtFuture::makeExceptionalFuture<HttpResponse>(
                std::make_exception_ptr(NetworkError(QString::fromLatin1(stoppedRequestText))));
            return;
        }
        m_client = HttpOverrides::current().createHttpClient();
        // Listed before the request is sent, so there is no moment when it is under way and stop()
        // cannot find it.
        m_st->requests.append(m_client.get());
        reply = send(*m_client);
    }
    // The body of the destructor runs before m_client is destroyed, so the list never holds a
    // pointer to a dead client. A refused request has no client and nothing to take off.
    ~Request() {
        if (m_client) m_st->requests.removeOne(m_client.get());
    }
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    QFuture<HttpResponse> reply;

private:
    // Keeps the list itself alive until the destructor has used it.
    StatePtr m_st;
    std::unique_ptr<HttpClient> m_client;
};

// The headers come by value, so putting Content-Type in front leaves the caller's list as it was.
HttpHeaders jsonHeaders(HttpHeaders headers) {
    headers.prepend({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    return headers;
}

// Gives a function and not a running request: Request calls it with a client of its own, and only
// if the state is not stopped. The captures are copies, so nothing of the caller's has to stay
// alive.
std::function<QFuture<HttpResponse>(HttpClient&)> posting(const QString& url, const HttpHeaders& headers, const QByteArray& body) {
    return [url, headers = jsonHeaders(headers), body](HttpClient& c) { return c.post(QUrl(url), headers, body); };
}

// The body is read from the file as it is sent, from its start.
std::function<QFuture<HttpResponse>(HttpClient&)> postingFile(const QString& url, const HttpHeaders& headers,
                                                               const std::shared_ptr<QTemporaryFile>& body) {
    return [url, headers = jsonHeaders(headers), body](HttpClient& c) {
        // After writing, the file stands at its end, and after a first send wherever that stopped.
        // Without the rewind, the second send after a 401 would not carry the whole body. A failed
        // seek is given as a failed future, so it surfaces at the await like any other send error.
        if (!body->seek(0))
            return QtFuture::makeExceptionalFuture<HttpResponse>(std::make_exception_ptr(AppException(body->errorString())));
        return c.post(QUrl(url), headers, std::shared_ptr<QIODevice>(body));
    };
}

// Where a push body is written before it is sent: readable by this user only, removed when
// the sync lets go of it.
std::shared_ptr<QTemporaryFile> pushFile() {
    QString folder = Platform::directories().temporary();
    if (folder.isEmpty()) folder = QDir::tempPath();
    // Qt replaces the XXXXXX with characters that make the name unique, so two pushes never write
    // to the same file.
    auto file = std::make_shared<QTemporaryFile>(QDir(folder).filePath(QStringLiteral("kesto_sync_XXXXXX.json")));
    if (!file->open()) throw AppException(QStringLiteral("The sync could not write its request: ") + file->errorString());
    return file;
}

// The answer as a JSON document; nullopt when it is not JSON at all.
std::optional<QJsonDocument> parse(const QByteArray& body) {
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) return std::nullopt;
    return doc;
}

// Both refusals throw; loginTask and registerTask turn them into a failed result that begins with
// "Connection error: ".
QJsonObject answerObject(const QByteArray& body) {
    const std::optional<QJsonDocument> doc = parse(body);
    if (!doc) throw AppException(QStringLiteral("The server's answer is not JSON."));
    if (!doc->isObject()) throw AppException(QStringLiteral("The server's answer is not a JSON object."));
    return doc->object();
}

// It takes status 200 and a JSON boolean true together. A 201 with success true fails, and so does
// a 200 whose success is the text "true" or the number 1.
bool succeeded(const HttpResponse& response, const QJsonObject& answer) {
    const QJsonValue success = answer.value(QLatin1String("success"));
    return response.status == 200 && success.isBool() && success.toBool();
}

// A text or absent; any other JSON type is an error.
std::optional<QString> optionalString(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isString()) throw AppException(QStringLiteral("\"%1\" in the server's answer is not a text").arg(QLatin1String(key)));
    return v.toString();
}

// ---- saved accounts ------------------------------------------------------------------------

// The stored list in its stored order; nullopt when it cannot be read.
std::optional<QList<AccountProfile>> decodeSaved(const std::optional<QString>& text) {
    // No stored text is an empty list, while unreadable text is nullopt. The callers depend on the
    // difference: with an empty list any other local business may be folded, with nullopt none is.
    if (!text || text->trimmed().isEmpty()) return QList<AccountProfile>{};
    const std::optional<QJsonDocument> doc = parse(text->toUtf8());
    if (!doc || !doc->isArray()) return std::nullopt;
    QList<AccountProfile> list;
    try {
        for (const QJsonValue& v : doc->array()) {
            // One bad entry makes the whole list unreadable. Dropping just that entry would lose
            // the business it protects from being folded.
            if (!v.isObject()) return std::nullopt;
            list.append(AccountProfile::fromMap(v.toObject()));
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return list;
}

// Points the entries of `replaced` businesses at `target`, names the target's entries, and
// keeps one entry per business. Failures leave the stored list as it was.
QCoro::Task<> rewriteSaved(SecureStore* store, QSet<QString> replaced, QString target, std::optional<QString> name) {
    // With A, B and T stored, replaced {A, T} and target T, A becomes T and takes the name, B
    // stays, and the old T is dropped as a second entry: T, B remain in that order.
    try {
        const std::optional<QString> text = co_await store->read(secretKeys::savedAccounts);
        std::optional<QList<AccountProfile>> list = decodeSaved(text);
        if (!list || list->isEmpty()) co_return;
        QList<AccountProfile> out;
        QSet<QString> seen;
        for (AccountProfile p : *list) {
            const bool moved = replaced.contains(p.companyId);
            if (moved) {
                p.companyId = target;
            }
            // An entry takes the name when it was just moved to the target, or when it was the
            // target's already and the caller lists the target in `replaced`. Without a name the
            // old one stays.
            if (p.companyId == target && name && (moved || replaced.contains(target))) p.displayName = *name;
            // The first entry of a business wins, so a moved entry standing before the target's
            // own keeps its place and its other fields.
            if (seen.contains(p.companyId)) continue;
            seen.insert(p.companyId);
            out.append(p);
        }
        co_await store->write(secretKeys::savedAccounts, QString::fromUtf8(encodeAccountList(out)));
    } catch (const std::exception& e) {
        // Swallowed on purpose: by now the database has been changed, and a list that cannot be
        // written must not turn that into a failed login or sync.
        log(QStringLiteral("Saved accounts left as they were: ") + describe(e));
    }
}

// ---- the server's user record ----------------------------------------------------------------

// The server's business row from its user record, folding into it the local businesses no
// saved account keeps apart. The record holds only part of the profile: a value it supplies
// wins, and every other column keeps what the business it takes over (the one being paired,
// else the first one folded) or its own stored row holds.
QStringList foldCompanies(Connection& c, const QJsonObject& user, const QString& companyId, const QString& email,
                          const std::optional<QSet<QString>>& protectedIds, const std::optional<QString>& adopt) {
    // One transaction for finding, carrying, updating and rekeying, so a failure on the way leaves
    // no business half moved.
    return c.transaction([&](Connection& t) {
        // With local businesses a, b and s, the server's id s and b protected, the query finds a
        // and b, and only a is folded.
        QStringList folded;
        if (protectedIds) {  // an unreadable saved list claims nothing
            const ResultSet others =
                t.select(QStringLiteral("SELECT id FROM companies WHERE id <> ?"), {SqlValue::text(companyId)});
            for (const ResultRow& row : others)
                if (const QString id = std::get<QString>(row.at(0)); !protectedIds->contains(id)) folded.append(id);
        }
        // Goes before the upsert: the carried row has to be there already for the upsert to leave
        // alone the columns the server did not send.
        if (!folded.isEmpty())
            carryCompanyRow(t, adopt && folded.contains(*adopt) ? *adopt : folded.first(), companyId);

        auto text = [&](const char* key) { return jsonText(user.value(QLatin1String(key))); };
        // An absent value is bound as NULL, which COALESCE passes over. With no country sent, a
        // new row gets 'Pakistan' and an existing row keeps its own. The e-mail stands outside
        // this rule and is overwritten each time, and created_at is set only when the row is new.
        auto value = [](const std::optional<QString>& v) { return v ? SqlValue::text(*v) : SqlValue::null(ValueType::Text); };
        // The record's "name" serves twice: it fills owner_name, and it names the business too
        // when "companyName" is absent.
        std::optional<QString> name = text("companyName");
        if (!name) name = text("name");
        t.execute(QStringLiteral(
                      "INSERT INTO companies (id, name, owner_name, business_type, email, phone, address, country, "
                      "base_currency, tax_number, created_at) VALUES (?1, COALESCE(?2, 'My Business'), ?3, ?4, ?5, "
                      "?6, ?7, COALESCE(?8, 'Pakistan'), COALESCE(?9, 'PKR'), ?10, ?11) "
                      "ON CONFLICT(id) DO UPDATE SET name = COALESCE(?2, name), owner_name = COALESCE(?3, owner_name), "
                      "business_type = COALESCE(?4, business_type), email = ?5, phone = COALESCE(?6, phone), "
                      "address = COALESCE(?7, address), country = COALESCE(?8, country), "
                      "base_currency = COALESCE(?9, base_currency), tax_number = COALESCE(?10, tax_number)"),
                  {SqlValue::text(companyId), value(name), value(text("name")), value(text("businessType")),
                   SqlValue::text(email), value(text("companyPhone")), value(text("companyAddress")),
                   value(text("country")), value(text("baseCurrency")), value(text("taxNumber")),
                   SqlValue::text(nowTimestampText())},
                  {QStringLiteral("companies")});
        // Rekeying comes last, when the row under companyId is certain to exist for the folded
        // businesses to be handed over to.
        for (const QString& id : std::as_const(folded)) rekeyCompany(t, id, companyId);
        return folded;
    });
}

// Turns the server's user record into local state: first the two business ids in the secure store,
// then the database, then the saved accounts, which need the list of businesses that were folded.
QCoro::Task<> applyServerUserSession(StatePtr st, QJsonObject user, QString email, std::optional<QString> adopt) {
    const std::optional<QString> companyId = jsonText(user.value(QLatin1String("companyId")));
    // Without a business id nothing local is touched. The tokens storeSession has already written
    // stay, and the login still counts as a success.
    if (!filled(companyId)) co_return;
    co_await st->store->write(CloudSyncService::companyIdKey, *companyId);
    co_await st->store->write(secretKeys::activeAccountId, *companyId);

    // Businesses a saved account names stay apart, except the one being paired.
    const std::optional<QString> savedText = co_await st->store->read(secretKeys::savedAccounts);
    const std::optional<QList<AccountProfile>> saved = decodeSaved(savedText);
    std::optional<QSet<QString>> protectedIds;
    // An unreadable list is passed on as nullopt and not as an empty set, because an empty set
    // would let foldCompanies take in all other local businesses.
    if (saved) {
        protectedIds = QSet<QString>{};
        for (const AccountProfile& p : *saved)
            if (!p.companyId.isEmpty() && p.companyId != *companyId && (!adopt || p.companyId != *adopt))
                protectedIds->insert(p.companyId);
    }
    const QString id = *companyId;
    QFuture<QStringList> folding = st->database->run(
        [user, id, email, protectedIds, adopt](Connection& c) { return foldCompanies(c, user, id, email, protectedIds, adopt); });
    const QStringList folded = co_await folding;
    if (!folded.isEmpty()) log(QStringLiteral("Folded %1 local business(es) into the server's").arg(folded.size()));

    // The server's id is added to the folded ones so that its own saved entry takes the new name
    // as well: folded [a] with id s gives {a, s}.
    co_await rewriteSaved(st->store, QSet<QString>(folded.begin(), folded.end()) << id, id,
                          jsonText(user.value(QLatin1String("companyName"))));
    // The old mark may belong to another business or to data from before the folding. Without it
    // the next sync goes out with no last sync time, as a forced full one does.
    co_await st->store->remove(CloudSyncService::lastSyncAtKey);
}

// Stores the session of a successful answer; false (and nothing stored) without a token.
QCoro::Task<bool> storeSession(StatePtr st, QJsonObject answer, QString email, std::optional<QString> adopt) {
    // toObject() gives an empty object for a missing or mistyped "data", which then has no token
    // and ends in false.
    const QJsonValue dataValue = answer.value(QLatin1String("data"));
    const QJsonObject data = dataValue.toObject();
    // Both tokens are read before the first write, so a token of the wrong JSON type throws while
    // the stored session is still whole.
    const std::optional<QString> access = optionalString(data, "accessToken");
    const std::optional<QString> refresh = optionalString(data, "refreshToken");
    if (!filled(access)) co_return false;
    co_await writeKey(st->store, CloudSyncService::accessTokenKey, access);
    co_await writeKey(st->store, CloudSyncService::refreshTokenKey, refresh);
    co_await st->store->write(CloudSyncService::userEmailKey, email);
    const QJsonValue user = data.value(QLatin1String("user"));
    if (user.isObject()) co_await applyServerUserSession(st, user.toObject(), email, adopt);
    co_return true;
}

// The members keep the order given here; a QJsonObject would sort them by key.
QByteArray orderedBody(const QList<std::pair<const char*, QString>>& pairs) {
    QByteArray out;
    JsonWriter json(out);
    json.beginObject();
    for (const auto& [key, value] : pairs) {
        json.key(QLatin1StringView(key));
        json.string(value);
    }
    json.endObject();
    return out;
}

// `adopt` is the local business being paired, or nullopt for a plain sign-in; it is only passed on
// to storeSession. Errors come back as a failed result and not as an exception, so callers need
// only look at `success`.
QCoro::Task<SyncResult> loginTask(StatePtr st, QString email, QString password, std::optional<QString> adopt) {
    try {
        const QString base = co_await baseUrl(st->store);
        const QString device = co_await deviceId(st->store);
        const QByteArray body = orderedBody({{"email", email},
                                             {"password", password},
                                             {"deviceId", device},
                                             {"deviceName", CloudSyncService::deviceName}});
        Request login(st, posting(base + QStringLiteral("/auth/login"), {}, body));
        const HttpResponse response = co_await login.reply;
        const QJsonObject answer = answerObject(response.body);
        const QString failed = QStringLiteral("Login failed (%1)").arg(response.status);
        if (succeeded(response, answer)) {
            // A success without an access token would leave later syncs nothing to send, so it is
            // reported as a failure.
            if (!(co_await storeSession(st, answer, email, adopt))) {
                log(QStringLiteral("Login answer carried no access token"));
                co_return SyncResult::failure(failed);
            }
            co_return SyncResult::ok(QStringLiteral("Logged in successfully!"));
        }
        // The server's own message is preferred; without one a 401 reads "Login failed (401)".
        co_return SyncResult::failure(jsonText(answer.value(QLatin1String("message"))).value_or(failed));
    } catch (const std::exception& e) {
        log(QStringLiteral("Login error: ") + describe(e));
        co_return SyncResult::failure(QStringLiteral("Connection error: ") + describe(e));
    }
}

// Runs like loginTask, since a successful registration brings tokens too: it leaves the user
// signed in with no login request after it.
QCoro::Task<SyncResult> registerTask(StatePtr st, RegisterRequest r, std::optional<QString> adopt) {
    try {
        const QString base = co_await baseUrl(st->store);
        const QByteArray body = orderedBody({{"businessName", r.businessName},
                                             {"ownerName", r.ownerName},
                                             {"businessType", r.businessType},
                                             {"country", r.country},
                                             {"baseCurrency", r.baseCurrency},
                                             {"email", r.email},
                                             {"password", r.password}});
        Request registration(st, posting(base + QStringLiteral("/auth/register"), {}, body));
        const HttpResponse response = co_await registration.reply;
        log(QStringLiteral("Register response: %1").arg(response.status));
        // Whatever the body says (a proxy page, say), 409 means the address is taken.
        if (response.status == 409) co_return SyncResult::failure(kAlreadyRegistered);
        const QJsonObject answer = answerObject(response.body);
        const QString failed = QStringLiteral("Registration failed (%1)").arg(response.status);
        if (succeeded(response, answer)) {
            if (!(co_await storeSession(st, answer, r.email, adopt))) {
                log(QStringLiteral("Register error: the answer carried no access token"));
                co_return SyncResult::failure(failed);
            }
            co_return SyncResult::ok(QStringLiteral("Account registered and connected to cloud!"));
        }
        log(QStringLiteral("Register error: refused with status %1").arg(response.status));
        co_return SyncResult::failure(jsonText(answer.value(QLatin1String("message"))).value_or(failed));
    } catch (const std::exception& e) {
        log(QStringLiteral("Register error: ") + describe(e));
        co_return SyncResult::failure(QStringLiteral("Connection error: ") + describe(e));
    }
}

// Ends the session on this device only: no request is sent and the database is not touched. The
// device id, a custom server address, the active account id and the saved accounts stay. The
// password goes too, or the next sync would log in again by itself.
QCoro::Task<> logoutTask(StatePtr st) {
    for (const QString& key : {CloudSyncService::accessTokenKey, CloudSyncService::refreshTokenKey,
                               CloudSyncService::companyIdKey, CloudSyncService::lastSyncAtKey,
                               CloudSyncService::userEmailKey, CloudSyncService::desktopPasswordKey})
        co_await st->store->remove(key);
}

HttpHeaders syncHeaders(const QString& token, const QString& device) {
    return {{QByteArrayLiteral("Authorization"), (QStringLiteral("Bearer ") + token).toUtf8()},
            {QByteArrayLiteral("X-Device-Id"), device.toUtf8()}};
}

// The order matters: database first, then the keys, with the sync time last. A failure on the way
// leaves the old time in place, so the next sync starts from it again.
QCoro::Task<SyncResult> applyAnswer(StatePtr st, std::shared_ptr<const SyncAnswer> answer, PushSummary push) {
    PullOutcome outcome;
    if (answer->hasPull()) {
        const QString business = push.localBusinessId;
        // The copy captured below keeps the database object alive for as long as the work runs.
        std::shared_ptr<AppDatabase> db = st->database;
        // On a connection of its own, one transaction: a screen's reads go on meanwhile.
        QFuture<PullOutcome> applying = ReadConnection::of(*db).writeBeside(
            [db, answer, business](Connection& c) { return applyPull(c, *db, *answer, business); });
        outcome = co_await applying;
    }
    // Committed: now the keys, the saved accounts and the notifications may follow.
    if (outcome.companyId) {
        co_await st->store->write(CloudSyncService::companyIdKey, *outcome.companyId);
        co_await st->store->write(secretKeys::activeAccountId, *outcome.companyId);
        // Only the local business that was pushed is listed, not the server's id. With local L and
        // server S, an entry for L becomes S and takes the name, while an entry that was S already
        // keeps its own name.
        QSet<QString> replaced;
        if (!push.localBusinessId.isEmpty()) replaced.insert(push.localBusinessId);
        co_await rewriteSaved(st->store, replaced, *outcome.companyId, outcome.companyName);
    }
    // Checked here, after the awaits, because the notification object may have been destroyed
    // during them; the pointer is null then.
    if (st->notifications)
        for (const PulledNotification& n : std::as_const(outcome.notifications))
            st->notifications->showNotification(n.id, n.title, n.body, n.payload);

    // The server's own time is preferred, so a wrong clock on this device does not shift the mark.
    // The local UTC time stands in only when the answer has none.
    const std::optional<QString> syncedAt = answer->dataIsObject() ? jsonText(answer->dataMember("syncedAt")) : std::nullopt;
    co_await st->store->write(CloudSyncService::lastSyncAtKey, syncedAt.value_or(nowIsoUtc()));

    if (push.pushedCount != 0 || outcome.pulledCount != 0)
        co_return SyncResult::ok(QStringLiteral("Sync complete! Pushed: %1, Pulled: %2 records.")
                                     .arg(push.pushedCount)
                                     .arg(outcome.pulledCount));
    co_return SyncResult::ok(QStringLiteral("All data is up to date! Your shop data is safe on the cloud server. ") +
                             QString::fromUtf8("\u2601\uFE0F"));
}

// Order of work: session, probe, push file, send, at most one new login and resend, then the
// answer. The steps after the session check return refusals and errors as a failed result.
QCoro::Task<SyncResult> syncTask(StatePtr st, bool forceFullSync) {
    // Reading the session is outside the guard: a broken secure store reaches the caller.
    std::optional<QString> token = co_await st->store->read(CloudSyncService::accessTokenKey);
    if (!filled(token)) {
        const std::optional<QString> email = co_await st->store->read(CloudSyncService::userEmailKey);
        const std::optional<QString> password = co_await st->store->read(CloudSyncService::desktopPasswordKey);
        // connectTask stores this password, while login() and registerAccount() do not, so after
        // those two a missing token cannot be renewed here.
        if (filled(email) && filled(password)) {
            log(QStringLiteral("No access token found. Auto logging in with the saved e-mail..."));
            const SyncResult login = co_await loginTask(st, *email, *password, std::nullopt);
            // loginTask gives no token back, it only stores it, so the token is read again.
            if (login.success) token = co_await st->store->read(CloudSyncService::accessTokenKey);
        }
    }
    if (!filled(token)) co_return SyncResult::failure(kNotEnabled);

    try {
        const QString base = co_await baseUrl(st->store);
        std::optional<QString> lastSync;
        // Read after the possible login above, never before it: a login that names a business
        // removes this key, and the sync must then run without it.
        if (!forceFullSync) lastSync = co_await st->store->read(CloudSyncService::lastSyncAtKey);
        const QString device = co_await deviceId(st->store);
        PushInput input;
        input.lastSyncAt = lastSync;
        input.cloudCompanyId = co_await st->store->read(CloudSyncService::companyIdKey);
        input.activeCompanyId = co_await st->store->read(secretKeys::activeAccountId);
        const QString url = base + QStringLiteral("/sync");

        // Whether the server answers at all comes first, with a request every HTTP server answers
        // (whatever the status) and that changes nothing on it: the books are read only then.
        Request probing(st, [url](HttpClient& c) { return c.head(QUrl(url), HttpHeaders{}); });
        const HttpResponse probe = co_await probing.reply;
        // Only these three statuses end the sync here; a 401, 404 or 500 still shows that a server
        // answers. With no connection at all, the await above throws and the catch below reports
        // it.
        if (probe.status >= 502 && probe.status <= 504) co_return SyncResult::failure(kRestarting);

        // Read beside the screens' work, written to a file and sent from it: the body is never
        // whole in memory, and the database thread stays free.
        const std::shared_ptr<QTemporaryFile> body = pushFile();
        QFuture<PushSummary> building = ReadConnection::of(*st->database).read([input, body](Connection& c) {
            const PushSummary summary = writePushBody(c, input, *body);
            // Writes are buffered, so a full disk may show only at this point. The error then ends
            // the sync before a cut-off body could be sent.
            if (!body->flush()) throw AppException(body->errorString());
            return summary;
        });
        const PushSummary push = co_await building;

        Request sending(st, postingFile(url, syncHeaders(*token, device), body));
        HttpResponse response = co_await sending.reply;
        log(QStringLiteral("Sync response status: %1").arg(response.status));
        // The server refused the token, so one silent login is tried and the same file is sent
        // again with the new token. There is no loop: a second 401 goes on to the sign-out below.
        if (response.status == 401) {
            log(QStringLiteral("401 Unauthorized received. Silently re-authenticating in background..."));
            const std::optional<QString> email = co_await st->store->read(CloudSyncService::userEmailKey);
            const std::optional<QString> password = co_await st->store->read(CloudSyncService::desktopPasswordKey);
            if (filled(email) && filled(password)) {
                const SyncResult login = co_await loginTask(st, *email, *password, std::nullopt);
                if (login.success) {
                    const std::optional<QString> fresh = co_await st->store->read(CloudSyncService::accessTokenKey);
                    Request resending(st, postingFile(url, syncHeaders(fresh.value_or(QString()), device), body));
                    response = co_await resending.reply;
                    log(QStringLiteral("Retried sync status: %1").arg(response.status));
                }
            }
        }
        // Reached when the resend was refused too, when the login failed, or when no e-mail and
        // password were stored. With the session cleared, the next sync gives kNotEnabled and
        // sends nothing.
        if (response.status == 401) {
            co_await logoutTask(st);
            co_return SyncResult::failure(kExpired);
        }
        // Asked again because the server may go down between the probe and the push.
        if (response.status >= 502 && response.status <= 504) co_return SyncResult::failure(kRestarting);

        // Read as a stream: a full pull is far too large to build into one document.
        std::optional<SyncAnswer> scanned = SyncAnswer::scan(std::move(response.body));
        if (!scanned)
            co_return SyncResult::failure(
                QStringLiteral("Server communication error (%1). Please retry in a moment.").arg(response.status));
        if (!scanned->isObject())
            co_return SyncResult::failure(QStringLiteral("Server returned unexpected format (%1).").arg(response.status));
        // Shared and const, because applyAnswer hands it to the database work and reads it again
        // afterwards.
        auto answer = std::make_shared<const SyncAnswer>(std::move(*scanned));
        const QJsonValue success = answer->member("success");
        // Awaited inside the try, so an error while applying the answer also becomes a failed
        // result.
        if (response.status == 200 && success.isBool() && success.toBool())
            co_return co_await applyAnswer(st, answer, push);

        log(QStringLiteral("Server error response: status %1").arg(response.status));
        co_return SyncResult::failure(
            jsonText(answer->member("message")).value_or(QStringLiteral("Sync failed (%1)").arg(response.status)));
    } catch (const std::exception& e) {
        // A request aborted by stop() ends up here as well, as an ordinary failed sync.
        log(QStringLiteral("Sync error: ") + describe(e));
        co_return SyncResult::failure(QStringLiteral("Sync failed: ") + describe(e));
    }
}

// One sync at a time: a new one waits for the one in progress.
QCoro::Task<SyncResult> syncAfter(StatePtr st, QFuture<SyncResult> previous, bool forceFullSync) {
    // The very first sync gets a default-made future, which is not valid and must not be awaited.
    // Otherwise calls form a chain: a third one waits for the second, which waits for the first.
    if (previous.isValid() && !previous.isFinished()) {
        try {
            co_await previous;
        } catch (...) {
        }
    }
    // Checked after the wait, since stop() may have been called during it.
    if (st->stopped) co_return SyncResult::failure(QStringLiteral("Sync is stopped."));
    co_return co_await syncTask(st, forceFullSync);
}

QCoro::Task<> stopTask(StatePtr st) {
    // Set before the aborts: a sync that wakes up from its aborted request could otherwise start
    // the next one. Nothing sets it back, so a stopped service stays stopped.
    st->stopped = true;
    // Nothing waits for the network: requests in flight end now, and their sync fails.
    const QList<HttpClient*> inFlight = st->requests;
    // The loop goes over a copy, because an abort may end a request at once and its destructor
    // then takes the client off st->requests.
    for (HttpClient* client : inFlight) client->abort();
    // This is the newest sync, which itself waits for those before it, so waiting for it covers
    // the whole queue.
    QFuture<SyncResult> running = st->running;
    if (running.isValid() && !running.isFinished()) {
        try {
            co_await running;
        } catch (...) {
        }
    }
}

// Tries a login first and registers only when that fails, then saves the password and syncs. The
// same call thus serves a new account and an existing one.
QCoro::Task<SyncResult> connectTask(StatePtr st, QString companyId, QString companyName, RegisterRequest values) {
    log(QStringLiteral("connectProMobile → business=\"") + companyName + '"');
    // The business being paired goes along as `adopt`, so it is folded into the server's even if a
    // saved account names it.
    const SyncResult login = co_await loginTask(st, values.email, values.password, companyId);
    if (login.success) {
        log(QStringLiteral("Login succeeded → syncing now"));
    } else {
        // Any failed login leads here, a wrong password as well as an unknown e-mail. If the
        // address is taken, the server's 409 comes back as kAlreadyRegistered.
        log(QStringLiteral("Login failed: ") + login.message);
        log(QStringLiteral("Attempting registration for \"") + values.businessName + '"');
        const SyncResult registered = co_await registerTask(st, values, companyId);
        if (!registered.success) {
            log(QStringLiteral("Registration also failed: ") + registered.message);
            co_return registered;
        }
        log(QStringLiteral("Registration succeeded → syncing now"));
    }
    // Stored only once the server has accepted it, for the silent logins in syncTask.
    co_await st->store->write(CloudSyncService::desktopPasswordKey, values.password);
    // Joins the same queue as syncNow, but through the state, as the service may be gone by now.
    // There is no await between reading `running` and replacing it, or two syncs could follow the
    // same predecessor and run side by side.
    QFuture<SyncResult> previous = st->running;
    QFuture<SyncResult> sync = toFuture(syncAfter(st, previous, false));
    st->running = sync;
    co_return co_await sync;
}

QString orDefault(const std::optional<QString>& v, const QString& fallback, bool trim) {
    // Blankness is judged on the trimmed text in either mode; `trim` only decides what is given
    // back. "  Shop " becomes "Shop" with it and stays as it is without it, while "   " gives the
    // fallback both ways.
    if (!v) return fallback;
    const QString t = trim ? v->trimmed() : *v;
    return t.trimmed().isEmpty() ? fallback : t;
}

}  // namespace

// The braces fill State in the order of its fields, so a field added or moved there must be
// changed here too. The store is kept by address.
CloudSyncService::CloudSyncService(std::shared_ptr<AppDatabase> database, SecureStore& store,
                                   NotificationService* notifications)
    : m_state(std::make_shared<State>(State{std::move(database), &store, notifications, {}, false, {}})) {}

// Neither stops nor awaits anything: running tasks go on with their own hold on the state. Call
// stop() first where they must have ended.
CloudSyncService::~CloudSyncService() = default;

QString CloudSyncService::defaultBaseUrl() {
    // Ends without a slash, because the paths added to it begin with one.
    return QString::fromUtf8(config::syncServerScheme) + QStringLiteral("://") +
           QString::fromUtf8(config::syncServerHost) + QStringLiteral("/api");
}

QFuture<std::optional<QString>> CloudSyncService::getAccessToken() const { return m_state->store->read(accessTokenKey); }

QFuture<bool> CloudSyncService::isLoggedIn() const {
    // The store is a parameter and not a capture: a coroutine keeps copies of its parameters,
    // while captures would die with this temporary lambda at the first suspension. True means only
    // that a token is stored; an expired one counts until a sync meets the 401.
    return toFuture([](SecureStore* store) -> QCoro::Task<bool> {
        co_return filled(co_await store->read(CloudSyncService::accessTokenKey));
    }(m_state->store));
}

QFuture<std::optional<QString>> CloudSyncService::getEmail() const { return m_state->store->read(userEmailKey); }
QFuture<std::optional<QString>> CloudSyncService::getDesktopPassword() const {
    return m_state->store->read(desktopPasswordKey);
}
// Has no value after a logout, or after a login whose answer names a business, until the next sync
// succeeds.
QFuture<std::optional<QString>> CloudSyncService::getLastSyncTime() const { return m_state->store->read(lastSyncAtKey); }
QFuture<std::optional<QString>> CloudSyncService::getCompanyId() const { return m_state->store->read(companyIdKey); }
QFuture<QString> CloudSyncService::getBaseUrl() const { return toFuture(baseUrl(m_state->store)); }
QFuture<QString> CloudSyncService::getOrCreateDeviceId() const { return toFuture(deviceId(m_state->store)); }

// Starts no sync and does not keep the password. No business is preferred here, yet local ones
// that no saved account names are still folded into the server's.
QFuture<SyncResult> CloudSyncService::login(const QString& email, const QString& password) {
    return toFuture(loginTask(m_state, email, password, std::nullopt));
}

QFuture<SyncResult> CloudSyncService::registerAccount(const RegisterRequest& request) {
    return toFuture(registerTask(m_state, request, std::nullopt));
}

QFuture<SyncResult> CloudSyncService::connectProMobile(const Company& company, const QString& email,
                                                       const QString& password) {
    // If the login succeeds, only the e-mail and password are sent; the rest is for the
    // registration tried after a failed one, so blank fields get defaults.
    RegisterRequest values;
    values.businessName = orDefault(company.name(), QStringLiteral("My Business"), true);
    values.ownerName = orDefault(company.ownerName(), QStringLiteral("Business Owner"), false);
    values.businessType = orDefault(company.businessType(), QStringLiteral("Retail Shop"), false);
    values.country = orDefault(company.country(), QStringLiteral("Pakistan"), false);
    values.baseCurrency = orDefault(company.baseCurrency(), QStringLiteral("PKR"), false);
    values.email = email;
    values.password = password;
    return toFuture(connectTask(m_state, company.id(), company.name(), values));
}

QFuture<void> CloudSyncService::logout() { return toFuture(logoutTask(m_state)); }

QFuture<void> CloudSyncService::stop() { return toFuture(stopTask(m_state)); }

// Always gives a future of its own, even while another sync runs. With forceFullSync the stored
// time of the last sync is left out of the push. A secure store that fails as the session is read
// shows as an exception in the future, not as a failed result.
QFuture<SyncResult> CloudSyncService::syncNow(bool forceFullSync) {
    QFuture<SyncResult> sync = toFuture(syncAfter(m_state, m_state->running, forceFullSync));
    m_state->running = sync;
    return sync;
}

}  // namespace kesto
