// A backup file as a restore reads it. The input goes in twice: as the file itself, and as the
// plaintext of a file made with the deployment's key, so that the padding and magic checks see
// inputs that decrypt. What encrypt makes, decrypt gives back whole.
#include "core/services/backup_cipher.h"
#include "core/utils/app_exception.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kesto;
    const QByteArrayView key = BackupCipher::backupKey();
    const QByteArray input = fuzz::bytes(data, size);
    try {
        BackupCipher::decrypt(input, key);
    } catch (const AppException&) {
    }
    const QByteArray iv(BackupCipher::ivSize, '\x5a');
    try {
        const QByteArray image = BackupCipher::decrypt(iv + BackupCipher::aes256Ctr(key, iv, input), key);
        fuzz::check(image.size() <= input.size(), "an image larger than its plaintext");
        BackupCipher::isSQLite(image);
    } catch (const AppException&) {
    }
    BackupCipher::paddingLength(input);
    const QByteArray file = BackupCipher::encrypt(input, key, iv);
    fuzz::check(file.size() == BackupCipher::backupSize(input.size()), "a backup of another size than announced");
    fuzz::check(BackupCipher::decrypt(file, key) == input, "a backup that does not give its image back");
    return 0;
}
