// A list card's own painted tile and chip: drawn as the widgets they stand in for draw them,
// where those widgets would stand, in either direction and theme, and after a new word.
#include "core/theme/neumorphic_theme.h"
#include "screen_test.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/card_content.h"

#include <QImage>
#include <memory>

namespace kesto {
namespace {

using testing::settle;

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
        card->resize(560, 60);
        card->show();
        return card;
    }
};

TEST_F(CardContentTest, APaintedTileAndChipLookAndStandAsTheirWidgetsWould) {
    const QColor green = NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Green);
    const QColor grey = NeumorphicTheme::colors().textSecondary;
    for (const auto& [dark, language] : {std::pair{false, "en"}, std::pair{true, "en"}, std::pair{false, "ar"}}) {
        SCOPED_TRACE(std::string(language) + (dark ? " dark" : " light"));
        setLook(dark, language);
        const auto widgets = invoiceCard(false, green, QStringLiteral("PAID"));
        const auto painted = invoiceCard(true, green, QStringLiteral("PAID"));
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            widgets->setLayoutDirection(direction);
            painted->setLayoutDirection(direction);
            // A new word of another size, given to a shown card (one kept for another record).
            for (const auto& [status, color] : {std::pair{QStringLiteral("PAID"), green}, std::pair{QStringLiteral("CANCELLED"), grey}}) {
                widgets->findChild<Badge*>()->setText(status, color);
                painted->setChip(status, color);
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
            widgets->findChild<IconTile*>()->setColor(green);
            painted->setTileColor(green);
        }
    }
}

}  // namespace
}  // namespace kesto
