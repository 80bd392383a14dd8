// The one widget that draws every legal section: each part shows only when the section has it,
// the number sits on its square or in the title, and the texts stay as written in every language.
#include "features/settings/data/legal_texts.h"
#include "features/settings/screens/privacy_policy_screen.h"
#include "features/settings/screens/terms_of_service_screen.h"
#include "features/settings/widgets/legal_page.h"
#include "screen_test.h"
#include "shared/widgets/text_label.h"

#include <memory>

namespace kesto::testing {
namespace {

class LegalPagesTest : public ScreenTest {
protected:
    // findChildren searches the whole tree below the card, so labels in nested rows and boxes are
    // included.
    static QStringList shownTexts(QWidget* card) {
        QStringList texts;
        for (TextLabel* label : card->findChildren<TextLabel*>()) texts << label->fullText();
        return texts;
    }
};

// The full list of texts is compared, so an extra, missing or reordered label fails as well as a
// wrong one.
TEST_F(LegalPagesTest, EachPartOfASectionShowsOnlyWhenItHasOne) {
    // A highlight needs both the flag and its text. Two rows give only one half each, and neither
    // may leave a box or an empty label. With InTitle the number has no label of its own: "6" and
    // "Terms" become the single text "6. Terms".
    const struct {
        const char* what;
        LegalSection section;
        LegalLook::Numbers numbers;
        QStringList texts;  // every label of the card, in order
        bool note;
        bool highlight;
    } cases[] = {
        {"plain", {"1", "Intro", "Body", {}, std::nullopt, false, std::nullopt}, LegalLook::Numbers::OnSquare,
         {"1", "Intro", "Body"}, false, false},
        {"bullets and note", {"2", "Kinds", "Body", {"One", "Two"}, QStringLiteral("Aside"), false, std::nullopt},
         LegalLook::Numbers::OnSquare, {"2", "Kinds", "Body", "One", "Two", "Aside"}, true, false},
        {"highlight text without the flag", {"3", "Quiet", "Body", {}, std::nullopt, false, QStringLiteral("Loud")},
         LegalLook::Numbers::OnSquare, {"3", "Quiet", "Body"}, false, false},
        {"flag without a highlight text", {"4", "Empty", "Body", {}, std::nullopt, true, std::nullopt},
         LegalLook::Numbers::OnSquare, {"4", "Empty", "Body"}, false, false},
        {"highlighted", {"5", "Loud", "Body", {}, std::nullopt, true, QStringLiteral("Mind this")},
         LegalLook::Numbers::OnSquare, {"5", "Loud", "Body", "Mind this"}, false, true},
        {"number in the title", {"6", "Terms", "Line\n• A bullet line", {}, std::nullopt, false, std::nullopt},
         LegalLook::Numbers::InTitle, {"6. Terms", "Line\n• A bullet line"}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The card is never shown. The checks read its labels and object names, not its pixels,
        // and the unique_ptr deletes it at the end of the round.
        std::unique_ptr<QWidget> card(legalSectionCard(c.section, c.numbers, QStringLiteral("doc")));
        // The last argument of legalSectionCard is the prefix of the object names: "doc" gives
        // docSection_1, docNote and docHighlight.
        EXPECT_EQ(card->objectName(), QStringLiteral("docSection_") + c.section.number);
        EXPECT_EQ(shownTexts(card.get()), c.texts);
        // Comparing two booleans covers both directions: the note must be there when expected and
        // absent otherwise.
        EXPECT_EQ(card->findChild<TextLabel*>(QStringLiteral("docNote")) != nullptr, c.note);
        EXPECT_EQ(card->findChild<TextLabel*>(QStringLiteral("docHighlight")) != nullptr, c.highlight);
    }
}

// Arabic turns the page, not the words: the policy reads as written.
TEST_F(LegalPagesTest, ThePolicyReadsTheSameInEveryLanguage) {
    for (const char* language : {"en", "ar", "ur", "fr"}) {
        SCOPED_TRACE(language);
        // Set before the page is opened, so the page is built under that language.
        setLook(false, language);
        auto* page = open<PrivacyPolicyScreen>(QStringLiteral("/settings/privacy-policy"));
        ASSERT_NE(page, nullptr);
        // The expected texts come from the same data the page draws, so a section added there is
        // checked without a change here.
        for (const LegalSection& section : privacyPolicy().sections) {
            auto* card = page->findChild<QWidget*>(QStringLiteral("policySection_") + section.number);
            ASSERT_NE(card, nullptr) << section.number.toStdString();
            // contains and not equality, because the card may also hold its number, bullets, a
            // note and a highlight.
            EXPECT_TRUE(shownTexts(card).contains(section.title)) << section.title.toStdString();
            EXPECT_TRUE(shownTexts(card).contains(section.body)) << section.title.toStdString();
        }
    }
}

// The terms' date is a pill on the banner, lighter than the gradient around it, in every look.
TEST_F(LegalPagesTest, TheTermsDateIsABadgeOnTheBanner) {
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        setLook(dark, "en");
        auto* page = open<TermsOfServiceScreen>(QStringLiteral("/settings/terms"));
        ASSERT_NE(page, nullptr);
        auto* banner = page->findChild<QWidget*>(QStringLiteral("gradientBanner"));
        ASSERT_NE(banner, nullptr);
        auto* badge = banner->findChild<TextLabel*>(QStringLiteral("bannerBadge"));
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->fullText(), "Last Updated: September 2026");
        EXPECT_EQ(shownTexts(banner).count("Last Updated: September 2026"), 1) << "the badge only, not a line too";
        settle(100);
        // The geometry read below means something only after the layout has run.
        ASSERT_TRUE(waitUntil([&] { return badge->isVisible() && badge->width() > 40; }));
        EXPECT_LT(badge->width(), banner->width() / 2) << "a pill, not a line across the banner";
        const QImage shot = banner->grab().toImage();
        // geometry() is relative to the badge's parent, so these positions fit the banner's
        // picture as long as the banner is that parent.
        const QRect box = badge->geometry();
        const int y = box.center().y();
        // Both samples lie on the badge's middle row, 5 pixels inside its left edge and 8 outside
        // it, so only the step across the edge separates them.
        const QColor inside(shot.pixel(box.left() + 5, y));
        const QColor outside(shot.pixel(box.left() - 8, y));
        // Lightness runs from 0 to 255; the margin of 10 keeps the gradient's own slight change
        // from passing as a pill.
        EXPECT_GT(inside.lightness(), outside.lightness() + 10);
    }
}

}  // namespace
}  // namespace kesto::testing
