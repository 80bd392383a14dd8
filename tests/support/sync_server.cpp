/*
 * Takes one HTTP request per connection, answers it and closes. The path runs from accept through
 * readFrom, which gathers bytes until the request is whole, to handle, or to answerProbe for HEAD.
 * A reply queued for the path goes first; otherwise the login, register or sync handler builds one
 * from the accounts in memory. Login and registration give out the token that sync later looks up
 * to find its account. Everything runs on Qt signals and timers, so a waiting test must keep the
 * event loop turning.
 */
#include "sync_server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QPointer>
#include <QSet>
#include <QJsonDocument>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>

namespace kesto::testing {

namespace {

// Keys whose rows get the account's "companyId" when echoed in pullOf. Rows of the other lists,
// such as "invoiceLines" or "currencies", go back just as they were pushed.
const QSet<QString>& companyOwned() {
    static const QSet<QString> keys = {"accounts", "customers", "suppliers",      "taxRates",
                                       "bankAccounts", "products", "invoices",    "bills",
                                       "payments", "expenses",  "journalEntries", "appNotifications"};
    return keys;
}

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

QByteArray failure(const QString& message) {
    return json(QJsonObject{{"success", false}, {"message", message}});
}

QString uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

QByteArray reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

}  // namespace

// The bytes of one socket gathered so far. It is shared with the readyRead handler, which goes
// away with the socket, so the plain pointer does not outlive what it points to.
struct SyncServer::Connection {
    QTcpSocket* socket;
    QByteArray buffer;
    bool done = false;
};

const QStringList& SyncServer::listKeys() {
    static const QStringList keys = {"accounts",      "customers",    "suppliers",  "taxRates",        "bankAccounts",
                                     "products",      "invoices",     "invoiceLines", "bills",         "billLines",
                                     "payments",      "expenses",     "journalEntries", "journalLines", "bankTransactions",
                                     "stockMovements", "currencies",  "exchangeRates", "appNotifications"};
    return keys;
}

SyncServer::SyncServer(QObject* parent) : QObject(parent) {}
SyncServer::~SyncServer() = default;

// Call this before baseUrl: the port is 0 until then, and the scheme follows whether a TLS
// configuration was given.
bool SyncServer::listen(quint16 port, std::optional<QSslConfiguration> tls) {
    if (tls) {
        auto server = std::make_unique<QSslServer>();
        server->setSslConfiguration(*tls);
        m_server = std::move(server);
        m_tls = true;
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    // One signal may stand for several waiting sockets, so the loop empties the queue.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) accept(socket);
    });
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 SyncServer::port() const { return m_server ? m_server->serverPort() : 0; }

QString SyncServer::baseUrl() const {
    return QStringLiteral("%1://127.0.0.1:%2/api").arg(m_tls ? "https" : "http").arg(port());
}

// The key is the lower-cased e-mail, so adding "Shop@x" after "shop@x" replaces the first account
// together with its rows and tokens. The reference returned is to the stored account, not the
// local copy, so rows seeded through it show up in the next sync.
SyncServer::Account& SyncServer::addAccount(const QString& email, const QString& password, const QJsonObject& company,
                                            const QString& companyId) {
    Account account;
    account.email = email;
    account.password = password;
    account.userId = uuid();
    account.companyId = companyId.isEmpty() ? uuid() : companyId;
    account.company = company;
    m_accounts.insert(email.toLower(), account);
    return m_accounts[email.toLower()];
}

SyncServer::Account* SyncServer::account(const QString& email) {
    auto found = m_accounts.find(email.toLower());
    return found == m_accounts.end() ? nullptr : &*found;
}

// Sessions already handed out get 401 from the next unscripted sync; a new login works again. An
// unknown e-mail is ignored.
void SyncServer::revokeTokens(const QString& email) {
    if (Account* a = account(email)) a->tokens.clear();
}

// Replies queue per path and are used up in order: with two scripted for "/api/sync", the third
// request gets the normal handling. The path must match the request's in full, "/api" included.
void SyncServer::script(const QString& path, ScriptedReply reply) { m_scripts[path].push_back(std::move(reply)); }

void SyncServer::scriptProbe(ScriptedReply reply) { m_probeScripts.push_back(std::move(reply)); }

QList<ReceivedRequest> SyncServer::requestsTo(const QString& path) const {
    QList<ReceivedRequest> out;
    for (const ReceivedRequest& r : requests)
        if (r.path == path) out.append(r);
    return out;
}

void SyncServer::accept(QTcpSocket* socket) {
    // Takes the socket over from the listening server, so its lifetime is tied to this object or
    // to its own disconnect.
    socket->setParent(this);
    auto connection = std::make_shared<Connection>(Connection{socket, {}});
    connect(socket, &QTcpSocket::readyRead, this, [this, connection] { readFrom(connection); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Bytes may have arrived before readyRead was connected and would raise no new signal, so read
    // once by hand.
    readFrom(connection);
}

// Runs again for each chunk and returns early until headers and body are complete. Once done is
// set, further bytes on the connection are ignored.
void SyncServer::readFrom(const std::shared_ptr<Connection>& connection) {
    if (connection->done) return;
    connection->buffer += connection->socket->readAll();
    const qsizetype headerEnd = connection->buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) return;
    const QList<QByteArray> lines = connection->buffer.left(headerEnd).split('\n');
    ReceivedRequest request;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = QString::fromUtf8(first.value(1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Splits at the first colon only, so "Host: localhost:8080" keeps its port. Lower-casing
        // the name lets the lookups of "content-length" and "authorization" work however the
        // client spells them.
        if (colon > 0) request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The 4 is the blank line's "\r\n\r\n". With 120 bytes before it and a Content-Length of 50,
    // the request is whole at 174 bytes. A missing length counts as 0.
    if (connection->buffer.size() < headerEnd + 4 + length) return;
    request.body = connection->buffer.mid(headerEnd + 4, length);
    connection->done = true;
    if (request.method == "HEAD") {
        answerProbe(connection->socket, request);
        return;
    }
    // Logged before handling, so silent, late and refused requests are on record too.
    requests.append(request);
    events.append(QStringLiteral("received ") + request.path);
    handle(connection->socket, request);
}

void SyncServer::handle(QTcpSocket* socket, const ReceivedRequest& request) {
    ScriptedReply answer;
    auto scripted = m_scripts.find(request.path);
    // A scripted answer bypasses the handlers: no password or token is checked, and rows pushed in
    // that request are not stored. The queue stays in the map once used up, hence the test for
    // empty.
    if (scripted != m_scripts.end() && !scripted->empty()) {
        answer = scripted->front();
        scripted->pop_front();
    } else if (request.method != "POST") {
        answer = {404, failure("Not found")};
    } else {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        if (request.path == QLatin1String("/api/auth/login"))
            answer = answerLogin(body);
        else if (request.path == QLatin1String("/api/auth/register"))
            answer = answerRegister(body);
        else if (request.path == QLatin1String("/api/sync"))
            answer = answerSync(request);
        else
            answer = {404, failure("Not found")};
    }
    const QString path = request.path;
    // The signal still fires so that a test can wait for the request, but no "answered" event is
    // added and the socket stays open.
    if (answer.silent) {
        emit requestHandled(path);
        return;
    }
    // The client may hang up during a delay and the socket be deleted; the pointer is then null
    // and only the write is skipped. The event and the signal still follow.
    QPointer<QTcpSocket> target = socket;
    auto send = [this, target, answer, path] {
        if (target) reply(target, answer.status, answer.body, answer.contentType);
        events.append(QStringLiteral("answered ") + path);
        emit requestHandled(path);
    };
    if (answer.delayMs > 0)
        QTimer::singleShot(answer.delayMs, this, send);
    else
        send();
}

// Probes have their own log and one reply queue for all paths. They leave no events and do not
// emit requestHandled.
void SyncServer::answerProbe(QTcpSocket* socket, const ReceivedRequest& request) {
    probes.append(request);
    ScriptedReply answer{404, failure("Not found")};
    if (!m_probeScripts.empty()) {
        answer = m_probeScripts.front();
        m_probeScripts.pop_front();
    }
    if (answer.silent) return;
    QPointer<QTcpSocket> target = socket;
    auto send = [this, target, answer] {
        if (target) reply(target, answer.status, answer.body, answer.contentType, true);
    };
    if (answer.delayMs > 0)
        QTimer::singleShot(answer.delayMs, this, send);
    else
        send();
}

void SyncServer::reply(QTcpSocket* socket, int status, const QByteArray& body, const QByteArray& contentType,
                       bool headOnly) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    head += "Content-Type: " + contentType + "\r\n";
    // Counts the body even when headOnly holds it back, as HTTP allows for HEAD: the usual 404
    // announces 39 bytes and sends none.
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(headOnly ? head : head + body);
    socket->flush();
    // Closes after the pending bytes are written; the disconnect then deletes the socket.
    socket->disconnectFromHost();
}

// Each call adds a token and keeps the older ones valid, so several devices can be signed in at
// once. The token is stored even when omitToken hides it from the answer. The refresh token is not
// stored, so sync does not accept it.
QJsonObject SyncServer::sessionData(Account& account) {
    const QString token = uuid();
    account.tokens.append(token);
    QJsonObject data;
    if (!omitToken) {
        data.insert("accessToken", token);
        data.insert("refreshToken", uuid());
    }
    if (!omitUser) {
        // A value the company lacks is undefined, and QJsonObject drops such a key: without
        // "ownerName" the user record has no "name".
        QJsonObject user{{"id", account.userId},
                         {"email", account.email},
                         {"companyId", account.companyId},
                         {"companyName", account.company.value("name")},
                         {"name", account.company.value("ownerName")},
                         {"businessType", account.company.value("businessType")},
                         {"country", account.company.value("country")},
                         {"baseCurrency", account.company.value("baseCurrency")},
                         {"companyPhone", account.company.value("phone")},
                         {"companyAddress", account.company.value("address")},
                         {"taxNumber", account.company.value("taxNumber")}};
        data.insert("user", user);
    }
    return data;
}

ScriptedReply SyncServer::answerLogin(const QJsonObject& body) {
    Account* a = account(body.value("email").toString());
    if (!a || a->password != body.value("password").toString())
        return {401, failure("Invalid email or password")};
    return {200, json(QJsonObject{{"success", true}, {"message", "Login successful"}, {"data", sessionData(*a)}})};
}

ScriptedReply SyncServer::answerRegister(const QJsonObject& body) {
    const QString email = body.value("email").toString();
    if (email.isEmpty() || body.value("password").toString().isEmpty())
        return {400, failure("E-mail and password are required")};
    // Must come before addAccount, which would overwrite the existing account.
    if (account(email)) return {409, failure("Email already registered")};
    QJsonObject company{{"name", body.value("businessName")},
                        {"ownerName", body.value("ownerName")},
                        {"businessType", body.value("businessType")},
                        {"country", body.value("country")},
                        {"baseCurrency", body.value("baseCurrency")}};
    Account& a = addAccount(email, body.value("password").toString(), company);
    return {200, json(QJsonObject{{"success", true}, {"message", "Registered"}, {"data", sessionData(a)}})};
}

// Every list key appears, with an empty array if there are no rows. Rows are copied, so the added
// "companyId" does not reach the stored ones.
QJsonObject SyncServer::pullOf(const Account& owner) {
    QJsonObject pull;
    QJsonObject echoedCompany = owner.company;
    echoedCompany.insert("id", owner.companyId);
    pull.insert("company", echoedCompany);
    for (const QString& key : listKeys()) {
        QJsonArray list;
        for (QJsonObject row : owner.rows.value(key)) {
            if (companyOwned().contains(key)) row.insert("companyId", owner.companyId);
            list.append(row);
        }
        // The one list whose name differs by direction: pushed as "appNotifications", pulled as
        // "notifications".
        pull.insert(key == QLatin1String("appNotifications") ? QStringLiteral("notifications") : key, list);
    }
    return pull;
}

ScriptedReply SyncServer::answerSync(const ReceivedRequest& request) {
    const QByteArray auth = request.headers.value("authorization");
    Account* owner = nullptr;
    if (auth.startsWith("Bearer ")) {
        const QString token = QString::fromUtf8(auth.mid(7));
        for (Account& a : m_accounts)
            if (a.tokens.contains(token)) owner = &a;
    }
    // Checked before the body is parsed, so a bad token gives 401 even with a malformed body, and
    // nothing is stored.
    if (!owner) return {401, failure("Unauthorized")};
    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    if (!doc.isObject()) return {400, failure("Body must be a JSON object")};
    const QJsonObject body = doc.object();

    const QJsonValue company = body.value("company");
    // Merged field by field; "id" is skipped because the account's own companyId is what pullOf
    // sends.
    if (company.isObject()) {
        const QJsonObject pushed = company.toObject();
        // A device that lacks a value (null) does not erase what another device sent.
        for (auto it = pushed.begin(); it != pushed.end(); ++it)
            if (it.key() != QLatin1String("id") && !it.value().isNull()) owner->company.insert(it.key(), it.value());
    }
    for (const QString& key : listKeys()) {
        for (const QJsonValue& row : body.value(key).toArray()) {
            const QJsonObject object = row.toObject();
            const QString id = object.value("id").toString();
            // A row replaces the stored one with the same id as a whole, nulls included, unlike
            // the company above. Rows absent from the push stay, so a sync does not delete. A row
            // without a string id is skipped.
            if (!id.isEmpty()) owner->rows[key].insert(id, object);
        }
    }

    // Built after the push is stored, so the answer includes it: with k0 held and k1 pushed, both
    // come back.
    const QJsonObject pull = pullOf(*owner);
    const QString stamp = !syncedAt.isEmpty()
                              ? syncedAt
                              : QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
    return {200, json(QJsonObject{{"success", true}, {"data", QJsonObject{{"pull", pull}, {"syncedAt", stamp}}}})};
}

}  // namespace kesto::testing
