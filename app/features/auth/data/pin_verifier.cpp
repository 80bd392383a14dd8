/*
 * Turns a PIN into a salted text that can be stored, and checks a typed PIN against such a text.
 * Creation draws a random salt, derives a hash and joins scheme, count, salt and hash; matching
 * splits the text again and repeats the derivation with the stored salt and count. Both directions
 * go through one derivation, and nothing is kept between calls.
 */
#include "features/auth/data/pin_verifier.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace kesto {
namespace {

const QString scheme = QStringLiteral("pbkdf2-sha256");
constexpr int saltBytes = 16;
constexpr int hashBytes = 32;
// Bounds a stored count so a damaged entry cannot stall the check for minutes.
constexpr int maxIterations = 10000000;

QByteArray derive(const QString& pin, const QByteArray& salt, int iterations, int length) {
    const QByteArray secret = pin.toUtf8();
    QByteArray out(length, '\0');
    // OpenSSL writes straight into the buffer, so it must already have its full length. Any result
    // but 1 throws, or the zero-filled buffer would pass for a hash.
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), length,
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

bool equalBytes(const QByteArray& a, const QByteArray& b) {
    // CRYPTO_memcmp reads the same number of bytes from both sides, so the sizes have to be
    // compared first.
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

struct Parsed {
    int iterations = 0;
    QByteArray salt, hash;
    bool ok = false;
};

// Callers must look at ok before the other fields: a rejected text can leave its count in
// iterations.
Parsed parse(const QString& stored) {
    Parsed p;
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != scheme) return p;
    bool numberOk = false;
    p.iterations = parts[1].toInt(&numberOk);
    if (!numberOk || p.iterations < 1 || p.iterations > maxIterations) return p;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The hash must be 32 bytes, the length that matching derives; the salt may have 1 to 64, not
    // just the 16 that create writes.
    if (!salt || !hash || salt.decoded.isEmpty() || salt.decoded.size() > 64 || hash.decoded.size() != hashBytes) return p;
    p.salt = salt.decoded;
    p.hash = hash.decoded;
    p.ok = true;
    return p;
}

}  // namespace

bool PinVerifier::isValidPin(const QString& pin) {
    if (pin.size() != 4) return false;
    for (const QChar c : pin)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString PinVerifier::create(const QString& pin, int iterations) {
    if (iterations < 1 || iterations > maxIterations) throw std::invalid_argument("PBKDF2 iteration count out of range");
    QByteArray salt(saltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), saltBytes) != 1)
        throw std::runtime_error("no secure random bytes for the PIN salt");
    const QByteArray hash = derive(pin, salt, iterations, hashBytes);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(scheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool PinVerifier::isVerifier(const QString& stored) { return parse(stored).ok; }

bool PinVerifier::matches(const QString& pin, const QString& stored) {
    const Parsed p = parse(stored);
    if (!p.ok) {
        // Without this test a broken verifier would be compared as plain text, and typing that
        // very text would match.
        if (stored.startsWith(scheme + QLatin1Char('$'))) return false;  // a damaged verifier
        return equalBytes(pin.toUtf8(), stored.toUtf8());
    }
    return equalBytes(derive(pin, p.salt, p.iterations, hashBytes), p.hash);
}

}  // namespace kesto
