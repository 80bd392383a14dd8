#include "core/localization/bidi_text.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace kesto {
namespace {

// LRI and PDI written as brackets, so a case reads as what it shows.
QString shown(const QString& text) {
    QString s = isolateLeftToRightRuns(text);
    s.replace(QChar(0x2066), QLatin1Char('['));
    s.replace(QChar(0x2069), QLatin1Char(']'));
    return s;
}

TEST(BidiText, CodesNumbersPhonesAndMailsAreIsolatedWithoutTheirSentencePunctuation) {
    const struct {
        const char* text;
        const char* isolated;
    } cases[] = {
        {"رمز المنتج: AJ-1", "رمز المنتج: [AJ-1]"},
        {"-250", "[-250]"},
        {"USD 1,250.00", "[USD 1,250.00]"},
        {"الهاتف +92 300 1234567", "الهاتف [+92 300 1234567]"},
        {"البريد shop@example.com.", "البريد [shop@example.com]."},
        {"الفاتورة INV-2026-0001 بتاريخ 2026-03-01", "الفاتورة [INV-2026-0001] بتاريخ [2026-03-01]"},
        {"(AJ-1) مخزون", "([AJ-1]) مخزون"},
        {"12.5%", "[12.5%]"},
        // A line break ends a run: each line keeps its own.
        {"1\n2", "[1]\n[2]"},
        // Nothing that reads left to right by itself: unchanged.
        {"شركة Green Valley Traders", "شركة Green Valley Traders"},
        {"مرحبا", "مرحبا"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(shown(QString::fromUtf8(c.text)), QString::fromUtf8(c.isolated)) << c.text;
}

// A text cut short is wrapped in a first-strong isolate with its ellipsis inside, so the
// ellipsis takes the text's own direction (the statement test sees where it is drawn).
TEST(BidiText, ACutTextIsIsolatedWithItsEllipsisInside) {
    const QFont font;
    const QFontMetrics metrics(font);
    EXPECT_EQ(elidedInOwnDirection(QStringLiteral("Short"), metrics, 500), QStringLiteral("Short"));
    for (const char* text : {"Withdrawal rent for the shop on the main road", "سحب إيجار المحل على الطريق الرئيسي نقدا"}) {
        const QString full = QString::fromUtf8(text);
        const QString cut = elidedInOwnDirection(full, metrics, metrics.horizontalAdvance(full) / 2);
        SCOPED_TRACE(cut.toStdString());
        EXPECT_TRUE(cut.startsWith(QChar(0x2068)));
        EXPECT_TRUE(cut.endsWith(QString(QChar(0x2026)) + QChar(0x2069)));
        EXPECT_LE(metrics.horizontalAdvance(cut), metrics.horizontalAdvance(full) / 2 + 1);
    }
}

}  // namespace
}  // namespace kesto
