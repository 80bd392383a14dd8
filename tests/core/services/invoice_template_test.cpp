/*
 * Checks how the chosen invoice template is stored and read back, and what the templates look
 * like. The first two tests work through containers laid over the fake preferences; the store is
 * what two containers share, so a new container stands for a new start of the program. The last
 * test needs no container: it walks one table against the styles, the cards and the name
 * conversion together, with the row number serving as enum value and card position.
 */
#include "core/services/invoice_template.h"
#include "cells_test.h"

using namespace kesto;
using namespace kesto::testing;

namespace {

using InvoiceTemplateTest = CellsTest;

TEST_F(InvoiceTemplateTest, StoredTextPicksTheTemplateOnlyByItsExactName) {
    struct Case {
        // No value leaves the key out of the store, which is a different case from the empty
        // string in the last row.
        std::optional<QString> stored;
        InvoiceTemplate expected;
    };
    const Case cases[] = {
        {std::nullopt, InvoiceTemplate::classicBlue},
        {QString("goldenZodovaz"), InvoiceTemplate::goldenZodovaz},
        {QString("elegantBlack"), InvoiceTemplate::elegantBlack},
        {QString("InvoiceTemplate.goldenZodovaz"), InvoiceTemplate::classicBlue},
        {QString("GoldenZodovaz"), InvoiceTemplate::classicBlue},
        {QString("7"), InvoiceTemplate::classicBlue},
        {QString(""), InvoiceTemplate::classicBlue},
    };
    for (const Case& c : cases) {
        // The store outlives the row, so a row without a value would otherwise find the key of the
        // row before it.
        fakes.preferences->values.clear();
        if (c.stored) fakes.preferences->values.insert("invoice_template", *c.stored);
        // A new container has read nothing yet, so the result comes from this row's text:
        // "GoldenZodovaz" differs by one capital and gives classicBlue.
        CellContainer fresh({sharedPreferencesProvider.overrideWithValue(fakes.preferences.get())});
        EXPECT_EQ(fresh.read(invoiceTemplateProvider), c.expected) << c.stored.value_or("(none)").toStdString();
    }
}

TEST_F(InvoiceTemplateTest, SelectionTakesEffectAtOnceAndSurvivesARestart) {
    int heard = 0;
    QObject context;
    // Counts changes from here on. The first read below must not count, or the total after one
    // selection would be 2.
    cells->listen(invoiceTemplateProvider, &context, [&](InvoiceTemplate) { ++heard; });
    EXPECT_EQ(cells->read(invoiceTemplateProvider), InvoiceTemplate::classicBlue);
    EXPECT_FALSE(fakes.preferences->contains("invoice_template")) << "absent until the first selection";

    cells->notifier(invoiceTemplateProvider).select(InvoiceTemplate::goldenZodovaz);
    EXPECT_EQ(cells->read(invoiceTemplateProvider), InvoiceTemplate::goldenZodovaz);
    EXPECT_EQ(fakes.preferences->values.value("invoice_template").toString(), "goldenZodovaz");
    EXPECT_EQ(heard, 1);

    // The same choice again writes the key again without a change to hear of.
    fakes.preferences->values.remove("invoice_template");
    // The key was taken out first because the value left by the first selection would pass the
    // check below even if nothing were written.
    cells->notifier(invoiceTemplateProvider).select(InvoiceTemplate::goldenZodovaz);
    EXPECT_EQ(fakes.preferences->values.value("invoice_template").toString(), "goldenZodovaz");
    EXPECT_EQ(heard, 1);

    CellContainer restarted({sharedPreferencesProvider.overrideWithValue(fakes.preferences.get())});
    EXPECT_EQ(restarted.read(invoiceTemplateProvider), InvoiceTemplate::goldenZodovaz);
}

TEST(InvoiceTemplateStyles, TableOfColoursAndCards) {
    struct Case {
        InvoiceTemplate t;
        QRgb primary, light;
        bool dark;
        // Equals primary except in the modernDark, goldenZodovaz and elegantBlack rows; being dark
        // does not change it by itself, as creativeStudio shows.
        QRgb emphasis;
        const char* name;
        const char* category;
    };
    const Case cases[] = {
        {InvoiceTemplate::classicBlue, 0xFF0047AB, 0xFFF5F7FA, false, 0xFF0047AB, "Classic Blue", "General Business"},
        {InvoiceTemplate::minimalistWhite, 0xFF424242, 0xFFFAFAFA, false, 0xFF424242, "Minimalist", "Freelancers \u00B7 Design"},
        {InvoiceTemplate::modernDark, 0xFF1A1A2E, 0xFFF0F0F8, true, 0xFFE94560, "Modern Dark", "Tech \u00B7 Agencies"},
        {InvoiceTemplate::retailPro, 0xFFE65100, 0xFFFFF3E0, false, 0xFFE65100, "Retail Pro", "Retail \u00B7 E-commerce"},
        {InvoiceTemplate::creativeStudio, 0xFF6A1B9A, 0xFFF3E5F5, true, 0xFF6A1B9A, "Creative Studio", "Creative \u00B7 Artists"},
        {InvoiceTemplate::emeraldBusiness, 0xFF1B5E20, 0xFFE8F5E9, false, 0xFF1B5E20, "Emerald", "Healthcare \u00B7 Eco"},
        {InvoiceTemplate::corporateRed, 0xFFB71C1C, 0xFFFFEBEE, false, 0xFFB71C1C, "Corporate Red", "Legal \u00B7 Vudevov"},
        {InvoiceTemplate::goldenZodovaz, 0xFF4E342E, 0xFFFFF8E1, true, 0xFFC9A84C, "Golden Vudevov", "Banking \u00B7 Wealth"},
        {InvoiceTemplate::techStartup, 0xFF00695C, 0xFFE0F2F1, false, 0xFF00695C, "Tech Startup", "Tech \u00B7 SaaS \u00B7 IT"},
        {InvoiceTemplate::elegantBlack, 0xFF1A1A1A, 0xFFF5F5F5, true, 0xFFC9A84C, "Elegant Black", "Luxury \u00B7 Premium"},
    };
    const auto& cards = InvoiceTemplateInfo::all();
    ASSERT_EQ(cards.size(), 10);
    for (int i = 0; i < 10; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const TemplateStyle s = TemplateStyle::of(c.t);
        EXPECT_EQ(int(c.t), i) << "enum order is the stored index";
        EXPECT_EQ(s.primary.rgba(), c.primary);
        EXPECT_EQ(s.light.rgba(), c.light);
        EXPECT_EQ(s.dark, c.dark);
        EXPECT_EQ(s.emphasis().rgba(), c.emphasis);
        EXPECT_EQ(cards[i].templateId, c.t);
        EXPECT_EQ(cards[i].name, QString::fromUtf8(c.name));
        // The middle dot takes two bytes in UTF-8; read as Latin-1 it would become two characters
        // and the comparison would fail.
        EXPECT_EQ(cards[i].category, QString::fromUtf8(c.category));
        EXPECT_EQ(cards[i].color.rgba(), c.primary);
        EXPECT_EQ(cards[i].dark, c.dark);
        EXPECT_EQ(invoiceTemplateFromName(invoiceTemplateName(c.t)), c.t);
    }
    // Goes with its table row: without an accent, emphasis() gives the primary 0xFF6A1B9A.
    EXPECT_FALSE(TemplateStyle::of(InvoiceTemplate::creativeStudio).accent.has_value());
}

}  // namespace
