// A small sync server on 127.0.0.1 that speaks the client's contract over real HTTP/1.1
// (optionally TLS): "/api/auth/login", "/api/auth/register" and "/api/sync". Rows are kept by
// id per account and echoed on every sync. Tests can script the next answer of a path (a
// status and body, an HTML page, a silent or late answer), revoke tokens, and read every
// request back. A test double, not a product: it keeps everything in memory.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <deque>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace kesto::testing {

struct ScriptedReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    bool silent = false;  // read the request, never answer
    int delayMs = 0;      // answer late

    static ScriptedReply silence() {
        ScriptedReply r;
        r.silent = true;
        return r;
    }
    static ScriptedReply late(int status, QByteArray body, int delayMs) {
        ScriptedReply r{status, std::move(body)};
        r.delayMs = delayMs;
        return r;
    }
};

struct ReceivedRequest {
    QByteArray method;
    QString path;
    QHash<QByteArray, QByteArray> headers;  // names lower-cased
    QByteArray body;
};

class SyncServer : public QObject {
    Q_OBJECT
public:
    // The lists of the sync body, in order; the company-owned ones echo a "companyId".
    static const QStringList& listKeys();

    struct Account {
        QString email;
        QString password;
        QString userId;
        QString companyId;
        QJsonObject company;  // name, ownerName, businessType, country, baseCurrency, ...
        QMap<QString, QMap<QString, QJsonObject>> rows;  // list key -> id -> row
        QStringList tokens;
    };

    explicit SyncServer(QObject* parent = nullptr);
    ~SyncServer() override;

    // Listens on 127.0.0.1; port 0 picks a free one. With a configuration, speaks TLS.
    bool listen(quint16 port = 0, std::optional<QSslConfiguration> tls = std::nullopt);
    quint16 port() const;
    QString baseUrl() const;  // "http(s)://127.0.0.1:<port>/api"

    // An account as registration would make it; returns it for seeding rows.
    Account& addAccount(const QString& email, const QString& password, const QJsonObject& company,
                        const QString& companyId = {});
    Account* account(const QString& email);
    // The "pull" a sync of this account answers with (its business and every row it holds).
    static QJsonObject pullOf(const Account& account);
    void revokeTokens(const QString& email);

    // The next request to `path` (for example "/api/sync") gets this answer instead.
    void script(const QString& path, ScriptedReply reply);
    // The next HEAD request (the client's check that the server answers before a sync) gets
    // this answer instead of the usual 404 (its body is never sent).
    void scriptProbe(ScriptedReply reply);
    // The answer of a login or registration leaves out the "user" record or the token.
    bool omitUser = false;
    bool omitToken = false;
    // A fixed "syncedAt" for the sync answer; empty sends the server's time.
    QString syncedAt;

    // Every request but HEAD, and the HEAD requests apart.
    QList<ReceivedRequest> requests;
    QList<ReceivedRequest> probes;
    // "received <path>" and "answered <path>" in the order they happened.
    QStringList events;
    QList<ReceivedRequest> requestsTo(const QString& path) const;

signals:
    void requestHandled(const QString& path);

private:
    struct Connection;
    void accept(QTcpSocket* socket);
    void readFrom(const std::shared_ptr<Connection>& connection);
    void handle(QTcpSocket* socket, const ReceivedRequest& request);
    void reply(QTcpSocket* socket, int status, const QByteArray& body, const QByteArray& contentType = "application/json",
               bool headOnly = false);
    void answerProbe(QTcpSocket* socket, const ReceivedRequest& request);
    ScriptedReply answerLogin(const QJsonObject& body);
    ScriptedReply answerRegister(const QJsonObject& body);
    ScriptedReply answerSync(const ReceivedRequest& request);
    QJsonObject sessionData(Account& account);

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    QMap<QString, Account> m_accounts;  // by e-mail
    QHash<QString, std::deque<ScriptedReply>> m_scripts;
    std::deque<ScriptedReply> m_probeScripts;
};

}  // namespace kesto::testing
