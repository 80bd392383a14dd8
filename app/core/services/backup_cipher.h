// The backup file format: a 16-byte IV, then AES-256-CTR over "KESTO_V1" + the database image,
// PKCS#7-padded to 16 bytes. Pure functions over bytes, so the format is tested without files.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace kesto {

class BackupCipher {
public:
    static constexpr qsizetype ivSize = 16;
    static constexpr qsizetype blockSize = 16;
    static constexpr qsizetype keySize = 32;
    static constexpr QByteArrayView magic{"KESTO_V1", 8};

    // The deployment's backup key (core/config.h).
    static QByteArrayView backupKey();

    // Why `key` cannot be the backup key (it must be exactly 32 printable ASCII bytes), or
    // nullopt. The host checks the deployment's key before it starts.
    static std::optional<QString> keyProblem(QByteArrayView key);

    // AES-256 in counter mode. The whole IV is the counter, counted up as a big-endian 128-bit
    // number that wraps after all ones. Encrypts and decrypts alike.
    static QByteArray aes256Ctr(QByteArrayView key, QByteArrayView iv, QByteArrayView data);

    // 16 bytes from OpenSSL's secure random source.
    static QByteArray randomIv();

    // The whole backup file of a database image, under a fresh IV.
    static QByteArray encrypt(QByteArrayView image, QByteArrayView key);
    static QByteArray encrypt(QByteArrayView image, QByteArrayView key, QByteArrayView iv);

    // Turns a buffer that holds the image at its start, and has room for backupSize(imageSize)
    // bytes, into the backup file in place, so a large image needs no second buffer.
    static void encryptInPlace(char* buffer, qsizetype imageSize, QByteArrayView key, QByteArrayView iv);

    // The database image inside a backup file. Works in place in `backup` (pass it moved) so a
    // large file is not copied. Throws AppException on a short file, a bad length or padding,
    // and a missing or wrong magic.
    static QByteArray decrypt(QByteArray backup, QByteArrayView key);

    // The counter-mode keystream applied piece by piece, for files written as they are read:
    // the pieces together come out as aes256Ctr gives their concatenation.
    class CtrStream {
    public:
        CtrStream(QByteArrayView key, QByteArrayView iv);
        ~CtrStream();
        CtrStream(const CtrStream&) = delete;
        CtrStream& operator=(const CtrStream&) = delete;
        void apply(char* data, qsizetype size);

    private:
        void* m_ctx;
    };

    // Length of the PKCS#7 padding ending `padded`, or 0 when it is malformed: the last byte
    // must be 1 to 16 and every pad byte must hold it.
    static int paddingLength(QByteArrayView padded);

    // True when the bytes start with the 16-byte SQLite file header.
    static bool isSQLite(QByteArrayView bytes);

    // Backup size of an image of `imageSize` bytes.
    static qsizetype backupSize(qsizetype imageSize) {
        return ivSize + ((magic.size() + imageSize) / blockSize + 1) * blockSize;
    }
};

}  // namespace kesto
