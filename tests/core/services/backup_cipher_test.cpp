/*
 * Pins the backup format byte by byte: a 16-byte IV in the clear, then AES-256-CTR over an 8-byte
 * magic, the database image and padding up to a 16-byte block. The raw cipher is checked first;
 * the format tests then use that same function to look inside what encrypt made and to build files
 * that decrypt must refuse. The openssl program serves as a second implementation in both
 * directions.
 */
#include "core/services/backup_cipher.h"
#include "core/utils/app_exception.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kesto {
namespace {

const QByteArray key32 = QByteArrayLiteral("0123456789abcdef0123456789ABCDEF");

// Turns a refusal into its text so that a test can compare it. Another exception type passes
// through and fails the test by itself.
QString thrownMessage(const std::function<void()>& f) {
    try {
        f();
    } catch (const AppException& e) {
        return e.message();
    }
    return QStringLiteral("<nothing thrown>");
}

// NIST SP 800-38A, F.5.5 CTR-AES256.Encrypt: the counter block ends ...fcfdfeff, so block 2
// already carries into the second-to-last byte.
TEST(BackupCipher, MatchesTheNistCtrAes256Vector) {
    const QByteArray key = QByteArray::fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const QByteArray iv = QByteArray::fromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
    const QByteArray plain = QByteArray::fromHex(
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const QByteArray cipher = QByteArray::fromHex(
        "601ec313775789a5b7a7f504bbf3d228f443e3ca4d62b59aca84e990cacaf5c5"
        "2b0930daa23de94ce87017ba2d84988ddfc9c58db67aada613c2dd08457941a6");
    EXPECT_EQ(BackupCipher::aes256Ctr(key, iv, plain).toHex(), cipher.toHex());
    // CTR mode XORs a keystream over the data, so the same call also turns the cipher text back.
    EXPECT_EQ(BackupCipher::aes256Ctr(key, iv, cipher).toHex(), plain.toHex());
}

TEST(BackupCipher, CounterWrapsToZeroAfterAllOnes) {
    // Encrypting zeros yields the bare keystream. Block 1 after an all-ones counter must equal
    // block 0 of an all-zero counter, so the carry runs through all 16 bytes and drops off the
    // end.
    const QByteArray zeros(32, '\0');
    const QByteArray afterWrap = BackupCipher::aes256Ctr(key32, QByteArray(16, '\xff'), zeros).sliced(16);
    const QByteArray atZero = BackupCipher::aes256Ctr(key32, QByteArray(16, '\0'), zeros.first(16));
    EXPECT_EQ(afterWrap.toHex(), atZero.toHex());
}

// The file is 16 + 8 + image + pad bytes, with a pad of 1 to 16. An image of 7 makes 15, so pad 1
// and a file of 32; an image of 8 fills the block exactly, so a whole block of 16 is added and the
// file has 48.
TEST(BackupCipher, SizeAndPaddingFollowTheImageLength) {
    struct Case {
        int imageSize;
        int fileSize;
        int padValue;
    };
    for (const Case& c : {Case{0, 32, 8}, Case{7, 32, 1}, Case{8, 48, 16}, Case{9, 48, 15}, Case{24, 64, 16},
                          Case{1000, 1040, 16}}) {
        SCOPED_TRACE(c.imageSize);
        const QByteArray image(c.imageSize, 'x');
        const QByteArray iv = BackupCipher::randomIv();
        const QByteArray file = BackupCipher::encrypt(image, key32, iv);
        ASSERT_EQ(file.size(), c.fileSize);
        EXPECT_EQ(BackupCipher::backupSize(c.imageSize), c.fileSize);
        EXPECT_EQ(file.first(16), iv);
        const QByteArray plain = BackupCipher::aes256Ctr(key32, iv, file.sliced(16));
        EXPECT_EQ(plain.first(8), QByteArray("KESTO_V1"));
        EXPECT_EQ(plain.sliced(8, c.imageSize), image);
        EXPECT_EQ(plain.sliced(8 + c.imageSize), QByteArray(c.padValue, char(c.padValue)));
        EXPECT_EQ(BackupCipher::decrypt(file, key32), image);
    }
}

// Without an IV argument encrypt draws one itself. With a repeated IV, two equal images would give
// equal cipher text.
TEST(BackupCipher, EveryFileDrawsANewIv) {
    const QByteArray image("same bytes");
    const QByteArray a = BackupCipher::encrypt(image, key32);
    const QByteArray b = BackupCipher::encrypt(image, key32);
    EXPECT_NE(a.first(16), b.first(16));
    EXPECT_NE(a.sliced(16), b.sliced(16));
}

// A file of IV + AES-CTR over a plaintext of our choosing, for the malformed cases.
QByteArray craft(const QByteArray& plain, const QByteArray& key = key32) {
    const QByteArray iv = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    return iv + BackupCipher::aes256Ctr(key, iv, plain);
}

TEST(BackupCipher, DecryptRefusesMalformedFiles) {
    const QByteArray good = BackupCipher::encrypt("payload", key32);
    struct Case {
        const char* name;
        QByteArray file;
        QByteArrayView key;
        QString message;
    };
    // 31 bytes is one short of the smallest file, an IV plus one block; 40 leaves 24 bytes of
    // cipher text. The crafted plaintexts are one block long. With the magic missing, 11 pad bytes
    // of 0x0b pass the padding check and leave 5 bytes, fewer than the 8 of the magic.
    const QList<Case> cases{
        {"31 bytes", QByteArray(31, 'a'), key32, "Data too short to be a valid backup."},
        {"40 bytes", QByteArray(40, 'a'), key32, "Ciphertext length is not a multiple of the block size."},
        {"pad byte 0", craft("KESTO_V1" + QByteArray(7, 'a') + '\0'), key32, "Invalid padding."},
        {"pad byte 17", craft("KESTO_V1" + QByteArray(7, 'a') + '\x11'), key32, "Invalid padding."},
        {"pad bytes differ", craft("KESTO_V1" + QByteArray(5, 'a') + "\x02\x03\x03"), key32, "Invalid padding."},
        {"magic missing", craft("KESTO" + QByteArray(11, '\x0b')), key32, "Magic header missing."},
        {"magic mismatch", craft("KESTO_V2" + QByteArray(8, '\x08')), key32, "Magic header mismatch."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(thrownMessage([&] { BackupCipher::decrypt(c.file, c.key); }), c.message);
    }
    // A wrong key ends in a padding or magic failure, never in an image.
    const QByteArray otherKey = QByteArrayLiteral("ZYXWVUTSRQPONMLKJIHGFEDCBA987654");
    const QString wrongKey = thrownMessage([&] { BackupCipher::decrypt(good, otherKey); });
    // The IV differs from run to run, so the garbage does too: a last byte that happens to be 0x01
    // gets past the padding check and fails at the magic.
    EXPECT_TRUE(wrongKey == "Invalid padding." || wrongKey == "Magic header mismatch.") << wrongKey.toStdString();
}

TEST(BackupCipher, RecognisesTheSqliteHeader) {
    // The explicit length counts the closing NUL, the 16th byte of the header.
    const QByteArray header("SQLite format 3\0", 16);
    EXPECT_TRUE(BackupCipher::isSQLite(header));
    EXPECT_TRUE(BackupCipher::isSQLite(header + "pages"));
    EXPECT_FALSE(BackupCipher::isSQLite(header.first(15)));
    EXPECT_FALSE(BackupCipher::isSQLite(QByteArray("SQLite format 3 ", 16)));
    EXPECT_FALSE(BackupCipher::isSQLite(QByteArray()));
}

// The openssl command line must read our files and write files we read.
class OpensslInterop : public ::testing::Test {
protected:
    // The padding is already part of the bytes passed in, hence -nopad. The input file is closed
    // before the process starts, so that all of it is on disk.
    QByteArray openssl(const QStringList& mode, const QByteArray& key, const QByteArray& iv, const QByteArray& in) {
        const QString inPath = dir.filePath("in.bin");
        const QString outPath = dir.filePath("out.bin");
        QFile f(inPath);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(in);
        f.close();
        QProcess p;
        p.start("openssl", QStringList{"enc"} + mode +
                               QStringList{"-aes-256-ctr", "-K", QString::fromLatin1(key.toHex()), "-iv", QString::fromLatin1(iv.toHex()), "-nopad", "-in",
                                           inPath, "-out", outPath});
        EXPECT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        QFile out(outPath);
        EXPECT_TRUE(out.open(QIODevice::ReadOnly));
        return out.readAll();
    }
    QTemporaryDir dir;
};

TEST_F(OpensslInterop, OpensslDecryptsOurFile) {
    const QByteArray image = QByteArray("SQLite format 3\0", 16) + QByteArray(4000, 'q');
    const QByteArray file = BackupCipher::encrypt(image, key32);
    const QByteArray plain = openssl({"-d"}, key32, file.first(16), file.sliced(16));
    // 8 + 4016 = 4024 is 8 past a multiple of 16, hence a pad of 8.
    ASSERT_EQ(plain.size(), 8 + image.size() + 8);
    EXPECT_EQ(plain.first(8), QByteArray("KESTO_V1"));
    EXPECT_EQ(plain.sliced(8, image.size()), image);
    EXPECT_EQ(plain.sliced(8 + image.size()), QByteArray(8, '\x08'));
}

TEST_F(OpensslInterop, WeDecryptOpensslOutput) {
    const QByteArray image = QByteArray("SQLite format 3\0", 16) + QByteArray(1000, 'r');
    const QByteArray iv = QByteArray::fromHex("ffffffffffffffffffffffffffffff00");  // carries while counting
    // Here 8 + 1016 = 1024 divides by 16, so the pad is a full block of 16 and not zero bytes.
    const int pad = 16 - (8 + image.size()) % 16;
    const QByteArray plain = "KESTO_V1" + image + QByteArray(pad, char(pad));
    const QByteArray cipher = openssl({"-e"}, key32, iv, plain);
    EXPECT_EQ(BackupCipher::decrypt(iv + cipher, key32), image);
}

}  // namespace
}  // namespace kesto

namespace kesto {
namespace {

TEST(BackupCipher, KeyMustBe32PrintableAsciiBytes) {
    EXPECT_EQ(BackupCipher::keyProblem(BackupCipher::backupKey()), std::nullopt);
    EXPECT_EQ(BackupCipher::keyProblem("Qm7v_Lotus_Harbor_Vault_Kt93_Zx4"), std::nullopt);
    // The accented letter takes two bytes in UTF-8, so 16 of them have the right length of 32 and
    // fail as non-ASCII; the last key also has 32 bytes and fails on its line feed.
    for (const QByteArray& bad : {QByteArray(31, 'k'), QByteArray(33, 'k'), QByteArray(),
                                  QString(16, QChar(0xe9)).toUtf8(), QByteArray(31, 'k') + '\n'}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_NE(BackupCipher::keyProblem(bad), std::nullopt);
    }
}

}  // namespace
}  // namespace kesto
