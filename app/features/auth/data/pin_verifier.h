// The app PIN is never kept as itself: the store holds a salted PBKDF2-HMAC-SHA256 verifier
// "pbkdf2-sha256$<iterations>$<salt>$<hash>" (salt and hash in base64).
#pragma once

#include <QString>

namespace kesto {

class PinVerifier {
public:
    static constexpr int defaultIterations = 600000;

    // True for exactly four decimal digits.
    static bool isValidPin(const QString& pin);
    // A new verifier with a fresh random salt. Slow by design: run it off the UI thread.
    static QString create(const QString& pin, int iterations = defaultIterations);
    // Whether pin matches the stored text. A stored text that is not a verifier (a PIN kept
    // as itself by an older build) is compared as it is, in constant time.
    static bool matches(const QString& pin, const QString& stored);
    static bool isVerifier(const QString& stored);
};

}  // namespace kesto
