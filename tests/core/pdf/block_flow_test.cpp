#include "core/pdf/block_flow.h"

#include "kesto_test.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

namespace kesto {
namespace {

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class BlockFlowTest : public testing::KestoTest {
protected:
    QString write(const BlockFlow& flow, const QString& name) {
        const QString path = root() + u'/' + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(flow.render(name));
        return path;
    }
    static QString pageText(const QString& path, int page) {
        return run(QStringLiteral("pdftotext"), {"-f", QString::number(page), "-l", QString::number(page), path, "-"});
    }
    static int pages(const QString& path) {
        const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {path}));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
};

// A block of a fixed height that prints its name at its top.
class FixedBlock : public PdfBlock {
public:
    FixedBlock(QString name, double h) : m_name(std::move(name)), m_h(h) {}
    double height(double) const override { return m_h; }
    void paint(QPainter& p, const QRectF& r) const override {
        p.setFont(pdfFont(9));
        p.drawText(r, Qt::AlignLeft | Qt::AlignTop, m_name);
    }

private:
    QString m_name;
    double m_h;
};

TEST_F(BlockFlowTest, BlocksMoveWholeToTheNextPageAndTheFooterStandsOnceAtTheFoot) {
    // 761.89 points of content per page: seven blocks of 100 fit, the eighth moves on.
    BlockFlow flow;
    for (int i = 0; i < 20; ++i) flow.add(std::make_unique<FixedBlock>(QStringLiteral("block-%1").arg(i, 2, 10, QChar('0')), 100));
    flow.setFooter(std::make_unique<FixedBlock>(QStringLiteral("the-footer"), 20));
    const QString path = write(flow, QStringLiteral("flow.pdf"));
    ASSERT_EQ(pages(path), 3);
    const QList<std::pair<int, int>> expected = {{1, 0}, {1, 6}, {2, 7}, {2, 13}, {3, 14}, {3, 19}};
    for (const auto& [page, block] : expected)
        EXPECT_TRUE(pageText(path, page).contains(QStringLiteral("block-%1").arg(block, 2, 10, QChar('0'))))
            << "block " << block << " on page " << page;
    EXPECT_FALSE(pageText(path, 1).contains(QStringLiteral("block-07")));
    EXPECT_FALSE(pageText(path, 1).contains(QStringLiteral("the-footer")));
    EXPECT_FALSE(pageText(path, 2).contains(QStringLiteral("the-footer")));

    // The footer's top sits 20 points above the bottom margin of the last page.
    const QString bbox = run(QStringLiteral("pdftotext"), {"-bbox", "-f", "3", "-l", "3", path, "-"});
    const auto m = QRegularExpression(QStringLiteral("yMin=\"([0-9.]+)\"[^>]*>the-footer<")).match(bbox);
    ASSERT_TRUE(m.hasMatch()) << bbox.toStdString();
    EXPECT_NEAR(m.captured(1).toDouble(), BlockFlow::pageHeight - BlockFlow::margin - 20, 4.0);
}

TEST_F(BlockFlowTest, AFooterThatNoLongerFitsOpensAPageOfItsOwn) {
    BlockFlow flow;
    for (int i = 0; i < 7; ++i) flow.add(std::make_unique<FixedBlock>(QStringLiteral("row-%1").arg(i), 100));
    flow.setFooter(std::make_unique<FixedBlock>(QStringLiteral("the-footer"), 80));
    const QString path = write(flow, QStringLiteral("footer.pdf"));
    ASSERT_EQ(pages(path), 2);
    EXPECT_TRUE(pageText(path, 2).contains(QStringLiteral("the-footer")));
}

TEST_F(BlockFlowTest, TextIsEmbeddedInTheBuiltInFontsWithArabicAndUrduShaped) {
    BlockFlow flow;
    flow.add(std::make_unique<TextBlock>(QStringLiteral("Kesto Office Supplies \u2013 Caf\u00e9 PKR \u20a8 1,250.00"), 12,
                                         Qt::black, true));
    flow.add(std::make_unique<TextBlock>(QStringLiteral("\u0645\u062a\u062c\u0631 \u0627\u0644\u0646\u0648\u0631"), 12,
                                         Qt::black));  // Arabic
    flow.add(std::make_unique<TextBlock>(QStringLiteral("\u06a9\u0631\u0627\u0686\u06cc \u0679\u0631\u06cc\u0688\u0631\u0632 \u06d2"), 12,
                                         Qt::black));  // Urdu, with letters Arabic lacks
    flow.add(std::make_unique<TableRowBlock>(QList<TableCell>{{QStringLiteral("Total"), 1}, {QStringLiteral("\u221e"), 1, true}},
                                             TableRowBlock::Style{}));
    const QString path = write(flow, QStringLiteral("fonts.pdf"));

    const QString fonts = run(QStringLiteral("pdffonts"), {path});
    for (const char* family : {"NotoSans-Bold", "NotoNaskhArabic", "DejaVuSans"})
        EXPECT_TRUE(fonts.contains(QLatin1String(family))) << family << "\n" << fonts.toStdString();
    // Every font is embedded: each listed font line says "yes" in the emb column.
    const QStringList lines = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : lines)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("\\byes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$")).match(line).hasMatch())
            << line.toStdString();

    // Shaped Arabic comes back as presentation forms between direction marks; folding both
    // sides gives the letters that were written, in their logical order.
    auto fold = [](QString s) {
        return s.normalized(QString::NormalizationForm_KC).remove(QRegularExpression(QStringLiteral("[\\x{202a}-\\x{202e}]")));
    };
    const QString raw = run(QStringLiteral("pdftotext"), {path, "-"});
    EXPECT_TRUE(raw.contains(QRegularExpression(QStringLiteral("[\\x{fb50}-\\x{fefc}]")))) << "Arabic left unshaped";
    EXPECT_FALSE(raw.contains(QRegularExpression(QStringLiteral("[\\x{fb00}-\\x{fb06}]")))) << "Latin ligatures";
    const QString text = fold(raw);
    for (const QString& written : {QStringLiteral("Caf\u00e9 PKR \u20a8 1,250.00"), QStringLiteral("\u0627\u0644\u0646\u0648\u0631"),
                                   QStringLiteral("\u0679\u0631\u06cc\u0688\u0631\u0632"), QStringLiteral("\u221e")})
        EXPECT_TRUE(text.contains(fold(written))) << written.toStdString() << "\n" << text.toStdString();
}

TEST_F(BlockFlowTest, FontsMeasureInPointsAtThePagesResolution) {
    // A 10-point line of Noto Sans is about 13.6 points high; measuring for a 96-dpi screen
    // would give about 18 and space every row of a document a third too far apart.
    const double h = pdfMetrics(pdfFont(10)).height();
    EXPECT_GT(h, 12.0);
    EXPECT_LT(h, 15.0);
}

}  // namespace
}  // namespace kesto
