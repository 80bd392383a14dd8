#include "core/services/sync_dates.h"

#include "core/platform/platform.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace kesto {
namespace {

struct Parsed {
    QDateTime moment;  // whole milliseconds dropped into `micros`
    int micros = 0;
    bool zoned = false;
};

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
            offset = sign * (digits.left(2).toInt() * 3600 + (digits.size() > 2 ? digits.mid(2, 2).toInt() * 60 : 0));
        }
        p.moment = QDateTime(date, time, QTimeZone(offset));
    } else {
        p.moment = QDateTime(date, time);  // local time
    }
    if (!p.moment.isValid()) return std::nullopt;
    return p;
}

QString utcText(const QDateTime& utc, int micros) {
    QString out = utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (micros % 1000 == 0)
        out += '.' + QString::number(micros / 1000).rightJustified(3, '0');
    else
        out += '.' + QString::number(micros).rightJustified(6, '0');
    return out + 'Z';
}

}  // namespace

QString nowIsoUtc() {
    const QDateTime now = Platform::clock().now().toUTC();
    return utcText(now.addMSecs(-now.time().msec()), now.time().msec() * 1000);
}

QString toIsoUtc(const std::optional<QString>& text) {
    if (!text) return nowIsoUtc();
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) return nowIsoUtc();
    const std::optional<Parsed> parsed = parseIso(trimmed);
    if (!parsed) return trimmed;
    return utcText(parsed->moment.toUTC(), parsed->micros);
}

QString wireDateToLocalDate(const QString& text) {
    const std::optional<Parsed> parsed = parseIso(text.trimmed());
    if (!parsed || !parsed->zoned) return text;
    return parsed->moment.toLocalTime().date().toString(Qt::ISODate);
}

}  // namespace kesto
