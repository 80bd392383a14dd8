/*
 * Builds and opens encrypted backups held in memory, and offers the same cipher in pieces for
 * callers that stream. Encryption lays out IV, magic, image and padding in one buffer, then runs
 * the keystream over everything after the IV. Decryption runs the same keystream first and then
 * checks padding and magic before cutting out the image. The one-shot functions and CtrStream
 * share startCtr, which checks the key and IV lengths, and applyCtr, which does the work.
 */
#include "core/services/backup_cipher.h"

#include "core/config.h"
#include "core/utils/app_exception.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <cstring>
#include <memory>

namespace kesto {
namespace {

// The sixteenth byte is a NUL that belongs to the header, so the length is given by hand;
// measuring the text would stop at 15.
constexpr QByteArrayView sqliteHeader{"SQLite format 3\0", 16};

// The caller owns the returned context and must free it. The lengths are checked first because
// OpenSSL gets bare pointers and reads 32 and 16 bytes through them, whatever the views hold.
EVP_CIPHER_CTX* startCtr(QByteArrayView key, QByteArrayView iv) {
    if (key.size() != BackupCipher::keySize) throw AppException(QStringLiteral("The backup key must be 32 bytes."));
    if (iv.size() != BackupCipher::ivSize) throw AppException(QStringLiteral("The IV must be 16 bytes."));
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx || EVP_EncryptInit_ex(ctx, EVP_aes_256_ctr(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                                   reinterpret_cast<const unsigned char*>(iv.data())) != 1) {
        // Freeing null is allowed, so this one path serves both a failed allocation and a failed
        // start.
        EVP_CIPHER_CTX_free(ctx);
        throw AppException(QStringLiteral("The AES cipher could not be started."));
    }
    return ctx;
}

void applyCtr(EVP_CIPHER_CTX* ctx, char* data, qsizetype size) {
    auto* p = reinterpret_cast<unsigned char*>(data);
    // EVP takes int lengths; the keystream position carries over between calls.
    constexpr qsizetype chunk = 1 << 30;
    // A buffer of 2.5 GiB goes through as pieces of 1, 1 and 0.5 GiB.
    for (qsizetype done = 0; done < size;) {
        const int n = static_cast<int>(std::min(chunk, size - done));
        int written = 0;
        // Input and output may be the very same address. Counter mode gives out as many bytes as
        // it takes in, so another count means failure, and no final call is needed to collect a
        // remainder.
        if (EVP_EncryptUpdate(ctx, p + done, &written, p + done, n) != 1 || written != n)
            throw AppException(QStringLiteral("The AES cipher failed."));
        done += n;
    }
}

// Runs the counter-mode keystream over [data, data + size) in place.
void ctrInPlace(QByteArrayView key, QByteArrayView iv, char* data, qsizetype size) {
    // The owner frees the context also when applyCtr throws.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(startCtr(key, iv), EVP_CIPHER_CTX_free);
    applyCtr(ctx.get(), data, size);
}

}  // namespace

BackupCipher::CtrStream::CtrStream(QByteArrayView key, QByteArrayView iv) : m_ctx(startCtr(key, iv)) {}

BackupCipher::CtrStream::~CtrStream() { EVP_CIPHER_CTX_free(static_cast<EVP_CIPHER_CTX*>(m_ctx)); }

// Each call goes on where the last one stopped, so the pieces must come in file order and each
// byte just once.
void BackupCipher::CtrStream::apply(char* data, qsizetype size) {
    applyCtr(static_cast<EVP_CIPHER_CTX*>(m_ctx), data, size);
}

QByteArrayView BackupCipher::backupKey() {
    // Leaves out the closing NUL. sizeof gives the length only while the constant is an array; for
    // a pointer it would give the pointer's own size.
    return QByteArrayView(config::backupKey, sizeof(config::backupKey) - 1);
}

std::optional<QString> BackupCipher::keyProblem(QByteArrayView key) {
    bool ascii = true;
    // Bytes from 0x80 up fail whether char is signed or not: they are negative in one case and
    // above 0x7e in the other.
    for (char ch : key) ascii = ascii && ch >= 0x20 && ch <= 0x7e;
    if (key.size() == keySize && ascii) return std::nullopt;
    return QStringLiteral("The backup key must be exactly 32 printable ASCII characters; this one has %1 bytes%2.")
        .arg(key.size())
        .arg(ascii ? QString() : QStringLiteral(" and is not plain ASCII"));
}

QByteArray BackupCipher::aes256Ctr(QByteArrayView key, QByteArrayView iv, QByteArrayView data) {
    QByteArray out(data.data(), data.size());
    ctrInPlace(key, iv, out.data(), out.size());
    return out;
}

QByteArray BackupCipher::randomIv() {
    QByteArray iv(ivSize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), ivSize) != 1)
        throw AppException(QStringLiteral("The secure random source failed."));
    return iv;
}

QByteArray BackupCipher::encrypt(QByteArrayView image, QByteArrayView key) {
    // A repeated IV under the same key would repeat the keystream, so each call draws a new one.
    return encrypt(image, key, randomIv());
}

namespace {

// `p` holds the image at offset 24 and has room for the whole file: adds IV, magic and
// padding around it and encrypts in place.
void seal(char* p, qsizetype imageSize, QByteArrayView key, QByteArrayView iv) {
    const qsizetype plain = BackupCipher::magic.size() + imageSize;
    // The padding is 1 to 16 bytes, never 0. A 100-byte image gives 108 with the magic, 108 % 16
    // is 12, so 4 bytes are added; an 8-byte image gives exactly 16 and gets a whole block more.
    const int pad = static_cast<int>(BackupCipher::blockSize - plain % BackupCipher::blockSize);
    if (iv.size() != BackupCipher::ivSize) throw AppException(QStringLiteral("The IV must be 16 bytes."));
    std::memcpy(p, iv.data(), BackupCipher::ivSize);
    std::memcpy(p + BackupCipher::ivSize, BackupCipher::magic.data(), BackupCipher::magic.size());
    std::memset(p + BackupCipher::ivSize + plain, pad, pad);
    // The IV itself stays readable, since decrypt needs it to start the cipher.
    ctrInPlace(key, iv, p + BackupCipher::ivSize, plain + pad);
}

}  // namespace

QByteArray BackupCipher::encrypt(QByteArrayView image, QByteArrayView key, QByteArrayView iv) {
    // For a 100-byte image this is 16 + (108 / 16 + 1) * 16 = 128 bytes, matching the padding seal
    // adds.
    QByteArray out(backupSize(image.size()), Qt::Uninitialized);
    if (!image.isEmpty()) std::memcpy(out.data() + ivSize + magic.size(), image.data(), image.size());
    seal(out.data(), image.size(), key, iv);
    return out;
}

void BackupCipher::encryptInPlace(char* buffer, qsizetype imageSize, QByteArrayView key, QByteArrayView iv) {
    // The image moves up by 24 bytes within the same buffer, so the ranges can overlap and memcpy
    // would not do. It must move before seal writes the IV and magic over its old start.
    if (imageSize > 0) std::memmove(buffer + ivSize + magic.size(), buffer, imageSize);
    seal(buffer, imageSize, key, iv);
}

QByteArray BackupCipher::decrypt(QByteArray backup, QByteArrayView key) {
    if (backup.size() < ivSize + blockSize) throw AppException(QStringLiteral("Data too short to be a valid backup."));
    const qsizetype cipherSize = backup.size() - ivSize;
    if (cipherSize % blockSize != 0)
        throw AppException(QStringLiteral("Ciphertext length is not a multiple of the block size."));
    char iv[ivSize];
    std::memcpy(iv, backup.constData(), ivSize);
    // Taking the writable pointer copies the array first if the caller still shares it, which is
    // why it should be passed moved.
    ctrInPlace(key, QByteArrayView(iv, ivSize), backup.data() + ivSize, cipherSize);
    const int pad = paddingLength(QByteArrayView(backup).sliced(ivSize));
    if (pad == 0) throw AppException(QStringLiteral("Invalid padding."));
    const qsizetype plain = cipherSize - pad;
    // Well-formed padding can still reach into the magic: a single block ending in nine bytes of 9
    // leaves only 7.
    if (plain < magic.size()) throw AppException(QStringLiteral("Magic header missing."));
    if (QByteArrayView(backup).sliced(ivSize, magic.size()) != magic)
        throw AppException(QStringLiteral("Magic header mismatch."));
    // The end is cut first because its position counts from the IV, and removing the front would
    // shift it.
    backup.truncate(ivSize + plain);
    backup.remove(0, ivSize + magic.size());
    return backup;
}

int BackupCipher::paddingLength(QByteArrayView padded) {
    if (padded.isEmpty() || padded.size() % blockSize != 0) return 0;
    const int pad = static_cast<unsigned char>(padded.back());
    // The bound also keeps the loop below inside the view, which holds at least one block here.
    if (pad < 1 || pad > blockSize) return 0;
    for (qsizetype i = padded.size() - pad; i < padded.size(); ++i)
        if (static_cast<unsigned char>(padded[i]) != pad) return 0;
    return pad;
}

bool BackupCipher::isSQLite(QByteArrayView bytes) {
    return bytes.size() >= sqliteHeader.size() && bytes.first(sqliteHeader.size()) == sqliteHeader;
}

}  // namespace kesto
