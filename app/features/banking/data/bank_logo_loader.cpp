/*
 * Fetches logo images and remembers one entry for each address string. request() checks the
 * address and launches start(), which follows redirects by calling itself and ends in either
 * complete() or fail(). Those two store the final state before they emit finished, so a slot can
 * call state() or image() straight away. Later requests for the same address are answered from
 * m_entries without touching the network.
 */
#include "features/banking/data/bank_logo_loader.h"

#include "core/network/kesto_http_overrides.h"
#include "core/state/when_finished.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QHostAddress>
#include <QImageReader>
#include <QPointer>
#include <memory>

namespace kesto {

namespace {

bool allowLoopbackHttp = false;

bool isLoopbackHost(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

}  // namespace

bool BankLogoLoader::isAllowedAddress(const QUrl& url) {
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    return scheme == QLatin1String("http") && allowLoopbackHttp && isLoopbackHost(url.host());
}

void BankLogoLoader::setLoopbackHttpAllowed(bool allowed) { allowLoopbackHttp = allowed; }
bool BankLogoLoader::loopbackHttpAllowed() { return allowLoopbackHttp; }

BankLogoLoader& BankLogoLoader::shared() {
    // The application object owns the loader and deletes it with its other children. The QPointer
    // then turns null, so a later application object gets a new loader instead of a dangling one.
    static QPointer<BankLogoLoader> loader;
    if (!loader) loader = new BankLogoLoader(QCoreApplication::instance());
    return *loader;
}

BankLogoLoader::BankLogoLoader(QObject* parent) : QObject(parent) {}

BankLogoLoader::~BankLogoLoader() = default;

BankLogoLoader::State BankLogoLoader::state(const QString& address) const {
    const auto it = m_entries.constFind(address);
    return it == m_entries.cend() ? State::Unknown : it->state;
}

QImage BankLogoLoader::image(const QString& address) const {
    const auto it = m_entries.constFind(address);
    return it != m_entries.cend() && it->state == State::Ready ? it->image : QImage();
}

BankLogoLoader::State BankLogoLoader::request(const QString& address) {
    const auto it = m_entries.constFind(address);
    // The key is the address exactly as passed, while the URL is built from the trimmed text, so
    // the same address with a trailing space has its own entry.
    if (it != m_entries.cend()) return it->state;
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!isAllowedAddress(url)) {
        m_entries.insert(address, {State::Failed, {}});
        return State::Failed;
    }
    // Recorded before the load starts, so a second request for the address meanwhile sees Loading
    // and starts nothing.
    m_entries.insert(address, {State::Loading, {}});
    start(address, url, 0);
    return State::Loading;
}

void BankLogoLoader::start(const QString& address, const QUrl& url, int hops) {
    // The client lives until its answer has been handled.
    std::shared_ptr<HttpClient> client = HttpOverrides::current().createHttpClient();
    whenFinished(client->get(url, {}, maxBytes), this, [this, client, address, url, hops](QFuture<HttpResponse> done) {
        // This may run inside the client's own reply signal: let the client go only later.
        QMetaObject::invokeMethod(this, [client] {}, Qt::QueuedConnection);
        HttpResponse response;
        try {
            response = resultOf(done);
        } catch (const std::exception& e) {
            fail(address, url, QString::fromUtf8(e.what()));
            return;
        }
        if (response.status >= 300 && response.status < 400) {
            // Every hop is checked by the address rule, so a redirect cannot lead off https.
            QByteArray location;
            for (const auto& [name, value] : response.headers)
                if (name.compare("location", Qt::CaseInsensitive) == 0) location = value;
            // A relative location is resolved against the URL of this hop, not against the first
            // address.
            const QUrl target = url.resolved(QUrl(QString::fromUtf8(location)));
            // An empty location would resolve to the same URL again, hence its own test. hops
            // counts the redirects already followed: 0, 1 and 2 may go on, and a fourth redirect
            // arrives with 3 and is refused.
            if (location.isEmpty() || hops >= maxRedirects || !isAllowedAddress(target)) {
                fail(address, url, QStringLiteral("redirect refused"));
                return;
            }
            start(address, target, hops + 1);
            return;
        }
        if (response.status < 200 || response.status > 299) {
            fail(address, url, QStringLiteral("status ") + QString::number(response.status));
            return;
        }
        complete(address, response.body);
    });
}

void BankLogoLoader::complete(const QString& address, const QByteArray& body) {
    const QUrl url(address);
    // The client was given the same limit; this check holds whatever it delivered.
    if (body.size() > maxBytes) {
        fail(address, url, QStringLiteral("too large"));
        return;
    }
    // QBuffer needs a non-const array that outlives it, so a local copy is declared before the
    // buffer.
    QByteArray bytes = body;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Refuse huge pictures before they are decoded (a small file can unpack to gigabytes).
    const QSize size = reader.size();
    // Some formats cannot tell their size up front. An invalid size passes here and the check
    // after decoding catches it.
    if (size.isValid() && (size.width() > maxSide || size.height() > maxSide)) {
        fail(address, url, QStringLiteral("picture too large"));
        return;
    }
    QImage image = reader.read();
    if (image.isNull() || image.width() > maxSide || image.height() > maxSide) {
        fail(address, url, QStringLiteral("not a picture"));
        return;
    }
    // Scaling keeps the proportions: 512 by 256 becomes 128 by 64.
    if (image.width() > keptSide || image.height() > keptSide)
        image = image.scaled(keptSide, keptSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_entries.insert(address, {State::Ready, image});
    emit finished(address, true);
}

void BankLogoLoader::fail(const QString& address, const QUrl& url, const QString& reason) {
    qDebug().noquote() << "[BankLogoLoader] logo not loaded:" << url.host() << reason;
    m_entries.insert(address, {State::Failed, {}});
    emit finished(address, false);
}

}  // namespace kesto
