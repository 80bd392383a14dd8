// The kit's text label: its own box through restyles, text set through a plain QLabel handle,
// and figures that keep reading left to right in a right-to-left screen.
#include "core/theme/neumorphic_theme.h"
#include "screen_test.h"
#include "shared/widgets/text_label.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLineEdit>
#include <functional>
#include <QLabel>
#include <cmath>
#include <map>
#include <vector>

namespace kesto {
namespace {

using testing::settle;

class TextLabelTest : public testing::ScreenTest {
protected:
    // What the label itself paints, on a clear picture (not the window's background under it).
    static QImage picture(QWidget& w) {
        QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image.convertToFormat(QImage::Format_ARGB32);
    }
    // The inked part of a label's picture (pixels darker than its background), cut to its bounds.
    static QImage ink(QWidget& w) { return inkOf(picture(w)); }
    static QImage inkOf(const QImage& image) {
        const QRgb background = image.pixel(0, 0);
        QRect bounds;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != background) bounds |= QRect(x, y, 1, 1);
        return image.copy(bounds);
    }
    // How far apart two pictures of one line are, pixel by pixel, at the best of a few pixels'
    // shift (the two may land on different sub-pixel positions): 0 is the same, about 1 is
    // as different as their ink.
    static double difference(const QImage& a, const QImage& b) {
        const auto inkAt = [](const QImage& image, int x, int y) {
            if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return 0;
            const QRgb p = image.pixel(x, y);
            return qAlpha(p) * (255 - qGray(p)) / 255;
        };
        double best = 1e9;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                double diff = 0, total = 0;
                for (int y = 0; y < std::max(a.height(), b.height()); ++y)
                    for (int x = 0; x < std::max(a.width(), b.width()); ++x) {
                        const int va = inkAt(a, x, y), vb = inkAt(b, x + dx, y + dy);
                        diff += std::abs(va - vb);
                        total += va + vb;
                    }
                if (total > 0) best = std::min(best, 2 * diff / total);
            }
        return best;
    }
};

TEST_F(TextLabelTest, ABoxAndAHandleSetTextOutliveRestyles) {
    QWidget host;
    host.resize(300, 120);
    auto* label = new TextLabel(QStringLiteral("7"), 14, QFont::Bold, TextLabel::Tone::Primary, &host);
    label->setColor(QColor(Qt::white));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(10, 10, 40, 40);
    label->setBox(QColor(0xFF1A56DB), QColor(0xFFE02424), 7);
    host.show();
    for (const bool dark : {true, false}) {
        setLook(dark, "en");  // a theme change restyles every label
        settle(20);
        const QImage shot = picture(*label);
        EXPECT_EQ(QColor(shot.pixel(20, 6)), QColor(0xFF1A56DB)) << dark;  // the fill
        EXPECT_EQ(QColor(shot.pixel(20, 0)), QColor(0xFFE02424)) << dark;  // the border
    }
    // A text put in through a plain QLabel handle is the label's text, restyles and all.
    QLabel* handle = label;
    handle->setText(QStringLiteral("Transaction History"));
    label->setPixelSize(18);
    setLook(true, "en");
    settle(20);
    EXPECT_EQ(label->fullText(), "Transaction History");
    EXPECT_EQ(handle->text(), "Transaction History");
    label->setBox(std::nullopt);
    EXPECT_EQ(picture(*label).pixelColor(2, 2).alpha(), 0);  // no box left behind
}

// Labels of either tone (and one with a colour of its own) take their ink from the theme of the
// moment, through switches both ways, and so does a label made after a switch; labels given a
// ground of their own keep it under the same ink.
TEST_F(TextLabelTest, EveryLabelTakesTheInkOfTheThemeOfTheMoment) {
    QWidget host;
    host.resize(300, 120);
    auto* primary = new TextLabel(QStringLiteral("Primary"), 14, QFont::Bold, TextLabel::Tone::Primary, &host);
    auto* secondary = new TextLabel(QStringLiteral("Secondary"), 12, QFont::Normal, TextLabel::Tone::Secondary, &host);
    auto* own = new TextLabel(QStringLiteral("Own"), 12, QFont::Normal, TextLabel::Tone::Secondary, &host);
    own->setColor(QColor(0xFF1A56DB));
    std::map<TextLabel*, QColor> grounds;
    for (const QColor ground : {QColor(0xFFFFF3C4), QColor(0xFFD1FADF)}) {
        auto* label = new TextLabel(QStringLiteral("On a ground"), 14, QFont::Bold, TextLabel::Tone::Primary, &host);
        QPalette p = label->palette();
        p.setColor(QPalette::Window, ground);
        label->setPalette(p);
        grounds[label] = ground;
    }
    host.show();
    const auto inks = [&](TextLabel* label) {
        QList<QColor> colours;
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            colours << label->palette().color(group, QPalette::WindowText) << label->palette().color(group, QPalette::Text);
        return colours;
    };
    for (const bool dark : {true, false, true}) {
        setLook(dark, "en");
        settle(20);
        const NeumorphicPalette theme = dark ? NeumorphicPalette::dark() : NeumorphicPalette::light();
        auto* made = new TextLabel(QStringLiteral("Made"), 12, QFont::Normal, TextLabel::Tone::Secondary, &host);
        std::vector<std::pair<TextLabel*, QColor>> expected{
            {primary, theme.textPrimary}, {secondary, theme.textSecondary}, {own, QColor(0xFF1A56DB)}, {made, theme.textSecondary}};
        for (const auto& [label, ground] : grounds) expected.push_back({label, theme.textPrimary});
        for (const auto& [label, ink] : expected) {
            EXPECT_EQ(inks(label), QList<QColor>(6, ink)) << label->text().toStdString() << " dark " << dark;
            // Everything but the ink is the theme's, but a ground the label was given.
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                if (role == QPalette::WindowText || role == QPalette::Text) continue;
                const QColor want = role == QPalette::Window && grounds.count(label)
                                        ? grounds[label]
                                        : host.palette().color(QPalette::Active, QPalette::ColorRole(role));
                EXPECT_EQ(label->palette().color(QPalette::Active, QPalette::ColorRole(role)), want)
                    << label->text().toStdString() << " role " << role << " dark " << dark;
            }
        }
        delete made;
    }
}

// In an Arabic sentence a figure, a code or a phone number still reads left to right: the
// part left of the Arabic words draws the same marks as the figure alone, left to right.
TEST_F(TextLabelTest, FiguresAndCodesReadLeftToRightInARightToLeftLabel) {
    const QString prefix = QString::fromUtf8("الرصيد: ");
    const struct {
        const char* figure;
        bool ordinaryLabelTurnsIt;  // what a label without isolates draws
    } cases[] = {{"-250", true}, {"+92 300 1234567", true}, {"AJ-1", false}, {"USD 1,250.00", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figure);
        const QString text = QString::fromUtf8(c.figure);
        QWidget ltrHost, rtlHost;
        rtlHost.setLayoutDirection(Qt::RightToLeft);
        auto* reference = new TextLabel(text, 16, QFont::Normal, TextLabel::Tone::Primary, &ltrHost);
        auto* sentence = new TextLabel(prefix + text, 16, QFont::Normal, TextLabel::Tone::Primary, &rtlHost);
        auto* words = new TextLabel(prefix, 16, QFont::Normal, TextLabel::Tone::Primary, &rtlHost);
        auto* plain = new QLabel(prefix + text, &rtlHost);  // an ordinary label, for comparison
        plain->setFont(sentence->font());
        for (QWidget* w : {static_cast<QWidget*>(reference), static_cast<QWidget*>(sentence), static_cast<QWidget*>(words),
                           static_cast<QWidget*>(plain)})
            w->resize(360, 30);
        EXPECT_EQ(sentence->fullText(), prefix + text);
        // The Arabic words stand at the right; what is left of them is the figure.
        const QImage wordsPicture = picture(*words);
        int wordsLeft = wordsPicture.width();
        for (int x = 0; x < wordsPicture.width() && wordsLeft == wordsPicture.width(); ++x)
            for (int y = 0; y < wordsPicture.height(); ++y)
                if (wordsPicture.pixel(x, y) != wordsPicture.pixel(0, 0)) {
                    wordsLeft = x;
                    break;
                }
        const auto figurePart = [&](QWidget& w) {
            QImage image = picture(w);
            return inkOf(image.copy(0, 0, wordsLeft - 1, image.height()));
        };
        // Sub-pixel placement alone leaves up to about 0.3; a turned figure is near 1.
        EXPECT_LT(difference(figurePart(*sentence), ink(*reference)), 0.4);
        if (c.ordinaryLabelTurnsIt) {
            EXPECT_GT(difference(figurePart(*plain), ink(*reference)), 0.8);
        }
    }
}

// A label of one line measures its text once, and asks for what a plain QLabel with the same
// text, font, margins and alignment would: whatever the script, an empty text, two lines, a
// font changed after the text (an empty label is QLabel's own, which keeps its first room).
TEST_F(TextLabelTest, ALineAsksForTheRoomAPlainLabelWould) {
    const struct Case {
        const char* name;
        QString text;
        int pixelSize;
        QFont::Weight weight;
        Qt::Alignment alignment;
        int margin;
        QMargins contents;
    } cases[] = {
        {"latin", QStringLiteral("INV-2026-0001"), 14, QFont::Bold, Qt::AlignLeft | Qt::AlignVCenter, 0, {}},
        {"arabic", QStringLiteral("فاتورة مدفوعة"), 13, QFont::Normal, Qt::AlignRight | Qt::AlignVCenter, 0, {}},
        {"empty", QString(), 14, QFont::Normal, Qt::AlignLeft, 0, {}},
        {"two lines", QStringLiteral("Green Valley\nTraders"), 12, QFont::Normal, Qt::AlignHCenter, 0, {}},
        {"margins", QStringLiteral("USD 1,250.00"), 16, QFont::DemiBold, Qt::AlignRight, 3, {4, 2, 6, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLabel label(c.text, c.pixelSize, c.weight);
        label.setAlignment(c.alignment);
        label.setMargin(c.margin);
        label.setContentsMargins(c.contents);
        auto plainLike = [&](QLabel& plain) {
            plain.setFont(label.font());
            plain.setText(label.text());
            plain.setAlignment(label.alignment());
            plain.setMargin(c.margin);
            plain.setContentsMargins(c.contents);
        };
        QLabel plain;
        plainLike(plain);
        EXPECT_EQ(label.sizeHint(), plain.sizeHint());
        EXPECT_EQ(label.minimumSizeHint(), plain.minimumSizeHint());
        if (c.text.isEmpty()) continue;
        // A new font after the text: measured again.
        label.setPixelSize(c.pixelSize + 6);
        QLabel larger;
        plainLike(larger);
        EXPECT_EQ(label.sizeHint(), larger.sizeHint());
        EXPECT_NE(label.sizeHint(), plain.sizeHint());
    }
}

// A wrapped label is as tall as a plain wrapped QLabel at every width: one line where the text
// fits (wide, just wide enough), more where it wraps or is too narrow for a word.
TEST_F(TextLabelTest, AWrappedLabelIsAsTallAsAPlainOneAtEveryWidth) {
    const struct Case {
        const char* name;
        QString text;
        int pixelSize;
        int margin;
        QMargins contents;
        int minimumHeight;
    } cases[] = {
        {"latin", QStringLiteral("4000 - Sales Revenue of the shop"), 14, 0, {}, 0},
        {"arabic", QStringLiteral("إيرادات المبيعات للمتجر"), 13, 0, {}, 0},
        {"margins", QStringLiteral("Owner Equity (Balancing)"), 16, 3, {4, 2, 6, 1}, 0},
        {"minimum height", QStringLiteral("Accounts Payable"), 12, 0, {}, 40},
        {"two lines", QStringLiteral("Green Valley\nTraders"), 12, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLabel label(c.text, c.pixelSize, QFont::Bold);
        label.setWordWrap(true);
        label.setMargin(c.margin);
        label.setContentsMargins(c.contents);
        label.setMinimumHeight(c.minimumHeight);
        QLabel plain;
        plain.setFont(label.font());
        plain.setText(label.text());
        plain.setWordWrap(true);
        plain.setMargin(c.margin);
        plain.setContentsMargins(c.contents);
        plain.setMinimumHeight(c.minimumHeight);
        const int natural = plain.sizeHint().width();
        QFontMetrics metrics(label.font());
        const int lineWidth = metrics.boundingRect(0, 0, 2000, 2000, 0, c.text).width();
        const int around = 2 * c.margin + c.contents.left() + c.contents.right();
        for (int width : {2000, lineWidth + around + 1, lineWidth + around, lineWidth + around - 1, natural / 2, 30, 0}) {
            SCOPED_TRACE(width);
            EXPECT_EQ(label.heightForWidth(width), plain.heightForWidth(width));
        }
        // A new text is measured afresh.
        label.setText(c.text + QStringLiteral(" and more words after it"));
        plain.setText(label.text());
        EXPECT_EQ(label.heightForWidth(lineWidth + around), plain.heightForWidth(lineWidth + around));
        // The longer text wraps where the first fitted.
        if (c.minimumHeight == 0) {
            EXPECT_GT(label.heightForWidth(lineWidth + around), label.heightForWidth(2000));
        }
    }
}

// A line is painted where and as a plain QLabel paints it, pixel for pixel: every script and
// direction, each alignment, margins, a box too narrow (clipped), a cut label, letter spacing.
TEST_F(TextLabelTest, ALineIsPaintedAsAPlainLabelPaintsIt) {
    const QString arabic = QStringLiteral("فاتورة مدفوعة"), urdu = QStringLiteral("ادائیگی باقی ہے");
    const struct Case {
        const char* name;
        QString text;
        Qt::Alignment alignment;
        Qt::LayoutDirection direction;
        QSize extra;  // the label's size beyond its hint (negative: narrower than its text)
        int margin = 0;
        QMargins contents = {};
        bool elided = false;
        qreal letterSpacing = 0;
        // Given its text while it could take focus: QLabel lays it out as a document from then on.
        bool onceFocusable = false;
        int pixelSize = 15;
        QFont::Weight weight = QFont::DemiBold;
    } cases[] = {
        {"latin leading", QStringLiteral("INV-2026-0001"), Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, {40, 6}},
        {"latin trailing", QStringLiteral("USD 1,250.00"), Qt::AlignRight | Qt::AlignVCenter, Qt::LeftToRight, {37, 5}},
        {"latin centred", QStringLiteral("Green Valley Traders"), Qt::AlignCenter, Qt::LeftToRight, {23, 9}},
        {"latin bottom", QStringLiteral("Paid"), Qt::AlignLeft | Qt::AlignBottom, Qt::LeftToRight, {11, 7}, 2, {3, 1, 4, 2}},
        {"latin spaced", QStringLiteral("OVERDUE"), Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, {9, 4}, 0, {}, false, 1.5},
        {"latin clipped", QStringLiteral("A name longer than its room"), Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, {-60, 0}},
        {"latin clipped trailing", QStringLiteral("A name longer than its room"), Qt::AlignRight, Qt::LeftToRight, {-45, 2}, 6, {5, 0, 3, 0}},
        {"latin cut", QStringLiteral("Green Valley Traders and Wholesale"), Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, {-70, 0}, 0, {}, true},
        {"arabic leading", arabic, Qt::AlignLeft | Qt::AlignVCenter, Qt::RightToLeft, {33, 4}},
        {"arabic trailing", arabic, Qt::AlignRight | Qt::AlignVCenter, Qt::RightToLeft, {29, 4}},
        {"urdu centred", urdu, Qt::AlignHCenter | Qt::AlignVCenter, Qt::RightToLeft, {21, 3}},
        {"arabic with a figure", QStringLiteral("الرصيد: USD 1,250.00"), Qt::AlignLeft | Qt::AlignVCenter, Qt::RightToLeft, {30, 4}},
        {"latin in a right-to-left screen", QStringLiteral("INV-2026-0001"), Qt::AlignLeft | Qt::AlignVCenter, Qt::RightToLeft, {25, 4}},
        {"arabic in a left-to-right screen", arabic, Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, {25, 4}},
        {"once focusable", QStringLiteral("Select an item to add"), Qt::AlignLeft | Qt::AlignVCenter, Qt::LeftToRight, {20, 0},
         0, {}, false, 0, true, 18, QFont::Bold},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        host.setLayoutDirection(c.direction);
        auto* label = new TextLabel(c.text, c.pixelSize, c.weight, TextLabel::Tone::Primary, &host);
        label->setAlignment(c.alignment);
        label->setMargin(c.margin);
        label->setContentsMargins(c.contents);
        label->setLetterSpacing(c.letterSpacing);
        label->setElided(c.elided);
        const auto history = [&](QLabel& l) {
            if (!c.onceFocusable) return;
            l.setFocusPolicy(Qt::StrongFocus);
            l.setText(l.text() + QStringLiteral("."));
            l.setText(l.text().chopped(1));
            l.setFocusPolicy(Qt::NoFocus);
        };
        history(*label);
        label->resize(label->sizeHint() + c.extra);
        const QImage mine = picture(*label);  // a hidden label takes its new size (and its cut) here
        if (c.elided) {
            EXPECT_NE(label->text(), label->fullText());
        }
        auto* plain = new QLabel(label->text(), &host);
        plain->setFont(label->font());
        plain->setPalette(label->palette());
        plain->setAlignment(label->alignment());
        plain->setMargin(c.margin);
        plain->setContentsMargins(c.contents);
        history(*plain);
        plain->resize(label->size());
        const QImage theirs = picture(*plain);
        int differing = 0;
        for (int y = 0; y < mine.height(); ++y)
            for (int x = 0; x < mine.width(); ++x) differing += mine.pixel(x, y) != theirs.pixel(x, y);
        EXPECT_EQ(differing, 0);
        EXPECT_GT(inkOf(mine).width(), 10) << "nothing painted";
        if (c.elided) continue;
        // And it asks for the same room.
        EXPECT_EQ(label->sizeHint(), plain->sizeHint());
        EXPECT_EQ(label->minimumSizeHint(), plain->minimumSizeHint());
    }
}

// What QLabel draws by rules of its own is left to it: colours of a style sheet on the label or
// around it, a mnemonic it keeps from a buddy it had, a frame of no width.
TEST_F(TextLabelTest, WhatQLabelDrawsByOtherRulesIsLeftToIt) {
    const struct Case {
        const char* name;
        QString text;
        std::function<void(QLabel&)> setup;  // given to both labels
        std::function<void(QWidget&)> host;
    } cases[] = {
        {"a style sheet colour around it", QStringLiteral("Paid in full"), [](QLabel&) {},
         [](QWidget& h) { h.setStyleSheet(QStringLiteral("QLabel { color: #d00000; }")); }},
        {"a style sheet colour of its own", QStringLiteral("Paid in full"),
         [](QLabel& l) { l.setStyleSheet(QStringLiteral("color: #d00000;")); }, [](QWidget&) {}},
        {"a buddy it had", QStringLiteral("&Amount due"),
         [](QLabel& l) {
             auto* edit = new QLineEdit(l.parentWidget());
             l.setBuddy(edit);
             l.setBuddy(nullptr);
         },
         [](QWidget&) {}},
        {"a line frame of no width", QStringLiteral("Green Valley"),
         [](QLabel& l) {
             l.setFrameShape(QFrame::HLine);
             l.setLineWidth(0);
         },
         [](QWidget&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        c.host(host);
        auto* label = new TextLabel(c.text, 15, QFont::DemiBold, TextLabel::Tone::Primary, &host);
        auto* plain = new QLabel(c.text, &host);
        plain->setFont(label->font());
        plain->setPalette(label->palette());
        plain->setAlignment(label->alignment());
        c.setup(*label);
        c.setup(*plain);
        label->resize(plain->sizeHint() + QSize(20, 6));
        plain->resize(label->size());
        const QImage mine = picture(*label), theirs = picture(*plain);
        int differing = 0;
        for (int y = 0; y < mine.height(); ++y)
            for (int x = 0; x < mine.width(); ++x) differing += mine.pixel(x, y) != theirs.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

// A font the program gains while it runs is drawn with at once, as QLabel draws with it: what
// was shaped before is shaped again.
TEST_F(TextLabelTest, AFontAddedLaterIsDrawnWith) {
    QWidget host;
    const QString text = QStringLiteral("Icons \ue600\ue601\ue602");
    auto* label = new TextLabel(text, 18, QFont::Normal, TextLabel::Tone::Primary, &host);
    QFont font = label->font();
    font.setFamilies({QStringLiteral("icomoon"), QStringLiteral("DejaVu Sans")});
    static_cast<QLabel*>(label)->setFont(font);
    label->resize(label->sizeHint() + QSize(40, 6));
    const QImage before = picture(*label);
    // A font file that Qt's own development package brings.
    ASSERT_GE(QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/qt6/doc/global/template/style/icomoon.ttf")), 0);
    auto* plain = new QLabel(label->text(), &host);
    plain->setFont(label->font());
    plain->setPalette(label->palette());
    plain->setAlignment(label->alignment());
    plain->resize(label->size());
    const QImage after = picture(*label), theirs = picture(*plain);
    EXPECT_NE(before, theirs) << "the new font changes the look";
    EXPECT_EQ(after, theirs);
}

// A cut label shows its text whole while it fits exactly, and cut one pixel narrower.
TEST_F(TextLabelTest, ACutLabelIsCutOnlyWhenItsTextDoesNotFit) {
    QWidget page;
    auto* label = new TextLabel(QStringLiteral("Green Valley Traders"), 16, QFont::Bold, TextLabel::Tone::Primary, &page);
    label->setElided(true);
    page.show();
    const int width = int(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(label->fullText())));
    label->resize(width, 24);
    settle(5);
    EXPECT_EQ(label->text(), label->fullText());
    EXPECT_TRUE(label->toolTip().isEmpty());
    label->resize(width - 1, 24);
    settle(5);
    EXPECT_NE(label->text(), label->fullText());
    // The ellipsis inside the cut text's own isolate, so it stays at the text's end in either direction.
    EXPECT_TRUE(label->text().endsWith(QStringLiteral("…") + QChar(0x2069)));
    EXPECT_EQ(label->toolTip(), label->fullText());
}

// A cut label given its text while its page is already shown gets the room for that text.
TEST_F(TextLabelTest, ACutLabelGivenANewTextOnAShownPageGetsRoomForIt) {
    QWidget page;
    auto* row = new QHBoxLayout(&page);
    auto* name = new TextLabel({}, 22, QFont::Bold);
    name->setElided(true);
    row->addWidget(name, 0);
    row->addStretch(1);
    page.resize(600, 60);
    page.show();
    settle(20);
    for (const QString& text : {QStringLiteral("Green Valley Traders"), QStringLiteral("Green Valley Traders and Wholesale")}) {
        name->setText(text);
        settle(20);
        EXPECT_EQ(name->text(), text);
    }
    // Narrower than its text, it is cut and says the whole text in its tooltip.
    page.resize(160, 60);
    settle(20);
    EXPECT_NE(name->text(), name->fullText());
    EXPECT_EQ(name->toolTip(), name->fullText());
}

}  // namespace
}  // namespace kesto
