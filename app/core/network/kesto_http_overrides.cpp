/*
 * Sends HTTP requests through Qt's network manager and hands each outcome back as a future, either
 * an answer with its status or a NetworkError. The get, head and post methods all funnel into
 * send(), which refuses disallowed addresses, starts the reply and attaches three timers and a
 * size limit to it. Those watchers never settle the future themselves: they record a reason in a
 * state shared by the request's handlers and abort the reply, and the finished handler turns that
 * into the result. The installed factory behind HttpOverrides is process-wide and guarded by a
 * mutex.
 */
#include "core/network/kesto_http_overrides.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QElapsedTimer>
#include <QPointer>
#include <QPromise>
#include <QTimer>
#include <climits>
#include <utility>
#include <mutex>

namespace kesto {
namespace {

// Guards g_overrides, so that one thread can install a factory while another looks it up.
std::mutex g_mutex;
std::shared_ptr<HttpOverrides> g_overrides;

// Wording for the timeout messages: 20000 gives "20 seconds", while 1500 is not a whole second and
// gives "1500 ms".
QString seconds(int ms) {
    if (ms % 1000 == 0) return QString::number(ms / 1000) + QStringLiteral(" seconds");
    return QString::number(ms) + QStringLiteral(" ms");
}

// Only exact multiples are shown in MB: 536870912 gives "512 MB", 1500000 stays "1500000 bytes",
// and 0 gives "0 bytes".
QString sizeText(qint64 bytes) {
    constexpr qint64 mb = 1024 * 1024;
    if (bytes >= mb && bytes % mb == 0) return QString::number(bytes / mb) + QStringLiteral(" MB");
    return QString::number(bytes) + QStringLiteral(" bytes");
}

// What a request sends: nothing (GET, HEAD), bytes, or a device read as it is sent.
struct Outgoing {
    // send() picks the manager call from the verb. Anything other than HEAD or GET is posted, and
    // then a device that is not null takes precedence over the bytes.
    QByteArray verb;
    QByteArray bytes;
    std::shared_ptr<QIODevice> device;
};

class KestoHttpClient : public HttpClient {
public:
    explicit KestoHttpClient(HttpClientSettings settings) : m_settings(settings), m_manager(new QNetworkAccessManager) {}
    // A client may go while one of its replies is still emitting (a continuation of the request's
    // future drops the last reference): the manager, which owns the replies, goes once that is over.
    ~KestoHttpClient() override {
        // Must come first, so that futures still waiting are completed while the manager and its
        // replies exist.
        abort();
        // A parent must live in the same thread as its child, so the deferred route needs an
        // application object in the manager's thread. Otherwise the manager is deleted at once.
        if (QCoreApplication* app = QCoreApplication::instance(); app && app->thread() == m_manager->thread()) {
            m_manager->setParent(app);  // gone with the application at the latest
            m_manager->deleteLater();
        } else {
            delete m_manager;
        }
    }

    QFuture<HttpResponse> post(const QUrl& url, const HttpHeaders& headers, const QByteArray& body) override {
        return send(url, headers, Outgoing{"POST", body, nullptr}, m_settings.maxAnswerBytes, syncRefusal());
    }

    QFuture<HttpResponse> post(const QUrl& url, const HttpHeaders& headers, std::shared_ptr<QIODevice> body) override {
        return send(url, headers, Outgoing{"POST", {}, std::move(body)}, m_settings.maxAnswerBytes, syncRefusal());
    }

    // The limit of 0 suits an answer without a body; send() leaves out the announced-length check
    // for HEAD.
    QFuture<HttpResponse> head(const QUrl& url, const HttpHeaders& headers) override {
        return send(url, headers, Outgoing{"HEAD", {}, nullptr}, 0, syncRefusal());
    }

    // Has its own refusal text because the address need not be the sync server's. A negative
    // maxBytes turns the size checks off.
    QFuture<HttpResponse> get(const QUrl& url, const HttpHeaders& headers, qint64 maxBytes) override {
        return send(url, headers, Outgoing{"GET", {}, nullptr}, maxBytes,
                    QStringLiteral("The address must use https (plain http is allowed only to this computer)."));
    }

    void abort() override {
        // Outstanding requests end (and their futures finish) before the manager goes.
        const auto replies = m_replies;
        // The loop runs over a copy and the member is emptied first, because finishing a future
        // can run a continuation that uses this client and changes the list.
        m_replies.clear();
        for (const QPointer<QNetworkReply>& reply : replies)
            if (reply && !reply->isFinished()) {
                // Set before abort(), which emits finished synchronously: the handler reads this
                // property to report stoppedRequestText instead of Qt's own error.
                reply->setProperty("kestoStopped", true);
                reply->abort();
            }
    }

private:
    static QString syncRefusal() {
        return QStringLiteral("The sync address must use https (plain http is allowed only to this computer).");
    }

    // Starts one request and returns at once; the rest happens in handlers on the reply's signals.
    // They share ownership of the promise and the state, so both outlive this call.
    QFuture<HttpResponse> send(const QUrl& url, const HttpHeaders& headers, const Outgoing& out, qint64 maxBytes,
                               const QString& refusal) {
        auto promise = std::make_shared<QPromise<HttpResponse>>();
        promise->start();
        QFuture<HttpResponse> future = promise->future();
        // A refused address never reaches the network: the caller gets a future that has already
        // finished with the exception.
        if (!isAllowedServerUrl(url)) {
            promise->setException(std::make_exception_ptr(NetworkError(refusal)));
            promise->finish();
            return future;
        }
        QNetworkRequest request(url);
        for (const auto& [name, value] : headers) request.setRawHeader(name, value);
        // Redirects would resend the credentials elsewhere; the server answers directly.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply* reply = nullptr;
        if (out.verb == "HEAD")
            reply = m_manager->head(request);
        else if (out.verb == "GET")
            reply = m_manager->get(request);
        else if (out.device)
            reply = m_manager->post(request, out.device.get());
        else
            reply = m_manager->post(request, out.bytes);
        // Replies delete themselves after finishing, which leaves null pointers here. Clearing
        // them on each send keeps the list from growing.
        m_replies.removeIf([](const QPointer<QNetworkReply>& r) { return !r; });
        m_replies.append(reply);

        // What the handlers of one request know about its progress. An empty abortReason means
        // that neither a timer nor the size limit has ended it.
        struct State {
            QString abortReason;
            bool connected = false;
            bool requestSent = false;
            bool answering = false;  // a byte of the answer has come
            bool finished = false;
            qint64 moved = 0;  // body bytes sent and received so far
        };
        auto state = std::make_shared<State>();
        // The timers are children of the reply, so they cannot outlive it and fire on a deleted
        // object.
        auto* connectTimer = new QTimer(reply);
        auto* idleTimer = new QTimer(reply);
        auto* deadline = new QTimer(reply);
        connectTimer->setSingleShot(true);
        idleTimer->setSingleShot(true);
        deadline->setSingleShot(true);
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        const HttpClientSettings settings = m_settings;
        // Total time allowed so far, recomputed as bytes move. With the defaults, 16 MiB earns
        // 1024000 ms on top of 300000, giving 1324000 ms; 32 MiB would give 2348000 and is held to
        // the cap of 1800000. The rate is raised to at least 1 to avoid dividing by zero.
        const auto allowedMs = [state, settings] {
            const qint64 perSecond = qMax<qint64>(1, settings.deadlineBytesPerSecond);
            const qint64 earned = qint64(settings.deadlineMs) + state->moved * 1000 / perSecond;
            return qMin<qint64>(earned, settings.absoluteCapMs);
        };
        QObject::connect(connectTimer, &QTimer::timeout, reply, [reply, state, settings] {
            // The reason has to be stored before abort(), since the finished handler runs inside
            // that call and reads it. The other timers and the size check keep the same order.
            state->abortReason = QStringLiteral("Could not connect to the server within ") + seconds(settings.connectTimeoutMs) + '.';
            reply->abort();
        });
        QObject::connect(idleTimer, &QTimer::timeout, reply, [reply, state, settings] {
            state->abortReason = QStringLiteral("The server did not respond for ") + seconds(settings.inactivityTimeoutMs) + '.';
            reply->abort();
        });
        QObject::connect(deadline, &QTimer::timeout, reply, [reply, state, started, allowedMs, deadline] {
            // Bytes that came since the timer was set may have earned more time.
            const qint64 left = allowedMs() - started->elapsed();
            // The timer is single-shot, so it is started again for just the time still left. If
            // 300 seconds have passed and the bytes earned 60 more, it runs for another 60.
            if (left > 0) {
                deadline->start(int(qMin<qint64>(left, INT_MAX)));
                return;
            }
            const QString within = seconds(int(qMin<qint64>(allowedMs(), INT_MAX))) + '.';
            state->abortReason = state->answering ? QStringLiteral("The server did not finish answering within ") + within
                                                  : QStringLiteral("The server did not answer within ") + within;
            reply->abort();
        });
        // Once bytes flow the connection stands; from then on only silence counts: while
        // sending, and once the answer has begun. Between the two the server works out its
        // answer, bounded by the deadline alone.
        auto progressed = [connectTimer, idleTimer, state, settings] {
            // The first sign of traffic ends the connect timeout. Plain http has no encrypted
            // signal, so there the request being sent, or bytes moving, does this.
            if (!state->connected) {
                state->connected = true;
                connectTimer->stop();
            }
            if (state->requestSent && !state->answering)
                idleTimer->stop();
            else
                idleTimer->start(settings.inactivityTimeoutMs);
        };
        auto answered = [progressed, state] {
            state->answering = true;
            progressed();
        };
        auto sent = [progressed, state] {
            state->requestSent = true;
            progressed();
        };
        // Qt reports running totals, not increments, so each direction keeps its latest figure and
        // moved is their sum: 3000 then 5000 sent, with 200 received, makes 5200.
        auto sentSoFar = std::make_shared<qint64>(0);
        auto receivedSoFar = std::make_shared<qint64>(0);
        QObject::connect(reply, &QNetworkReply::encrypted, reply, progressed);
        QObject::connect(reply, &QNetworkReply::requestSent, reply, sent);
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, answered);
        QObject::connect(reply, &QNetworkReply::readyRead, reply, answered);
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [progressed, state, sentSoFar, receivedSoFar](qint64 sent, qint64) {
            // A report of zero bytes is no progress and must not stop the connect timer. The
            // download handler likewise ignores zero, which would otherwise mark the answer as
            // begun.
            if (sent <= 0) return;
            *sentSoFar = sent;
            state->moved = *sentSoFar + *receivedSoFar;
            progressed();
        });
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [answered, state, sentSoFar, receivedSoFar](qint64 received, qint64) {
            if (received <= 0) return;
            *receivedSoFar = received;
            state->moved = *sentSoFar + *receivedSoFar;
            answered();
        });
        if (maxBytes >= 0) {
            auto tooLarge = [reply, state, maxBytes](qint64 size) {
                // The first reason wins, so a request that is already being aborted keeps its
                // message. A size equal to the limit is accepted.
                if (size <= maxBytes || !state->abortReason.isEmpty()) return;
                state->abortReason = QStringLiteral("The server's answer is larger than ") + sizeText(maxBytes) +
                                     QStringLiteral(", the most this app accepts.");
                reply->abort();
            };
            // The Content-Length of a HEAD answer describes the body a GET would bring, so
            // checking it against 0 would refuse valid answers.
            if (out.verb != "HEAD")
                QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLarge] {
                    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
                    if (length.isValid()) tooLarge(length.toLongLong());
                });
            // Catches answers that announce no length, by counting the bytes that really arrive.
            QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [tooLarge](qint64 received, qint64) { tooLarge(received); });
        }
        std::shared_ptr<QIODevice> device = out.device;  // read until the request ends
        // The one place where a started request settles its promise. Capturing the device keeps it
        // open to the reply for as long as this connection exists.
        QObject::connect(reply, &QNetworkReply::finished, reply,
                         [reply, promise, state, connectTimer, idleTimer, deadline, device] {
            // A promise may be finished only once, so a repeated signal is ignored.
            if (std::exchange(state->finished, true)) return;
            connectTimer->stop();
            idleTimer->stop();
            deadline->stop();
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            const bool stopped = reply->property("kestoStopped").toBool();
            // A status such as 404 or 500 is still an answer and becomes a result, even though Qt
            // counts it as an error.
            if (!stopped && state->abortReason.isEmpty() && status.isValid() && status.toInt() > 0) {
                promise->addResult(HttpResponse{status.toInt(), reply->readAll(), reply->rawHeaderPairs()});
            } else {
                // A stop by the client outranks a recorded reason, which outranks Qt's error text.
                const QString why = stopped ? QString::fromLatin1(stoppedRequestText)
                                    : !state->abortReason.isEmpty() ? state->abortReason
                                                                    : reply->errorString();
                promise->setException(std::make_exception_ptr(NetworkError(why)));
            }
            promise->finish();
            // Deferred because this code runs inside a signal of the reply itself.
            reply->deleteLater();
        });
        connectTimer->start(settings.connectTimeoutMs);
        // Nothing has moved yet, so this is deadlineMs or the cap if that is smaller. QTimer takes
        // an int, hence the INT_MAX bound.
        deadline->start(int(qMin<qint64>(allowedMs(), INT_MAX)));
        return future;
    }

    HttpClientSettings m_settings;
    QNetworkAccessManager* m_manager;
    QList<QPointer<QNetworkReply>> m_replies;
};

}  // namespace

HttpOverrides& HttpOverrides::current() {
    std::lock_guard lock(g_mutex);
    if (!g_overrides) g_overrides = std::make_shared<KestoHttpOverrides>();
    return *g_overrides;
}

// Installing null clears the factory, and the next current() then creates one with default
// settings.
void HttpOverrides::install(std::shared_ptr<HttpOverrides> overrides) {
    std::lock_guard lock(g_mutex);
    g_overrides = std::move(overrides);
}

std::unique_ptr<HttpClient> KestoHttpOverrides::createHttpClient() {
    return std::make_unique<KestoHttpClient>(m_settings);
}

void setupNetworkOverrides() { HttpOverrides::install(std::make_shared<KestoHttpOverrides>()); }

// Scheme and host are compared in lower case, and an address without a host is refused whatever
// its scheme.
bool isAllowedServerUrl(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    if (scheme != QLatin1String("http")) return false;
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost")) return true;
    // Parses numeric addresses without a DNS lookup, so a host name other than localhost gives a
    // null address and is refused over http.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

}  // namespace kesto
