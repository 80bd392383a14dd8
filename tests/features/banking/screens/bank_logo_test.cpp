/*
 * Runs the bank logo loader and the view that paints its result against a small HTTP server on
 * this machine. SetUp lets the loader accept plain loopback addresses, empties its shared memory
 * and prepares the server's replies; show() then gives a view an address and waits for the loader
 * to leave the loading state. The tests compare the loader's state, the painted pixels and the
 * server's request counts, which tell a fetched logo from a remembered or refused one. The loader
 * is shared by the whole process, so TearDown takes the loopback permission back.
 */
#include "features/banking/data/bank_logo_loader.h"
#include "features/banking/widgets/bank_logo_view.h"

#include "kesto_test.h"
#include "logo_server.h"
#include "wait.h"

#include <QBuffer>

namespace kesto {
namespace {

using testing::LogoServer;
using testing::waitUntil;

class BankLogoTest : public testing::KestoTest {
protected:
    void SetUp() override {
        KestoTest::SetUp();
        BankLogoLoader::setLoopbackHttpAllowed(true);
        BankLogoLoader::shared().clear();
        server.replies["/logo.png"] = {200, "Content-Type: image/png\r\n", LogoServer::png({64, 64}, QColor(220, 20, 60))};
        server.replies["/hop"] = {302, "Location: /logo.png\r\n", {}};
    }
    void TearDown() override {
        BankLogoLoader::setLoopbackHttpAllowed(false);
        KestoTest::TearDown();
    }
    // The logo view after its load has settled, shown so it paints.
    std::unique_ptr<BankLogoView> show(const QString& address) {
        auto view = std::make_unique<BankLogoView>(50, 26);
        view->setLogoUrl(address);
        view->show();
        // A load that hangs ends this wait at its time limit and the view is returned all the
        // same; the caller's check of the state then reports it.
        waitUntil([&] { return BankLogoLoader::shared().state(address) != BankLogoLoader::State::Loading; });
        return view;
    }
    static QColor centre(QWidget& w) { return w.grab().toImage().pixelColor(w.width() / 2, w.height() / 2); }

    LogoServer server;
};

TEST_F(BankLogoTest, ALogoFromTheLoopbackServerIsShownInTheCircle) {
    for (const QString& path : {QStringLiteral("/logo.png"), QStringLiteral("/hop")}) {
        SCOPED_TRACE(path.toStdString());
        auto view = show(server.url(path));
        EXPECT_EQ(BankLogoLoader::shared().state(server.url(path)), BankLogoLoader::State::Ready);
        EXPECT_TRUE(view->showsLogo());
        EXPECT_EQ(centre(*view), QColor(220, 20, 60));
    }
    // Asked for again, it comes from memory.
    const int before = server.totalRequests();
    auto again = show(server.url("/logo.png"));
    EXPECT_TRUE(again->showsLogo());
    EXPECT_EQ(server.totalRequests(), before);
}

TEST_F(BankLogoTest, AnyFailureShowsTheBankIcon) {
    // A valid picture with filler behind it: the total passes maxBytes by the size of the picture
    // itself, so the size and not the content has to turn it down.
    QByteArray padded = LogoServer::png({8, 8}, Qt::red);
    padded.append(QByteArray(BankLogoLoader::maxBytes, 'x'));
    // Four million pixels of one value compress to very little, so the byte limit does not catch
    // this picture; the refusal has to come from its decoded size.
    QImage huge(2000, 2000, QImage::Format_Mono);
    huge.fill(1);
    QByteArray bomb;
    QBuffer buffer(&bomb);
    buffer.open(QIODevice::WriteOnly);
    huge.save(&buffer, "PNG");
    ASSERT_LT(bomb.size(), BankLogoLoader::maxBytes);  // small on the wire, large once decoded
    server.replies["/text"] = {200, "Content-Type: image/png\r\n", "this is not a picture"};
    server.replies["/declared-big"] = {200, "Content-Type: image/png\r\n", padded, true};
    server.replies["/streamed-big"] = {200, "Content-Type: image/png\r\n", padded, false};
    server.replies["/bomb"] = {200, "Content-Type: image/png\r\n", bomb};
    server.replies["/to-file"] = {302, "Location: file:///etc/hostname\r\n", {}};
    // The body is a good picture, so the status 500 alone has to cause the failure.
    server.replies["/broken"] = {500, {}, LogoServer::png({8, 8}, Qt::red)};

    const QString cases[] = {"/missing.png", "/text", "/declared-big", "/streamed-big", "/bomb", "/to-file", "/broken"};
    const QColor logoRed(220, 20, 60);
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        auto view = show(server.url(path));
        EXPECT_EQ(BankLogoLoader::shared().state(server.url(path)), BankLogoLoader::State::Failed);
        EXPECT_FALSE(view->showsLogo());
        EXPECT_EQ(server.requests.value(path.toUtf8()), 1);  // tried once, never again
        // The pictures inside the padded and the broken bodies are pure red; a red centre would
        // mean that one was drawn after all.
        EXPECT_NE(centre(*view), QColor(Qt::red));
    }
    // The icon: the bank's blue line drawing on a pale circle, not an empty one.
    auto view = show(server.url("/missing.png"));
    bool blue = false;
    const QImage painted = view->grab().toImage();
    // A pale background has a high red value as well, so a strong blue with little red is found in
    // the line drawing and not in the circle behind it.
    for (int y = 0; y < painted.height() && !blue; ++y)
        for (int x = 0; x < painted.width() && !blue; ++x) blue = painted.pixelColor(x, y).blue() > 150 && painted.pixelColor(x, y).red() < 120;
    EXPECT_TRUE(blue);
    EXPECT_NE(centre(*view), logoRed);
}

TEST_F(BankLogoTest, OnlyHttpsOrAllowedLoopbackHttpIsEverFetched) {
    struct Case {
        QString address;
        bool allowed;
    };
    const Case cases[] = {
        {"https://bank.example/logo.png", true},
        {"HTTPS://bank.example/favicon.ico", true},
        {"http://127.0.0.1:8080/logo.png", true},
        {"http://localhost/logo.png", true},
        {"http://[::1]/logo.png", true},
        {"http://bank.example/logo.png", false},
        {"http://10.0.0.1/logo.png", false},
        {"file:///etc/passwd", false},
        {"qrc:/l10n/en.json", false},
        {":/l10n/en.json", false},
        {"data:image/png;base64,iVBORw0KGgo=", false},
        {"ftp://bank.example/logo.png", false},
        {"/logo.png", false},
        {"https:///logo.png", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(BankLogoLoader::isAllowedAddress(QUrl(c.address)), c.allowed) << c.address.toStdString();

    // With the permission withdrawn, the test server's own address becomes one of the refused
    // ones, and the zero request count at the end proves that nothing reached it.
    BankLogoLoader::setLoopbackHttpAllowed(false);
    EXPECT_FALSE(BankLogoLoader::isAllowedAddress(QUrl("http://127.0.0.1/logo.png")));
    // Refused addresses fail at once, with no request made.
    for (const QString& address : {server.url("/logo.png"), QStringLiteral("file:///etc/hostname"), QStringLiteral("qrc:/x.png")}) {
        auto view = show(address);
        EXPECT_EQ(BankLogoLoader::shared().state(address), BankLogoLoader::State::Failed) << address.toStdString();
        EXPECT_FALSE(view->showsLogo());
    }
    EXPECT_EQ(server.totalRequests(), 0);
}

}  // namespace
}  // namespace kesto
