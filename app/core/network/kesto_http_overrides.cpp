#include "core/network/kesto_http_overrides.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QTimer>
#include <mutex>

namespace kesto {
namespace {

std::mutex g_mutex;
std::shared_ptr<HttpOverrides> g_overrides;

QString seconds(int ms) {
    if (ms % 1000 == 0) return QString::number(ms / 1000) + QStringLiteral(" seconds");
    return QString::number(ms) + QStringLiteral(" ms");
}

QString sizeText(qint64 bytes) {
    constexpr qint64 mb = 1024 * 1024;
    if (bytes >= mb && bytes % mb == 0) return QString::number(bytes / mb) + QStringLiteral(" MB");
    return QString::number(bytes) + QStringLiteral(" bytes");
}

class KestoHttpClient : public HttpClient {
public:
    explicit KestoHttpClient(HttpClientSettings settings) : m_settings(settings) {}
    ~KestoHttpClient() override {
        // Outstanding requests end (and their futures finish) before the manager goes.
        for (const QPointer<QNetworkReply>& reply : std::as_const(m_replies))
            if (reply) reply->abort();
    }

    QFuture<HttpResponse> post(const QUrl& url, const HttpHeaders& headers, const QByteArray& body) override {
        return send(url, headers, &body, m_settings.maxAnswerBytes,
                    QStringLiteral("The sync address must use https (plain http is allowed only to this computer)."));
    }

    QFuture<HttpResponse> get(const QUrl& url, const HttpHeaders& headers, qint64 maxBytes) override {
        return send(url, headers, nullptr, maxBytes,
                    QStringLiteral("The address must use https (plain http is allowed only to this computer)."));
    }

private:
    QFuture<HttpResponse> send(const QUrl& url, const HttpHeaders& headers, const QByteArray* body, qint64 maxBytes,
                               const QString& refusal) {
        auto promise = std::make_shared<QPromise<HttpResponse>>();
        promise->start();
        QFuture<HttpResponse> future = promise->future();
        if (!isAllowedServerUrl(url)) {
            promise->setException(std::make_exception_ptr(NetworkError(refusal)));
            promise->finish();
            return future;
        }
        QNetworkRequest request(url);
        for (const auto& [name, value] : headers) request.setRawHeader(name, value);
        // Redirects would resend the credentials elsewhere; the server answers directly.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply* reply = body ? m_manager.post(request, *body) : m_manager.get(request);
        m_replies.append(reply);

        struct State {
            QString abortReason;
            bool connected = false;
        };
        auto state = std::make_shared<State>();
        auto* connectTimer = new QTimer(reply);
        auto* idleTimer = new QTimer(reply);
        connectTimer->setSingleShot(true);
        idleTimer->setSingleShot(true);
        const HttpClientSettings settings = m_settings;
        QObject::connect(connectTimer, &QTimer::timeout, reply, [reply, state, settings] {
            state->abortReason = QStringLiteral("Could not connect to the server within ") + seconds(settings.connectTimeoutMs) + '.';
            reply->abort();
        });
        QObject::connect(idleTimer, &QTimer::timeout, reply, [reply, state, settings] {
            state->abortReason = QStringLiteral("The server did not respond for ") + seconds(settings.inactivityTimeoutMs) + '.';
            reply->abort();
        });
        // Once bytes flow the connection stands; from then on only silence counts.
        auto progressed = [connectTimer, idleTimer, state, settings] {
            if (!state->connected) {
                state->connected = true;
                connectTimer->stop();
            }
            idleTimer->start(settings.inactivityTimeoutMs);
        };
        QObject::connect(reply, &QNetworkReply::encrypted, reply, progressed);
        QObject::connect(reply, &QNetworkReply::requestSent, reply, progressed);
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, progressed);
        QObject::connect(reply, &QNetworkReply::readyRead, reply, progressed);
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [progressed](qint64 sent, qint64) {
            if (sent > 0) progressed();
        });
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [progressed](qint64 received, qint64) {
            if (received > 0) progressed();
        });
        if (maxBytes >= 0) {
            auto tooLarge = [reply, state, maxBytes](qint64 size) {
                if (size <= maxBytes || !state->abortReason.isEmpty()) return;
                state->abortReason = QStringLiteral("The server's answer is larger than ") + sizeText(maxBytes) +
                                     QStringLiteral(", the most this app accepts.");
                reply->abort();
            };
            QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLarge] {
                const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
                if (length.isValid()) tooLarge(length.toLongLong());
            });
            QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [tooLarge](qint64 received, qint64) { tooLarge(received); });
        }
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, promise, state, connectTimer, idleTimer] {
            connectTimer->stop();
            idleTimer->stop();
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (state->abortReason.isEmpty() && status.isValid() && status.toInt() > 0) {
                promise->addResult(HttpResponse{status.toInt(), reply->readAll(), reply->rawHeaderPairs()});
            } else {
                const QString why = !state->abortReason.isEmpty() ? state->abortReason : reply->errorString();
                promise->setException(std::make_exception_ptr(NetworkError(why)));
            }
            promise->finish();
            reply->deleteLater();
        });
        connectTimer->start(settings.connectTimeoutMs);
        return future;
    }

    HttpClientSettings m_settings;
    QNetworkAccessManager m_manager;
    QList<QPointer<QNetworkReply>> m_replies;
};

}  // namespace

HttpOverrides& HttpOverrides::current() {
    std::lock_guard lock(g_mutex);
    if (!g_overrides) g_overrides = std::make_shared<KestoHttpOverrides>();
    return *g_overrides;
}

void HttpOverrides::install(std::shared_ptr<HttpOverrides> overrides) {
    std::lock_guard lock(g_mutex);
    g_overrides = std::move(overrides);
}

std::unique_ptr<HttpClient> KestoHttpOverrides::createHttpClient() {
    return std::make_unique<KestoHttpClient>(m_settings);
}

void setupNetworkOverrides() { HttpOverrides::install(std::make_shared<KestoHttpOverrides>()); }

bool isAllowedServerUrl(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    if (scheme != QLatin1String("http")) return false;
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost")) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

}  // namespace kesto
