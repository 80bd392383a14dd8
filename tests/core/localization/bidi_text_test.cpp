#include "core/localization/bidi_text.h"

#include <QFontMetrics>
#include <QTextLayout>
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

// A text cut short keeps its ellipsis where it stops reading, in a line of either direction:
// an English line at its right, an Arabic one at its left.
TEST(BidiText, ACutTextEndsInItsEllipsisAtItsOwnEnd) {
    const QFont font;
    const QFontMetrics metrics(font);
    EXPECT_EQ(elidedInOwnDirection(QStringLiteral("Short"), metrics, 500), QStringLiteral("Short"));
    const struct {
        const char* text;
        Qt::LayoutDirection page;
        bool endsRight;
    } cases[] = {
        {"Withdrawal rent for the shop on the main road", Qt::RightToLeft, true},
        {"Withdrawal rent for the shop on the main road", Qt::LeftToRight, true},
        {"سحب إيجار المحل على الطريق الرئيسي نقدا", Qt::LeftToRight, false},
        {"سحب إيجار المحل على الطريق الرئيسي نقدا", Qt::RightToLeft, false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString cut = elidedInOwnDirection(text, metrics, metrics.horizontalAdvance(text) / 2);
        SCOPED_TRACE(cut.toStdString());
        ASSERT_TRUE(cut.startsWith(QChar(0x2068)));
        ASSERT_TRUE(cut.endsWith(QString(QChar(0x2026)) + QChar(0x2069)));
        QTextLayout layout(cut, font);
        QTextOption option;
        option.setTextDirection(c.page);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(2000);
        layout.endLayout();
        // The middle of the first letter against the middle of the ellipsis.
        const qreal first = (line.cursorToX(1) + line.cursorToX(2)) / 2;
        const qreal dots = (line.cursorToX(int(cut.size()) - 2) + line.cursorToX(int(cut.size()) - 1)) / 2;
        if (c.endsRight)
            EXPECT_GT(dots, first);
        else
            EXPECT_LT(dots, first);
    }
}

}  // namespace
}  // namespace kesto
