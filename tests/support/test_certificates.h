// Throwaway certificates made with openssl at test time: a test CA, a server certificate
// for 127.0.0.1 signed by it, one for another host signed by it, and a self-signed one.
#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <optional>

namespace kesto::testing {

struct TestCertificates {
    QSslCertificate authority;
    QSslConfiguration loopback;   // CN/SAN 127.0.0.1, signed by the authority
    QSslConfiguration otherHost;  // SAN DNS:other.example, signed by the authority
    QSslConfiguration selfSigned; // SAN 127.0.0.1, signed by nobody

    // Writes into dir; nullopt when openssl is missing or fails.
    static std::optional<TestCertificates> create(const QString& dir);
};

// Makes the process trust the authority (as a system root would be), for the rest of the run.
void trustAuthority(const QSslCertificate& authority);

}  // namespace kesto::testing
