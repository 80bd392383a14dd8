/*
 * Runs the openssl command line to fill a directory with keys and certificates, then loads them
 * into Qt TLS configurations. The CA pair has to exist before the two host certificates, because
 * signing reads ca.pem and ca.key from that directory. A failure at any stage makes create()
 * return nullopt, but files already written stay there.
 */
#include "test_certificates.h"

#include <QFile>
#include <QProcess>
#include <QSslKey>

namespace kesto::testing {
namespace {

// Relative file names in args resolve against dir. A program that cannot start, a run over 30
// seconds, a crash and a non-zero exit code all give false.
bool openssl(const QStringList& args, const QString& dir) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(30000)) return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// An unreadable file gives an empty array, which later shows up as an empty certificate list or a
// null key.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool write(const QString& path, const QByteArray& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// The key type has to match the QSsl::Ec used in serverConfig(), and -nodes leaves the key
// unencrypted so it loads without a passphrase.
const QStringList kEcKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};

// A key and a certificate for `san`, signed by the test CA.
bool signedPair(const QString& dir, const QString& name, const QString& cn, const QString& san) {
    if (!openssl(QStringList{"req"} + kEcKey + QStringList{"-keyout", name + ".key", "-out", name + ".csr", "-subj", "/CN=" + cn}, dir))
        return false;
    // The request carries only the CN; the subject alternative name and usages reach the
    // certificate through this file, passed as -extfile.
    if (!write(dir + '/' + name + ".ext", "subjectAltName=" + san.toUtf8() +
                                              "\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature\n"
                                              "extendedKeyUsage=serverAuth\n"))
        return false;
    return openssl({"x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                    name + ".pem", "-days", "2", "-extfile", name + ".ext"},
                   dir);
}

std::optional<QSslConfiguration> serverConfig(const QString& dir, const QString& name) {
    const QList<QSslCertificate> chain = QSslCertificate::fromData(read(dir + '/' + name + ".pem"));
    // QSslKey needs the algorithm up front; a key of another type would load as null.
    const QSslKey key(read(dir + '/' + name + ".key"), QSsl::Ec);
    if (chain.isEmpty() || key.isNull()) return std::nullopt;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(chain.first());
    config.setPrivateKey(key);
    config.setPeerVerifyMode(QSslSocket::VerifyNone);  // clients present no certificate
    return config;
}

}  // namespace

std::optional<TestCertificates> TestCertificates::create(const QString& dir) {
    if (!openssl(QStringList{"req", "-x509"} + kEcKey +
                     QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Kesto Test CA",
                                 "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                                 "keyUsage=critical,keyCertSign,cRLSign"},
                 dir))
        return std::nullopt;
    if (!signedPair(dir, "loopback", "127.0.0.1", "IP:127.0.0.1")) return std::nullopt;
    if (!signedPair(dir, "other", "other.example", "DNS:other.example")) return std::nullopt;
    // Same address as the loopback certificate, so a client that rejects this one does so over the
    // missing issuer, not the host name.
    if (!openssl(QStringList{"req", "-x509"} + kEcKey +
                     QStringList{"-keyout", "self.key", "-out", "self.pem", "-days", "2", "-subj", "/CN=127.0.0.1",
                                 "-addext", "subjectAltName=IP:127.0.0.1"},
                 dir))
        return std::nullopt;

    TestCertificates out;
    const QList<QSslCertificate> ca = QSslCertificate::fromData(read(dir + "/ca.pem"));
    if (ca.isEmpty()) return std::nullopt;
    out.authority = ca.first();
    auto loopback = serverConfig(dir, "loopback");
    auto other = serverConfig(dir, "other");
    auto self = serverConfig(dir, "self");
    if (!loopback || !other || !self) return std::nullopt;
    out.loopback = *loopback;
    out.otherHost = *other;
    out.selfSigned = *self;
    return out;
}

void trustAuthority(const QSslCertificate& authority) {
    // Changes a copy and installs it as the default, so configurations taken from the default
    // earlier do not gain the authority.
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificate(authority);
    QSslConfiguration::setDefaultConfiguration(config);
}

}  // namespace kesto::testing
