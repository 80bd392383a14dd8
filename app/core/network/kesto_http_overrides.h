// How every HTTP client of the process is made. Start-up installs KestoHttpOverrides once
// (setupNetworkOverrides); each request asks the installed factory for a fresh client.
//
// Qt has no connect timeout, so the client runs its own timer from the start of a request
// until the request has been sent (TCP connect and TLS handshake included) and aborts on
// expiry. The server may then take its time to begin the answer (a large sync is worked out
// before its first byte), within the request's deadline; once the answer has begun, silence
// is aborted after the inactivity timeout. The deadline grows with the bytes moved, up to an
// absolute cap, so a server that trickles its answer cannot keep a sync alive for ever. Certificates get Qt's normal validation (system
// roots, host name); SSL errors are never ignored. Plain http is refused unless the host is
// loopback.
#pragma once

#include <QByteArray>
#include <QFuture>
#include <QIODevice>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <memory>
#include <stdexcept>

namespace kesto {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct HttpResponse {
    int status = 0;
    QByteArray body;
    HttpHeaders headers = {};  // of the answer, as received
};

// No answer was read: refused, unreachable, timed out, TLS failed, insecure address.
class NetworkError : public std::runtime_error {
public:
    explicit NetworkError(const QString& description)
        : std::runtime_error(description.toStdString()), m_description(description) {}
    const QString& description() const { return m_description; }

private:
    QString m_description;
};

struct HttpClientSettings {
    int connectTimeoutMs = 20000;
    int inactivityTimeoutMs = 120000;
    // The largest answer body a POST accepts: a whole shop's full pull fits many times over,
    // and a broken or hostile server cannot fill the memory. A larger answer is refused as
    // soon as its length is announced or its bytes pass the limit.
    qint64 maxAnswerBytes = qint64(512) * 1024 * 1024;
    // The whole request (connecting, sending, waiting and receiving) must end within
    // deadlineMs, plus one second for every deadlineBytesPerSecond bytes it has moved either
    // way: a large push or pull on a slow line gets the time it needs, a trickle does not.
    int deadlineMs = 300000;
    qint64 deadlineBytesPerSecond = 16 * 1024;
    // Whatever the server sends, no request runs longer than this.
    int absoluteCapMs = 30 * 60 * 1000;
};

// One client per request. The future carries the status and body of any HTTP answer (also
// 4xx and 5xx), or a NetworkError when no answer came.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual QFuture<HttpResponse> post(const QUrl& url, const HttpHeaders& headers, const QByteArray& body) = 0;
    // The body read from `body` as it is sent (a file, say, so that a large one is never held
    // in memory); the device must be open, readable, not sequential, and positioned at its start.
    virtual QFuture<HttpResponse> post(const QUrl& url, const HttpHeaders& headers, std::shared_ptr<QIODevice> body) = 0;
    // A HEAD request: the status and headers of the answer, without a body.
    virtual QFuture<HttpResponse> head(const QUrl& url, const HttpHeaders& headers) = 0;
    // Redirects are not followed (the caller sees the 3xx and its Location). A body that
    // would pass maxBytes (when not negative) aborts the request with a NetworkError.
    virtual QFuture<HttpResponse> get(const QUrl& url, const HttpHeaders& headers, qint64 maxBytes = -1) = 0;
    // Ends every request of this client still running: each fails with a NetworkError that
    // says it was stopped. Requests made afterwards run as usual.
    virtual void abort() = 0;
};

// The description of a request that abort() ended.
inline const char* const stoppedRequestText = "The request was stopped.";

// The process-wide factory hook.
class HttpOverrides {
public:
    virtual ~HttpOverrides() = default;
    virtual std::unique_ptr<HttpClient> createHttpClient() = 0;

    // The installed factory; KestoHttpOverrides with default settings when none was installed.
    static HttpOverrides& current();
    static void install(std::shared_ptr<HttpOverrides> overrides);
};

class KestoHttpOverrides : public HttpOverrides {
public:
    explicit KestoHttpOverrides(HttpClientSettings settings = {}) : m_settings(settings) {}
    std::unique_ptr<HttpClient> createHttpClient() override;
    const HttpClientSettings& settings() const { return m_settings; }

private:
    HttpClientSettings m_settings;
};

// Installs a new KestoHttpOverrides with the default settings, replacing any factory before it.
void setupNetworkOverrides();

// https, or http to a loopback host only.
bool isAllowedServerUrl(const QUrl& url);

}  // namespace kesto
