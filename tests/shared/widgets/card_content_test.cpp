// A list card's own painted tile, chip and texts: drawn as the widgets they stand in for draw
// them, where those widgets would stand, in either direction and theme, and after a new word.
#include "core/theme/neumorphic_theme.h"
#include "screen_test.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/card_content.h"
#include "shared/widgets/text_label.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QImage>
#include <QToolTip>
#include <QVBoxLayout>
#include <memory>

namespace kesto {
namespace {

using testing::settle;

// One builder makes both kinds of card from the same texts, sizes and colours, so a difference
// between them can come only from painting the tile and chip instead of holding widgets.
class CardContentTest : public testing::ScreenTest {
protected:
    // An invoice card's content: a tile, a number over a date, an amount over a chip. `painted`
    // has the card paint its tile and chip, the other holds an IconTile and a chip widget.
    static std::unique_ptr<CardContent> invoiceCard(bool painted, const QColor& color, const QString& status) {
        auto card = painted ? std::make_unique<CardContent>(CardContent::Tile{AppIcon::Document, color, 50})
                            : std::make_unique<CardContent>(new IconTile(AppIcon::Document, color, 50));
        card->addLine(QStringLiteral("INV-2026-0005"), QStringLiteral("number"), CardContent::Title);
        card->addLine(QStringLiteral("2026-06-10"), QStringLiteral("date"));
        card->setFigureSpacing(4);
        card->addFigure(QStringLiteral("USD 50.00"), QStringLiteral("amount"));
        if (painted)
            card->setChip(status, color);
        else
            card->addFigureWidget(statusChip(status, color));
        // Both kinds get the same fixed size, which lets their rectangles and pictures be compared
        // directly.
        card->resize(560, 60);
        card->show();
        return card;
    }
};

TEST_F(CardContentTest, APaintedTileAndChipLookAndStandAsTheirWidgetsWould) {
    // The colours are taken once, before the look changes, and both cards receive the same ones,
    // so the comparison does not depend on what a theme would choose.
    const QColor green = NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Green);
    const QColor grey = NeumorphicTheme::colors().textSecondary;
    for (const auto& [dark, language] : {std::pair{false, "en"}, std::pair{true, "en"}, std::pair{false, "ar"}}) {
        SCOPED_TRACE(std::string(language) + (dark ? " dark" : " light"));
        // The look is set before the cards are built, so they are made under it. Direction is set
        // separately further down, so Arabic is also tried left to right and English right to
        // left.
        setLook(dark, language);
        const auto widgets = invoiceCard(false, green, QStringLiteral("PAID"));
        const auto painted = invoiceCard(true, green, QStringLiteral("PAID"));
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            widgets->setLayoutDirection(direction);
            painted->setLayoutDirection(direction);
            // A new word of another size, given to a shown card (one kept for another record).
            for (const auto& [status, color] : {std::pair{QStringLiteral("PAID"), green}, std::pair{QStringLiteral("CANCELLED"), grey}}) {
                // The first direction goes from "PAID" to the longer "CANCELLED", and the second
                // starts by going back, so the chip has to grow and to shrink on a card already
                // shown.
                widgets->findChild<Badge*>()->setText(status, color);
                painted->setChip(status, color);
                // The new word changes sizes, so the pending layout and painting must run before
                // the rectangles and pictures are read.
                settle(5);
                EXPECT_EQ(painted->tileRect(), widgets->findChild<IconTile*>()->geometry()) << direction;
                EXPECT_EQ(painted->chipRect(), widgets->findChild<Badge*>()->geometry()) << direction << status.toStdString();
                EXPECT_EQ(painted->sizeHint(), widgets->sizeHint()) << "asks its parent for the room the widgets ask";
                EXPECT_EQ(painted->chipText(), status);
                EXPECT_EQ(painted->accessibleDescription(), status);
                const QImage a = widgets->grab().toImage(), b = painted->grab().toImage();
                EXPECT_TRUE(a == b) << "drawn alike, " << direction << " " << status.toStdString();
            }
            // A tile of another colour.
            widgets->findChild<IconTile*>()->setColor(grey);
            painted->setTileColor(grey);
            settle(5);
            EXPECT_TRUE(widgets->grab().toImage() == painted->grab().toImage()) << "the tile's new colour, " << direction;
            // Both tiles go back to green so that the next direction changes the colour again;
            // left grey, its setTileColor call would change nothing.
            widgets->findChild<IconTile*>()->setColor(green);
            painted->setTileColor(green);
        }
    }
}

// The card as it was built of labels: a mark, a column of lines, a column of figures.
class LabelCard : public QWidget {
public:
    // The reference card for the painted texts. Its mark is an empty 40 by 40 widget, so the
    // pictures differ only if the texts do. The stretch of 1 gives spare width to the lines, while
    // the figures keep the width they ask for.
    LabelCard() {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(14);
        auto* mark = new QWidget;
        mark->setFixedSize(40, 40);
        row->addWidget(mark);
        row->addLayout(lines, 1);
        row->addLayout(figures);
        lines->setSpacing(2);
        figures->setSpacing(2);
        setMinimumHeight(50);
    }
    TextLabel* line(const QString& text, int size, QFont::Weight weight, TextLabel::Tone tone) {
        auto* label = new TextLabel(text, size, weight, tone, this);
        label->setElided(true);
        lines->addWidget(label);
        return label;
    }
    // A width of 0 leaves the label at its natural width, and no colour leaves the tone's own.
    // Trailing alignment means the right edge in left-to-right cards and the left edge in the
    // other direction.
    TextLabel* figure(const QString& text, int size, QFont::Weight weight, std::optional<QColor> color, int width) {
        auto* label = new TextLabel(text, size, weight, TextLabel::Tone::Primary, this);
        label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        if (color) label->setColor(color);
        if (width > 0) label->setFixedWidth(width);
        figures->addWidget(label);
        return label;
    }
    // These initializers run before the constructor's body, so both layouts exist when it adds
    // them to the row, although they are declared below it.
    QVBoxLayout* lines = new QVBoxLayout;
    QVBoxLayout* figures = new QVBoxLayout;
};

TEST_F(CardContentTest, PaintedTextsLookAndStandAsTheLabelsTheyReplace) {
    struct Case {
        const char* what;
        QString title, detail, figure;
        int width;        // the card's
        int figureWidth;  // a fixed end column, or none
        bool figureShown;
    };
    const QString arabic = QString::fromUtf8("\u0645\u062d\u0645\u062f \u0623\u0645\u064a\u0646 AJ-12");
    // The narrow case leaves the title 300 - 40 - 14 - 14 - 115 = 117 pixels, after the mark, two
    // gaps and the fixed figure column, so the long name must be cut. A figure width of 0 means no
    // fixed column.
    const Case cases[] = {
        {"an invoice", "INV-2026-0005", "2026-06-10", "USD 50.00", 560, 0, true},
        {"cut when narrow", "Al-Noor General Store and Sons Trading Company", "zed@mail.pk", "+923001112233", 300, 115, true},
        {"a script of the other direction", arabic, "2026-06-10", "PKR 1250.00", 560, 0, true},
        {"an empty detail and a hidden figure", "Banana", "", "", 420, 150, false},
    };
    const QColor amber(0xD97706);
    for (const auto& [dark, language] : {std::pair{false, "en"}, std::pair{true, "en"}, std::pair{false, "ar"}}) {
        setLook(dark, language);
        for (const Case& c : cases) {
            for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
                SCOPED_TRACE(std::string(c.what) + " " + language + (dark ? " dark " : " light ") +
                             (direction == Qt::RightToLeft ? "rtl" : "ltr"));
                LabelCard labels;
                TextLabel* title = labels.line(c.title, 15, QFont::Bold, TextLabel::Tone::Primary);
                TextLabel* detail = labels.line(c.detail, 12, QFont::Normal, TextLabel::Tone::Secondary);
                TextLabel* figure = labels.figure(c.figure, 13, QFont::Bold, amber, c.figureWidth);
                // A child hidden explicitly stays hidden when its parent is shown, so this can be
                // settled before show().
                figure->setVisible(c.figureShown);
                auto* mark = new QWidget;
                mark->setFixedSize(40, 40);
                CardContent painted(mark);
                painted.addLine(c.title, QStringLiteral("title"), CardContent::Title);
                painted.addLine(c.detail, QStringLiteral("detail"));
                painted.setFigureWidth(c.figureWidth);
                // addFigure returns the text it added, so size and visibility are set in the same
                // statement. The 13 pixels, the bold weight and amber must match the label above
                // for the pictures to agree.
                painted.addFigure(c.figure, QStringLiteral("figure"), CardContent::Title, amber).setPixelSize(13).setVisible(c.figureShown);
                // The casts give the list one element type, which the loop needs. Direction and
                // size are set before show(), so the cards first appear as they will be measured.
                for (QWidget* w : {static_cast<QWidget*>(&labels), static_cast<QWidget*>(&painted)}) {
                    w->setLayoutDirection(direction);
                    w->resize(c.width, 60);
                    w->show();
                }
                settle(5);
                // A parent layout shares out room by these hints, so equal hints keep a list's
                // layout the same whichever card it holds.
                EXPECT_EQ(painted.sizeHint(), labels.sizeHint());
                EXPECT_EQ(painted.minimumSizeHint(), labels.minimumSizeHint());
                EXPECT_EQ(painted.textRect(QStringLiteral("title")), title->geometry());
                EXPECT_EQ(painted.textRect(QStringLiteral("detail")), detail->geometry());
                // A hidden label is left out of its layout and its geometry means nothing, so the
                // rectangles are compared only for a shown figure.
                if (c.figureShown) {
                    EXPECT_EQ(painted.textRect(QStringLiteral("figure")), figure->geometry());
                }
                EXPECT_EQ(painted.isTextVisible(QStringLiteral("figure")), c.figureShown);
                // The label's text() is the text as cut to fit, so it is matched with shownText().
                // The card's text() keeps the whole title even when the narrow case cuts it.
                EXPECT_EQ(painted.shownText(QStringLiteral("title")), title->text());
                EXPECT_EQ(painted.text(QStringLiteral("title")), c.title);
                EXPECT_TRUE(labels.grab().toImage() == painted.grab().toImage()) << "drawn alike";
            }
        }
    }
}

TEST_F(CardContentTest, ACutTextShowsWholeInItsTipAndACardReadsAsItsTexts) {
    CardContent card(nullptr);
    card.addLine(QStringLiteral("Al-Noor General Store and Sons Trading Company"), QStringLiteral("name"), CardContent::Title);
    card.addLine(QStringLiteral("zed@mail.pk"), QStringLiteral("email"));
    card.addFigure(QStringLiteral("PKR 12.50"), QStringLiteral("total"));
    card.resize(260, 60);
    card.show();
    settle(5);
    const QString shown = card.shownText(QStringLiteral("name"));
    // The name must really be cut at 260 pixels, or the check of its tip below would prove
    // nothing.
    EXPECT_NE(shown, card.text(QStringLiteral("name")));
    EXPECT_TRUE(shown.contains(QStringLiteral("…"))) << shown.toStdString();

    // Sends the tip event straight to the card at the middle of the named text, without waiting
    // for a hovering mouse. Hiding any old tip first keeps it from being taken for the answer, and
    // an empty string means that no tip came up.
    auto tipAt = [&](const QString& name) {
        QToolTip::hideText();
        const QPoint at = card.textRect(name).center();
        QHelpEvent help(QEvent::ToolTip, at, card.mapToGlobal(at));
        QCoreApplication::sendEvent(&card, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // A whole text needs no tip: the card leaves the event to its row.
    const QPoint email = card.textRect(QStringLiteral("email")).center();
    // This event is sent by hand because the test needs its accepted flag, which tipAt does not
    // return. Qt offers a tip event that was not accepted to the parent widget.
    QHelpEvent onEmail(QEvent::ToolTip, email, card.mapToGlobal(email));
    QCoreApplication::sendEvent(&card, &onEmail);
    EXPECT_FALSE(onEmail.isAccepted());
    EXPECT_EQ(tipAt(QStringLiteral("name")), card.text(QStringLiteral("name")));
    QToolTip::hideText();

    // A kept card shown for another record says the new texts, lines before figures.
    card.setText(QStringLiteral("email"), QStringLiteral("khan@mail.pk"));
    EXPECT_EQ(card.texts(), QStringList({card.text(QStringLiteral("name")), QStringLiteral("khan@mail.pk"), QStringLiteral("PKR 12.50")}));
    EXPECT_EQ(card.texts(CardContent::Cut::AsPainted), QStringList({shown, QStringLiteral("khan@mail.pk"), QStringLiteral("PKR 12.50")}));
    // The name is read through the same interface before and after setAccessibleName, so it must
    // be worked out at each request. Until a name is set it joins the whole texts, so a screen
    // reader is not given the cut one.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&card);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), card.texts().join(QStringLiteral(", ")));
    card.setAccessibleName(QStringLiteral("Invoice"));
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Invoice")) << "a name of its own comes first";
}

}  // namespace
}  // namespace kesto
