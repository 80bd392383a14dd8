// Dates and stamps as stored rows and the sync carry them, read with the local zone fixed
// (Karachi, which kept daylight saving in 2008 and 2009). The stored forms convert straight
// from their bytes; a local stamp or date sent as UTC comes back as itself; any other text
// reads without harm.
#include "core/platform/platform.h"
#include "core/services/sync_dates.h"
#include "core/utils/date_time_text.h"
#include "fuzz_check.h"

#include <cstdlib>
#include <ctime>

namespace {

struct FixedClock : kesto::Clock {
    QDateTime now() const override { return QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30, 123)); }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TZ", "Asia/Karachi", 1);
    tzset();
    kesto::Platform::setClock(std::make_shared<FixedClock>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kesto;
    const QByteArray raw = fuzz::bytes(data, size);
    const QString text = QString::fromUtf8(raw);
    UtcConverter toUtc;
    LocalStampConverter toLocal;
    char out[32];
    int length = 0;
    if (toUtc.storedToIsoUtc(raw.constData(), int(raw.size()), out, length)) {
        fuzz::check(length == 24 && out[23] == 'Z', "a UTC instant of another shape");
        const QString utc = QString::fromLatin1(out, length);
        if (raw.size() == 23) fuzz::check(toLocal.toLocalStamp(utc) == text, "a local stamp that does not come back");
        if (raw.size() == 10) fuzz::check(wireDateToLocalDate(utc) == text, "a business date that does not come back");
    }
    if (toLocal.utcToLocal(raw.constData(), int(raw.size()), out, length))
        fuzz::check(length == 23, "a local stamp of another shape");
    toUtc.toIsoUtc(text);
    toLocal.toLocalStamp(text);
    wireDateToLocalDate(text);
    parseLocalTimestamp(text);
    return 0;
}
