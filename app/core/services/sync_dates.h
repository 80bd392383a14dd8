// Date texts on the sync wire. The server speaks UTC instants; rows store local texts.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

namespace kesto {

// A stored date or timestamp as a UTC instant "yyyy-MM-ddTHH:mm:ss.zzzZ" (six fraction digits
// when the microseconds are not zero). Text without a zone is local time, so a 10-character
// business date becomes its local midnight. Text that does not read as ISO-8601 comes back
// trimmed and unchanged; a missing or blank one becomes the current UTC time.
QString toIsoUtc(const std::optional<QString>& text);

// Converts the dates of many rows in a row. The local zone's offset is looked up once per
// calendar day (a day without a change of offset converts by arithmetic; a day with one goes
// the slow way), so keep one converter for one body, not longer: a change of zone in between
// would not be seen.
class UtcConverter {
public:
    // As toIsoUtc.
    QString toIsoUtc(const std::optional<QString>& text);
    // The same from UTF-8 text (straight from SQLite), written into `out`; false when the text
    // is not one of the stored forms, which then go through toIsoUtc.
    bool storedToIsoUtc(const char* text, int length, char (&out)[32], int& outLength);

private:
    std::optional<int> uniformOffset(qint64 day);
    QHash<qint64, std::optional<int>> m_offsets;  // by days since 1970-01-01
};

// Time stamps the server sends back, in the local form rows store them in
// ("yyyy-MM-ddTHH:mm:ss.zzz", six fraction digits when the microseconds are not zero): a text
// with a zone ("Z" or an offset) becomes the local time of that instant; anything else is kept
// as it is. The offset is looked up once per UTC day, as UtcConverter does the other way.
class LocalStampConverter {
public:
    QString toLocalStamp(const QString& text);
    // The wire's own form ("...zzzZ", UTF-8 straight from the answer), written into `out`;
    // false when the text is not that form, which then goes through toLocalStamp.
    bool utcToLocal(const char* text, int length, char (&out)[32], int& outLength);

private:
    std::optional<int> uniformOffset(qint64 utcDay);
    QHash<qint64, std::optional<int>> m_offsets;  // by days since 1970-01-01, UTC
};

// As LocalStampConverter::toLocalStamp.
QString wireStampToLocalStamp(const QString& text);

// The current time from the Clock plugin in the form above.
QString nowIsoUtc();

// A business date as it came back from the server: a text with a zone (the UTC form above)
// becomes the local calendar date of that instant; anything else is kept as it is.
QString wireDateToLocalDate(const QString& text);

}  // namespace kesto
