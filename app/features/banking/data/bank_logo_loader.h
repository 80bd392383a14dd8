// Bank logos fetched over the network for the bank cards and the bank picker. The addresses
// come from data (the supported-banks list, rows pulled by sync), so they are treated as
// untrusted: only https is fetched (plain http only to a loopback host, and only when a test
// turns that on), every redirect is checked by the same rule, bodies are capped and must
// decode as a modest-sized image. Requests go through the process-wide HTTP client factory
// (its connect and inactivity timeouts apply). Anything else is a failure, and callers then show the bank
// icon. Results, failures included, are kept for the life of the process: nothing is retried.
#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

namespace kesto {

class BankLogoLoader : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 maxBytes = 256 * 1024;
    static constexpr int maxSide = 1024;      // of the image as stored in the file
    static constexpr int keptSide = 128;      // larger images are scaled down once loaded
    static constexpr int maxRedirects = 3;

    enum class State { Unknown, Loading, Ready, Failed };

    // The loader the screens share (owned by the application object).
    static BankLogoLoader& shared();

    // https with a host; http only to a loopback host while loopback http is allowed.
    static bool isAllowedAddress(const QUrl& url);
    static void setLoopbackHttpAllowed(bool allowed);
    static bool loopbackHttpAllowed();

    explicit BankLogoLoader(QObject* parent = nullptr);
    ~BankLogoLoader() override;

    // Starts a load the first time an address is asked for; a refused address fails at once
    // (without a signal). Returns the state after the call.
    State request(const QString& address);
    State state(const QString& address) const;
    // The decoded logo; a null image unless the state is Ready.
    QImage image(const QString& address) const;
    // Forgets every result (loads still running finish unseen by later requests' state).
    void clear() { m_entries.clear(); }

signals:
    // After every load that was started, successful or not.
    void finished(const QString& address, bool ok);

private:
    struct Entry {
        State state = State::Unknown;
        QImage image;
    };
    void start(const QString& address, const QUrl& url, int hops);
    void complete(const QString& address, const QByteArray& body);
    void fail(const QString& address, const QUrl& url, const QString& reason);

    QHash<QString, Entry> m_entries;
};

}  // namespace kesto
