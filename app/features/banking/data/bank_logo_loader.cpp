#include "features/banking/data/bank_logo_loader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QHostAddress>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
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
    static QPointer<BankLogoLoader> loader;
    if (!loader) loader = new BankLogoLoader(QCoreApplication::instance());
    return *loader;
}

BankLogoLoader::BankLogoLoader(QObject* parent) : QObject(parent), m_network(new QNetworkAccessManager(this)) {}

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
    if (it != m_entries.cend()) return it->state;
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!isAllowedAddress(url)) {
        m_entries.insert(address, {State::Failed, {}});
        return State::Failed;
    }
    m_entries.insert(address, {State::Loading, {}});
    start(address, url);
    return State::Loading;
}

void BankLogoLoader::start(const QString& address, const QUrl& url) {
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    // Every hop is checked by the address rule, so a redirect cannot lead off https.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    QNetworkReply* reply = m_network->get(request);
    auto body = std::make_shared<QByteArray>();
    connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
        if (isAllowedAddress(reply->url().resolved(target)))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes) reply->abort();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, body] {
        body->append(reply->readAll());
        if (body->size() > maxBytes) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, address, body] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError || body->size() > maxBytes) {
            fail(reply, address);
            return;
        }
        body->append(reply->readAll());
        complete(reply, address, *body);
    });
}

void BankLogoLoader::complete(QNetworkReply* reply, const QString& address, const QByteArray& body) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299 || body.size() > maxBytes) {
        fail(reply, address);
        return;
    }
    QByteArray bytes = body;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Refuse huge pictures before they are decoded (a small file can unpack to gigabytes).
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > maxSide || size.height() > maxSide)) {
        fail(reply, address);
        return;
    }
    QImage image = reader.read();
    if (image.isNull() || image.width() > maxSide || image.height() > maxSide) {
        fail(reply, address);
        return;
    }
    if (image.width() > keptSide || image.height() > keptSide)
        image = image.scaled(keptSide, keptSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_entries.insert(address, {State::Ready, image});
    emit finished(address, true);
}

void BankLogoLoader::fail(QNetworkReply* reply, const QString& address) {
    qDebug().noquote() << "[BankLogoLoader] logo not loaded:" << reply->url().host() << reply->errorString();
    m_entries.insert(address, {State::Failed, {}});
    emit finished(address, false);
}

}  // namespace kesto
