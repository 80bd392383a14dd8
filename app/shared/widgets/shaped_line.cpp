/*
 * Shapes a text once as a single line and keeps the result in a program-wide table for widgets to
 * draw. shapedLine() does the lookup and the layout, while labelLine() and drawnAsShapedLine()
 * sort out texts that need other drawing rules. The table has no lock, so calls belong on one
 * thread.
 */
#include "shared/widgets/shaped_line.h"

#include "shared/widgets/font_epoch.h"

#include <QHash>
#include <QPaintDevice>
#include <QTextLayout>

namespace kesto {

namespace {

struct LineKey {
    QString text;
    QFont font;
    int dpi = 0;
    bool operator==(const LineKey&) const = default;
};
size_t qHash(const LineKey& key, size_t seed = 0) { return qHashMulti(seed, key.text, key.font, key.dpi); }

// Emptied as a whole when the font epoch changes or more than 1024 lines are held. Layouts that
// callers still hold survive this, since they are shared pointers.
QHash<LineKey, ShapedLine>& shapedLines() {
    static QHash<LineKey, ShapedLine> lines;
    static int epoch = fontEpoch();
    if (epoch != fontEpoch() || lines.size() > 1024) {
        epoch = fontEpoch();
        lines.clear();
    }
    return lines;
}

}  // namespace

ShapedLine shapedLine(const QString& text, const QFont& font, const QPaintDevice* device) {
    const LineKey key{text, font, device ? device->logicalDpiY() : 0};
    auto& lines = shapedLines();
    if (const auto known = lines.constFind(key); known != lines.cend()) return *known;
    ShapedLine shaped;
    shaped.direction = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    auto layout = std::make_shared<QTextLayout>(text, font, const_cast<QPaintDevice*>(device));
    QTextOption option;
    option.setTextDirection(shaped.direction);
    // Left even for right-to-left text: aligned right on a line this wide, the glyphs would land
    // far from x = 0.
    option.setAlignment(Qt::AlignLeft);
    layout->setTextOption(option);
    // Keeps the shaped glyphs after endLayout(); without it each draw would shape the text again.
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    // A second valid line means the text broke in spite of the huge width.
    const bool single = !layout->createLine().isValid();
    layout->endLayout();
    if (single) {
        line = layout->lineAt(0);
        shaped.width = line.naturalTextWidth();
        shaped.advance = line.horizontalAdvance();
        shaped.height = line.ascent() + line.descent();
        shaped.layout = std::move(layout);
    }
    // A text that broke is stored too, with a null layout, so it isn't laid out again at each
    // paint.
    return *lines.insert(key, shaped);
}

ShapedLine labelLine(const QString& text, const QFont& font, const QPaintDevice* device) {
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace() || font.underline() || font.strikeOut() ||
        font.overline())
        return {};
    for (const QChar ch : text)
        if (ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == u'\x9c' || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator)
            return {};
    return shapedLine(text, font, device);
}

// Stricter than labelLine() about "&" but not about spaces at the ends: "Salt & Pepper" is refused
// here, while labelLine() shapes it.
bool drawnAsShapedLine(const QString& text) {
    for (const QChar ch : text)
        if (ch == u'&' || ch == u'\n' || ch == u'\r' || ch == u'\t' || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator)
            return false;
    return !text.isEmpty();
}

}  // namespace kesto
