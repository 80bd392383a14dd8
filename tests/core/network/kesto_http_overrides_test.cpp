#include "core/network/kesto_http_overrides.h"
#include "kesto_test.h"
#include "sync_server.h"
#include "test_certificates.h"
#include "unanswered_listener.h"
#include "wait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace kesto {
namespace {

using testing::await;
using testing::ScriptedReply;
using testing::SyncServer;

// The description a failed request carries, or "<answered N>".
QString outcome(QFuture<HttpResponse> future) {
    try {
        const HttpResponse r = await(future, 15000);
        return QStringLiteral("<answered %1>").arg(r.status);
    } catch (const NetworkError& e) {
        return e.description();
    }
}

class HttpOverridesTest : public testing::KestoTest {
protected:
    static void SetUpTestSuite() {
        s_dir = new QTemporaryDir;
        s_certificates = testing::TestCertificates::create(s_dir->path());
        if (s_certificates) testing::trustAuthority(s_certificates->authority);
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }

    QFuture<HttpResponse> post(const QString& url, HttpClientSettings settings = {2000, 2000}) {
        client = KestoHttpOverrides(settings).createHttpClient();
        return client->post(QUrl(url), {{"Content-Type", "application/json"}}, "{}");
    }

    std::unique_ptr<HttpClient> client;
    static inline QTemporaryDir* s_dir = nullptr;
    static inline std::optional<testing::TestCertificates> s_certificates;
};

TEST_F(HttpOverridesTest, OnlyHttpsOrLoopbackHttpIsAllowed) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://sync.kesto.app/api", true},  {"http://127.0.0.1:8080/api", true}, {"http://127.5.6.7/api", true},
        {"http://localhost:9/api", true},      {"http://[::1]:9/api", true},        {"http://sync.kesto.app/api", false},
        {"http://10.0.0.2/api", false},        {"ftp://127.0.0.1/api", false},      {"not a url", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isAllowedServerUrl(QUrl(c.url)), c.allowed) << c.url;

    // Refused before any connection is tried, so nothing could travel in the clear.
    EXPECT_EQ(outcome(post("http://sync.kesto.app/api/auth/login")),
              "The sync address must use https (plain http is allowed only to this computer).");
}

TEST_F(HttpOverridesTest, AnswersOfEveryStatusCarryTheirBody) {
    SyncServer server;
    ASSERT_TRUE(server.listen());
    server.script("/api/x", ScriptedReply{503, "<html>down</html>", "text/html"});
    server.script("/api/x", ScriptedReply{401, R"({"success":false})"});
    for (const auto& [status, body] : {std::pair{503, QByteArray("<html>down</html>")},
                                       std::pair{401, QByteArray(R"({"success":false})")}}) {
        client = KestoHttpOverrides().createHttpClient();
        const HttpResponse r = await(client->post(QUrl(server.baseUrl() + "/x"), {}, "{}"));
        EXPECT_EQ(r.status, status);
        EXPECT_EQ(r.body, body);
    }
}

TEST_F(HttpOverridesTest, AHostThatNeverAcceptsFailsAfterTheConnectTimeout) {
    testing::UnansweredListener listener;
    ASSERT_TRUE(listener.isValid());
    EXPECT_EQ(outcome(post(QString("http://127.0.0.1:%1/api/sync").arg(listener.port()), {300, 60000})),
              "Could not connect to the server within 300 ms.");
}

// Answers every request with the given head and then `body`, and keeps the connection open.
class RawServer {
public:
    RawServer(QByteArray head, QByteArray body) {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this, head, body] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, head, body] {
                socket->readAll();
                if (socket->property("answered").toBool()) return;
                socket->setProperty("answered", true);
                socket->write(head + "\r\n" + body);
            });
        });
        m_server.listen(QHostAddress::LocalHost);
    }
    QString url() const { return QString("http://127.0.0.1:%1/api/sync").arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
};

TEST_F(HttpOverridesTest, SilenceCountsOnceTheAnswerHasBegunAndTheDeadlineBoundsTheWaitBeforeIt) {
    SyncServer server;
    ASSERT_TRUE(server.listen());
    HttpClientSettings settings{5000, 300};
    // A server working out its answer for longer than the silence limit is waited for.
    settings.deadlineMs = 20000;
    server.script("/api/sync", ScriptedReply::late(200, "{}", 1000));
    EXPECT_EQ(outcome(post(server.baseUrl() + "/sync", settings)), "<answered 200>");
    // One that never begins its answer fails at the deadline.
    settings.deadlineMs = 1500;
    server.script("/api/sync", ScriptedReply::silence());
    EXPECT_EQ(outcome(post(server.baseUrl() + "/sync", settings)), "The server did not answer within 1500 ms.");
    // Once the answer has begun, silence is cut off by the inactivity limit.
    settings.deadlineMs = 20000;
    RawServer stalled("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n", "{\"succ");
    EXPECT_EQ(outcome(post(stalled.url(), settings)), "The server did not respond for 300 ms.");
}

TEST_F(HttpOverridesTest, AnAnswerOverTheCapIsRefusedWithoutReadingItAll) {
    EXPECT_EQ(HttpClientSettings{}.maxAnswerBytes, 512LL * 1024 * 1024);
    const QString refused = "The server's answer is larger than 512 MB, the most this app accepts.";
    // Announced as 10 GB and never sent: refused on the announcement, not after a timeout.
    RawServer announced("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 10000000000\r\n", "{\"success\":");
    EXPECT_EQ(outcome(post(announced.url(), {2000, 10000})), refused);

    // A real answer just over a smaller cap.
    SyncServer server;
    ASSERT_TRUE(server.listen());
    server.script("/api/sync", ScriptedReply{200, QByteArray(300 * 1024, ' ')});
    EXPECT_EQ(outcome(post(server.baseUrl() + "/sync", {2000, 10000, 64 * 1024})),
              "The server's answer is larger than 65536 bytes, the most this app accepts.");

    // Within the cap the answer arrives whole.
    server.script("/api/sync", ScriptedReply{200, QByteArray(60 * 1024, ' ')});
    client = KestoHttpOverrides({2000, 2000, 64 * 1024}).createHttpClient();
    EXPECT_EQ(await(client->post(QUrl(server.baseUrl() + "/sync"), {}, "{}")).body.size(), 60 * 1024);
}

// Answers one request with a chunked body (no Content-Length) of `total` bytes, written from its
// own thread with blocking sends, so it stops only when it is done or the client hangs up.
class ChunkedStreamServer {
public:
    explicit ChunkedStreamServer(qint64 total) : m_total(total) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_listener, 1) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~ChunkedStreamServer() {
        if (m_listener >= 0) ::shutdown(m_listener, SHUT_RDWR);  // wakes an accept still waiting
        if (m_thread.joinable()) m_thread.join();
        if (m_listener >= 0) ::close(m_listener);
    }
    bool isValid() const { return m_port != 0; }
    QString url() const { return QString("http://127.0.0.1:%1/api/sync").arg(m_port); }
    bool done() const { return m_done; }
    bool hungUp() const { return m_hungUp; }
    // Body bytes handed to the socket before the client hung up (or all of them).
    qint64 sent() const { return m_sent; }

private:
    void serve() {
        const int connection = ::accept(m_listener, nullptr, nullptr);
        if (connection < 0) {
            m_done = true;
            return;
        }
        // A small send buffer: what the kernel holds for a client that stopped reading stays small.
        const int bufferSize = 16 * 1024;
        ::setsockopt(connection, SOL_SOCKET, SO_SNDBUF, &bufferSize, sizeof(bufferSize));
        QByteArray request;
        char buffer[4096];
        while (!request.contains("\r\n\r\n")) {
            const ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
            if (n <= 0) break;
            request.append(buffer, n);
        }
        auto sendAll = [connection](const QByteArray& bytes) {
            for (qsizetype at = 0; at < bytes.size();) {
                const ssize_t n = ::send(connection, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
                if (n <= 0) return false;
                at += n;
            }
            return true;
        };
        bool open = sendAll("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
        const QByteArray chunk = QByteArray::number(qint64(kChunk), 16) + "\r\n" + QByteArray(kChunk, ' ') + "\r\n";
        while (open && m_sent < m_total) {
            open = sendAll(chunk);
            if (open) m_sent += kChunk;
        }
        if (open) open = sendAll("0\r\n\r\n");
        m_hungUp = !open;
        ::close(connection);
        m_done = true;
    }

    static constexpr int kChunk = 16 * 1024;
    const qint64 m_total;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<qint64> m_sent = 0;
    std::atomic<bool> m_done = false;
    std::atomic<bool> m_hungUp = false;
    std::thread m_thread;
};

TEST_F(HttpOverridesTest, AChunkedAnswerOverTheCapIsRefusedWhileItIsStillArriving) {
    // No length announced: only the bytes passing the cap can stop it.
    const qint64 total = qint64(1024) * 1024 * 1024;
    ChunkedStreamServer server(total);
    ASSERT_TRUE(server.isValid());
    EXPECT_EQ(outcome(post(server.url(), {2000, 10000, 64 * 1024})),
              "The server's answer is larger than 65536 bytes, the most this app accepts.");
    client.reset();
    ASSERT_TRUE(testing::waitUntil([&] { return server.done(); }, 15000));
    // The client hung up before the end: it never read (or held) the rest.
    EXPECT_TRUE(server.hungUp());
    EXPECT_GT(server.sent(), 64 * 1024);
    EXPECT_LT(server.sent(), total);
}

// Answers with a head that announces `total` body bytes, then sends `bytesPerTick` of them every
// `tickMs`, until done or the client hangs up.
class TricklingServer {
public:
    TricklingServer(qint64 total, int bytesPerTick, int tickMs) {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this, total, bytesPerTick, tickMs] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            auto* timer = new QTimer(socket);
            auto sent = std::make_shared<qint64>(0);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, timer, total, tickMs] {
                socket->readAll();
                if (timer->isActive()) return;
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(total) +
                              "\r\n\r\n");
                timer->start(tickMs);
            });
            QObject::connect(timer, &QTimer::timeout, socket, [this, socket, timer, sent, total, bytesPerTick] {
                const qint64 n = std::min<qint64>(bytesPerTick, total - *sent);
                socket->write(QByteArray(n, ' '));
                *sent += n;
                m_sent = *sent;
                if (*sent == total) timer->stop();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, timer] {
                timer->stop();
                m_hungUp = true;
            });
        });
        m_server.listen(QHostAddress::LocalHost);
    }
    QString url() const { return QString("http://127.0.0.1:%1/api/sync").arg(m_server.serverPort()); }
    qint64 sent() const { return m_sent; }
    bool hungUp() const { return m_hungUp; }

private:
    QTcpServer m_server;
    qint64 m_sent = 0;
    bool m_hungUp = false;
};

TEST_F(HttpOverridesTest, ARequestEndsByItsDeadlineHoweverTheServerTrickles) {
    EXPECT_EQ(HttpClientSettings{}.deadlineMs, 300000);
    // One byte every 100 ms never leaves the silence timer (1 s) a chance to fire.
    TricklingServer trickle(1000000, 1, 100);
    HttpClientSettings settings{2000, 1000};
    settings.deadlineMs = 1500;
    QElapsedTimer took;
    took.start();
    // (The few bytes that came earn a millisecond or so.)
    const QString ended = outcome(post(trickle.url(), settings));
    EXPECT_TRUE(ended.startsWith("The server did not finish answering within 15")) << ended.toStdString();
    EXPECT_LT(took.elapsed(), 5000);
    EXPECT_TRUE(testing::waitUntil([&] { return trickle.hungUp(); }, 5000));

    // Bytes moved earn time: 256 KB at 128 KB/s take two seconds, past the fixed second, within
    // the 16 seconds those bytes earn at 16 KB/s.
    TricklingServer steady(256 * 1024, 16 * 1024, 125);
    settings.deadlineMs = 1000;
    client = KestoHttpOverrides(settings).createHttpClient();
    EXPECT_EQ(await(client->post(QUrl(steady.url()), {}, "{}"), 15000).body.size(), 256 * 1024);
}

TEST_F(HttpOverridesTest, ARequestEndsAtTheAbsoluteCapWhateverItsBytesEarned) {
    EXPECT_EQ(HttpClientSettings{}.absoluteCapMs, 30 * 60 * 1000);
    // 4 KB every 50 ms earns far more than it takes at one second per byte; only the cap ends it.
    TricklingServer steady(qint64(64) * 1024 * 1024, 4096, 50);
    HttpClientSettings settings{2000, 1000};
    settings.deadlineMs = 1000;
    settings.deadlineBytesPerSecond = 1;
    settings.absoluteCapMs = 1500;
    EXPECT_EQ(outcome(post(steady.url(), settings)), "The server did not finish answering within 1500 ms.");
    EXPECT_TRUE(testing::waitUntil([&] { return steady.hungUp(); }, 5000));
}

TEST_F(HttpOverridesTest, AbortEndsTheRequestsInFlightAtOnce) {
    SyncServer server;
    ASSERT_TRUE(server.listen());
    server.script("/api/sync", ScriptedReply::silence());
    QFuture<HttpResponse> silent = post(server.baseUrl() + "/sync", {2000, 60000});
    ASSERT_TRUE(testing::waitUntil([&] { return !server.requests.isEmpty(); }, 5000));
    client->abort();
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(outcome(silent), "The request was stopped.");
    EXPECT_LT(took.elapsed(), 2000);
    // The client serves the next request as usual.
    server.script("/api/sync", ScriptedReply{200, "{}"});
    EXPECT_EQ(outcome(client->post(QUrl(server.baseUrl() + "/sync"), {}, "{}")), "<answered 200>");
}

TEST_F(HttpOverridesTest, ABodyIsSentFromAFileAndAHeadGetsNoBody) {
    SyncServer server;
    ASSERT_TRUE(server.listen());
    QTemporaryDir dir;
    auto file = std::make_shared<QFile>(dir.filePath("body.json"));
    ASSERT_TRUE(file->open(QIODevice::ReadWrite));
    const QByteArray body = "{\"rows\":[" + QByteArray(200 * 1024, '1').replace("11", "1,") + "1]}";
    file->write(body);
    file->seek(0);
    server.script("/api/sync", ScriptedReply{200, "{}"});
    client = KestoHttpOverrides().createHttpClient();
    EXPECT_EQ(await(client->post(QUrl(server.baseUrl() + "/sync"), {{"Content-Type", "application/json"}}, file)).status, 200);
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests.first().body, body);

    server.scriptProbe(ScriptedReply{503, "<html>down</html>", "text/html"});
    const HttpResponse head = await(client->head(QUrl(server.baseUrl() + "/sync"), {}));
    EXPECT_EQ(head.status, 503);
    EXPECT_TRUE(head.body.isEmpty());
    EXPECT_EQ(server.probes.size(), 1);
}

TEST_F(HttpOverridesTest, CertificatesAreValidatedWithTheirHostName) {
    if (!s_certificates) GTEST_SKIP() << "openssl could not make test certificates";
    const struct {
        const char* name;
        QSslConfiguration config;
        bool succeeds;
    } cases[] = {
        {"trusted, for 127.0.0.1", s_certificates->loopback, true},
        {"trusted, for another host", s_certificates->otherHost, false},
        {"self-signed", s_certificates->selfSigned, false},
    };
    for (const auto& c : cases) {
        SyncServer server;
        ASSERT_TRUE(server.listen(0, c.config));
        const QString result = outcome(post(server.baseUrl() + "/auth/login"));
        if (c.succeeds)
            EXPECT_EQ(result, "<answered 401>") << c.name;  // reached the server: no such account
        else
            EXPECT_NE(result.left(10), "<answered ") << c.name << ": " << result.toStdString();
    }
}

}  // namespace
}  // namespace kesto
