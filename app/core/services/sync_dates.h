// Date texts on the sync wire. The server speaks UTC instants; rows store local texts.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace kesto {

// A stored date or timestamp as a UTC instant "yyyy-MM-ddTHH:mm:ss.zzzZ" (six fraction digits
// when the microseconds are not zero). Text without a zone is local time, so a 10-character
// business date becomes its local midnight. Text that does not read as ISO-8601 comes back
// trimmed and unchanged; a missing or blank one becomes the current UTC time.
QString toIsoUtc(const std::optional<QString>& text);

// The current time from the Clock plugin in the form above.
QString nowIsoUtc();

// A business date as it came back from the server: a text with a zone (the UTC form above)
// becomes the local calendar date of that instant; anything else is kept as it is.
QString wireDateToLocalDate(const QString& text);

}  // namespace kesto
