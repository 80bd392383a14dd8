/*
 * Date texts are turned from stored local form into UTC instants and back again. Each converter
 * first tries a short route: readStored splits a fixed-layout text into numbers, day arithmetic
 * turns them into seconds, and writeStamp prints the result without building a QDateTime for the
 * text. That route needs one zone offset for the whole day, which uniformOffset finds and keeps in
 * m_offsets. Texts of another layout, and days on which the offset changes, go through parseIso
 * and QDateTime instead. Both routes must print the same text for the same instant, so a change to
 * one has to be made in the other.
 */
#include "core/services/sync_dates.h"

#include "core/platform/platform.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace kesto {
namespace {

// The moment holds whole seconds and the fraction lives only in `micros`, because QDateTime stops
// at milliseconds and would lose the last three of six digits.
struct Parsed {
    QDateTime moment;  // whole milliseconds dropped into `micros`
    int micros = 0;
    bool zoned = false;
};

// Gives -1 at the first character that is not an ASCII digit, so a bad time field can be told from
// a real 0. The caller must have checked the length.
int digits(const QString& t, int from, int count) {
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = t.at(i).unicode();
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// The two forms rows store ("2024-05-01" and "2024-05-01T10:20:30.123") and the wire's UTC
// form, read without a regular expression: a sync converts every row's dates.
std::optional<Parsed> parseCommon(const QString& t) {
    const int n = int(t.size());
    // The length decides the form: 10 is a date, 23 a local stamp, 24 the same with "Z". It also
    // keeps the fixed positions read below inside the text.
    if (n != 10 && n != 23 && n != 24) return std::nullopt;
    if (t.at(4) != '-' || t.at(7) != '-') return std::nullopt;
    const QDate date(digits(t, 0, 4), digits(t, 5, 2), digits(t, 8, 2));
    if (!date.isValid()) return std::nullopt;
    Parsed p;
    if (n == 10) {
        p.moment = QDateTime(date, QTime(0, 0));
        return p;
    }
    if (t.at(10) != 'T' || t.at(13) != ':' || t.at(16) != ':' || t.at(19) != '.') return std::nullopt;
    const int h = digits(t, 11, 2), mi = digits(t, 14, 2), sec = digits(t, 17, 2), ms = digits(t, 20, 3);
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 59 || ms < 0) return std::nullopt;
    // ".123" is kept as 123000 microseconds; the QTime built below therefore gets no milliseconds.
    p.micros = ms * 1000;
    if (n == 24) {
        if (t.at(23) != 'Z') return std::nullopt;
        p.zoned = true;
        p.moment = QDateTime(date, QTime(h, mi, sec), Qt::UTC);
    } else {
        p.moment = QDateTime(date, QTime(h, mi, sec));
    }
    if (!p.moment.isValid()) return std::nullopt;
    return p;
}

std::optional<Parsed> parseIso(const QString& text) {
    if (std::optional<Parsed> common = parseCommon(text)) return common;
    // Groups 1 to 3 are the date, 4 and 5 hour and minute, 6 the seconds, 7 the fraction, 8 the
    // zone. Time, seconds, fraction and zone may each be left out, but a fraction needs seconds
    // before it.
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,9}))?)?)?\s*(Z|z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) return std::nullopt;
    int h = 0, mi = 0, s = 0, micros = 0;
    if (m.hasCaptured(4)) {
        h = m.captured(4).toInt();
        mi = m.captured(5).toInt();
        if (m.hasCaptured(6)) s = m.captured(6).toInt();
        // Cut or padded to six digits, never rounded: "5" becomes 500000 and "123456789" becomes
        // 123456.
        if (m.hasCaptured(7)) micros = m.captured(7).left(6).leftJustified(6, '0').toInt();
    }
    if (h > 23 || mi > 59 || s > 59) return std::nullopt;
    const QTime time(h, mi, s);
    Parsed p;
    p.micros = micros;
    if (m.hasCaptured(8)) {
        p.zoned = true;
        const QString zone = m.captured(8);
        int offset = 0;
        if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0) {
            const int sign = zone.startsWith('-') ? -1 : 1;
            const QString digits = QString(zone.mid(1)).remove(':');
            // With the colon gone "+05:30" is "0530", giving 5 * 3600 + 30 * 60 = 19800 seconds.
            // The sign covers the minutes too, so "-03:30" is -12600.
            offset = sign * (digits.left(2).toInt() * 3600 + (digits.size() > 2 ? digits.mid(2, 2).toInt() * 60 : 0));
        }
        p.moment = QDateTime(date, time, QTimeZone(offset));
    } else {
        p.moment = QDateTime(date, time);  // local time
    }
    // Also turns away an offset too large for QTimeZone, since a moment in an invalid zone is
    // itself invalid.
    if (!p.moment.isValid()) return std::nullopt;
    return p;
}

QString fraction(int micros) {
    // Three digits when they lose nothing, else six: 5000 gives ".005" and 123456 gives ".123456".
    if (micros % 1000 == 0) return '.' + QString::number(micros / 1000).rightJustified(3, '0');
    return '.' + QString::number(micros).rightJustified(6, '0');
}

// Only whole seconds are taken from `utc`; the fraction must come in through `micros`.
QString utcText(const QDateTime& utc, int micros) {
    return utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + fraction(micros) + 'Z';
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
qint64 daysFromCivil(int y, int m, int d) {
    // The year is counted from March, so that a leap day falls at its end; January and February
    // belong to the year before. 1970-01-01 is thus day 306 of year 1969, and the sum 584388 +
    // 135080 - 719468 comes to 0.
    y -= m <= 2;
    // Rounds down for negative years as well, where plain division would round towards zero; `yoe`
    // then stays within 0 to 399.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = int(y - era * 400);
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(qint64 z, int& y, int& m, int& d) {
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = int(z - era * 146097);
    // The corrections take out leap days before dividing by 365. For 2000-02-29, the last day of
    // its era, `doe` is 146096 and (146096 - 100 + 4 - 1) / 365 gives 399; without the final term
    // it would be 400.
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // `mp` counts from March as 0, so 10 is January and 11 February; those two get the year back
    // that daysFromCivil took off.
    m = mp < 10 ? mp + 3 : mp - 9;
    y = int(yoe + era * 400) + (m <= 2);
}

// `m` must be 1 to 12, as it indexes the table; readStored tests the month before it calls this.
int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

struct Fields {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    bool zoned = false;
};

// As digits(), on a raw buffer with no bounds check: the length test in readStored keeps the
// positions inside it.
template <typename Ch>
int digitsOf(const Ch* t, int from, int count) {
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        if (t[i] < Ch('0') || t[i] > Ch('9')) return -1;
        v = v * 10 + int(t[i] - Ch('0'));
    }
    return v;
}

// The forms rows store ("2024-05-01", "2024-05-01T10:20:30.123") and the wire's UTC form
// ("...123Z"), exactly; anything else (spaces, offsets, other precisions) goes the general way.
template <typename Ch>
std::optional<Fields> readStored(const Ch* t, int n) {
    if (n != 10 && n != 23 && n != 24) return std::nullopt;
    if (t[4] != Ch('-') || t[7] != Ch('-')) return std::nullopt;
    Fields f;
    f.y = digitsOf(t, 0, 4);
    f.mo = digitsOf(t, 5, 2);
    f.d = digitsOf(t, 8, 2);
    // A -1 from digitsOf fails here as well, and so does year 0.
    if (f.y < 1 || f.mo < 1 || f.mo > 12 || f.d < 1 || f.d > daysInMonth(f.y, f.mo)) return std::nullopt;
    if (n == 10) return f;
    if (t[10] != Ch('T') || t[13] != Ch(':') || t[16] != Ch(':') || t[19] != Ch('.')) return std::nullopt;
    f.h = digitsOf(t, 11, 2);
    f.mi = digitsOf(t, 14, 2);
    f.s = digitsOf(t, 17, 2);
    f.ms = digitsOf(t, 20, 3);
    if (f.h < 0 || f.h > 23 || f.mi < 0 || f.mi > 59 || f.s < 0 || f.s > 59 || f.ms < 0) return std::nullopt;
    if (n == 24) {
        if (t[23] != Ch('Z')) return std::nullopt;
        f.zoned = true;
    }
    return f;
}

// Fills from the right with leading zeros and moves `at` past the field: 7 in two places is "07".
// A value too wide would lose its front digits.
void putDigits(char*& at, int value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        at[i] = char('0' + value % 10);
        value /= 10;
    }
    at += count;
}

// "yyyy-MM-ddTHH:mm:ss.zzz" of seconds since the epoch, with "Z" after it when `zone`; 0 when
// the year has no 4-digit form.
int writeStamp(char (&out)[32], qint64 seconds, int millis, bool zone) {
    // Rounds down before 1970 too: second -1 is day -1 with 86399 seconds left, so
    // 1969-12-31T23:59:59.
    const qint64 day = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    const int inDay = int(seconds - day * 86400);
    int y, m, d;
    civilFromDays(day, y, m, d);
    // An offset can carry a time out of range even if its text was valid: the last hours of 9999
    // may fall in year 10000.
    if (y < 1 || y > 9999) return 0;
    char* at = out;
    putDigits(at, y, 4);
    *at++ = '-';
    putDigits(at, m, 2);
    *at++ = '-';
    putDigits(at, d, 2);
    *at++ = 'T';
    putDigits(at, inDay / 3600, 2);
    *at++ = ':';
    putDigits(at, inDay / 60 % 60, 2);
    *at++ = ':';
    putDigits(at, inDay % 60, 2);
    *at++ = '.';
    putDigits(at, millis, 3);
    // At most 24 characters are written and no terminating zero; callers must use the returned
    // length.
    if (zone) *at++ = 'Z';
    return int(at - out);
}

int writeUtc(char (&out)[32], qint64 seconds, int millis) { return writeStamp(out, seconds, millis, true); }

}  // namespace

std::optional<int> UtcConverter::uniformOffset(qint64 day) {
    const auto found = m_offsets.constFind(day);
    // The stored value is itself optional: a day with a change of offset is remembered as empty
    // and is not probed again.
    if (found != m_offsets.constEnd()) return *found;
    // The offset at both ends and the middle of the day and just outside it: when they agree,
    // no change of offset falls on that day.
    const QDate date = QDate(1970, 1, 1).addDays(day);
    const int probes[] = {QDateTime(date.addDays(-1), QTime(23, 0)).offsetFromUtc(),
                          QDateTime(date, QTime(0, 0)).offsetFromUtc(),
                          QDateTime(date, QTime(12, 0)).offsetFromUtc(),
                          QDateTime(date, QTime(23, 59, 59)).offsetFromUtc(),
                          QDateTime(date.addDays(1), QTime(1, 0)).offsetFromUtc()};
    std::optional<int> offset = probes[0];
    for (int p : probes)
        if (p != probes[0]) offset.reset();
    m_offsets.insert(day, offset);
    return offset;
}

bool UtcConverter::storedToIsoUtc(const char* text, int length, char (&out)[32], int& outLength) {
    const std::optional<Fields> f = readStored(text, length);
    if (!f) return false;
    const qint64 day = daysFromCivil(f->y, f->mo, f->d);
    qint64 seconds = day * 86400 + f->h * 3600 + f->mi * 60 + f->s;
    if (!f->zoned) {
        // `day` is the local calendar day here. At UTC+5, "2024-05-01" loses 18000 seconds and
        // becomes "2024-04-30T19:00:00.000Z".
        const std::optional<int> offset = uniformOffset(day);
        if (!offset) return false;
        seconds -= *offset;
    }
    outLength = writeUtc(out, seconds, f->ms);
    return outLength > 0;
}

QString UtcConverter::toIsoUtc(const std::optional<QString>& text) {
    if (!text) return nowIsoUtc();
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) return nowIsoUtc();
    // 24 is both the longest stored form and the size of `latin`, so a longer text must not enter
    // the loop.
    if (trimmed.size() <= 24) {
        char latin[24];
        const int n = int(trimmed.size());
        bool narrow = true;
        for (int i = 0; i < n; ++i) {
            // Narrowing could turn another character into a digit, so one beyond ASCII rules out
            // the short route.
            const char16_t c = trimmed.at(i).unicode();
            narrow = narrow && c < 0x80;
            latin[i] = char(c);
        }
        char out[32];
        int length = 0;
        if (narrow && storedToIsoUtc(latin, n, out, length)) return QString::fromLatin1(out, length);
    }
    const std::optional<Parsed> parsed = parseIso(trimmed);
    if (!parsed) return trimmed;
    return utcText(parsed->moment.toUTC(), parsed->micros);
}

QString nowIsoUtc() {
    const QDateTime now = Platform::clock().now().toUTC();
    return utcText(now.addMSecs(-now.time().msec()), now.time().msec() * 1000);
}

// The offsets found are dropped after this one text; for many rows keep a UtcConverter.
QString toIsoUtc(const std::optional<QString>& text) { return UtcConverter().toIsoUtc(text); }

std::optional<int> LocalStampConverter::uniformOffset(qint64 utcDay) {
    const auto found = m_offsets.constFind(utcDay);
    if (found != m_offsets.constEnd()) return *found;
    // The offset at both ends and the middle of the UTC day and just outside it: when they
    // agree, no change of offset falls inside it.
    const QDate date = QDate(1970, 1, 1).addDays(utcDay);
    // Probes are UTC moments, unlike in UtcConverter, because the days here are UTC days.
    const auto offsetAt = [](const QDate& d, const QTime& t) { return QDateTime(d, t, Qt::UTC).toLocalTime().offsetFromUtc(); };
    const int probes[] = {offsetAt(date.addDays(-1), QTime(23, 0)), offsetAt(date, QTime(0, 0)), offsetAt(date, QTime(12, 0)),
                          offsetAt(date, QTime(23, 59, 59)), offsetAt(date.addDays(1), QTime(1, 0))};
    std::optional<int> offset = probes[0];
    for (int p : probes)
        if (p != probes[0]) offset.reset();
    m_offsets.insert(utcDay, offset);
    return offset;
}

bool LocalStampConverter::utcToLocal(const char* text, int length, char (&out)[32], int& outLength) {
    // readStored would also take the two local forms, which have nothing to convert.
    if (length != 24) return false;
    const std::optional<Fields> f = readStored(text, length);
    if (!f || !f->zoned) return false;
    const qint64 day = daysFromCivil(f->y, f->mo, f->d);
    const std::optional<int> offset = uniformOffset(day);
    if (!offset) return false;
    // The offset is added here: "2024-04-30T19:00:00.000Z" at UTC+5 gives
    // "2024-05-01T00:00:00.000".
    outLength = writeStamp(out, day * 86400 + f->h * 3600 + f->mi * 60 + f->s + *offset, f->ms, false);
    return outLength > 0;
}

QString LocalStampConverter::toLocalStamp(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.size() == 24) {
        char latin[24];
        bool narrow = true;
        for (int i = 0; i < 24; ++i) {
            const char16_t c = trimmed.at(i).unicode();
            narrow = narrow && c < 0x80;
            latin[i] = char(c);
        }
        char out[32];
        int length = 0;
        if (narrow && utcToLocal(latin, 24, out, length)) return QString::fromLatin1(out, length);
    }
    const std::optional<Parsed> parsed = parseIso(trimmed);
    // Returns the text as it came, spaces included, not the trimmed copy.
    if (!parsed || !parsed->zoned) return text;
    const QDateTime local = parsed->moment.toLocalTime();
    if (local.date().year() < 1 || local.date().year() > 9999) return text;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + fraction(parsed->micros);
}

QString wireStampToLocalStamp(const QString& text) { return LocalStampConverter().toLocalStamp(text); }

// Undoes the step from business date to local midnight: at UTC+5 "2024-04-30T19:00:00.000Z" is
// "2024-05-01" again, where cutting off the first ten characters would give the day before.
QString wireDateToLocalDate(const QString& text) {
    const std::optional<Parsed> parsed = parseIso(text.trimmed());
    if (!parsed || !parsed->zoned) return text;
    return parsed->moment.toLocalTime().date().toString(Qt::ISODate);
}

}  // namespace kesto
