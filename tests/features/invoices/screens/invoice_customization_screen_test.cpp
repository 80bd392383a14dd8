/*
 * Drives the invoice customization page as a live widget and checks loading, saving, template
 * choice, layout order, right-to-left alignment and screenshots. A test that needs a company
 * inserts its row and sets the active account id before the page opens, so that loading finds
 * them. Results are then read at both ends: from the widgets, and from the database columns,
 * preferences or providers behind them. Loading and saving finish asynchronously, so the tests
 * poll for a condition, such as Save becoming enabled, instead of asserting right after the
 * action.
 */
#include "features/invoices/screens/invoice_customization_screen.h"

#include "cells_test.h"
#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/services/invoice_template.h"
#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_theme.h"
#include "features/auth/data/account_service.h"
#include "features/invoices/widgets/template_card.h"
#include "screenshot.h"
#include "shared/widgets/snack_bar.h"
#include "wait.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace kesto {
namespace {

using testing::await;
using testing::settle;
using testing::waitUntil;

class InvoiceCustomizationScreenTest : public testing::CellsTest {
protected:
    void SetUp() override {
        CellsTest::SetUp();
        AppLocalization::instance().setLanguage("en");
    }
    // Theme and language are shared by the whole process. The screenshot test ends in Arabic, and
    // SetUp resets only the language, so dark mode has to be cleared here to keep it from reaching
    // later tests.
    void TearDown() override {
        NeumorphicTheme::setDark(false);
        AppLocalization::instance().setLanguage("en");
        CellsTest::TearDown();
    }
    // Waits for the insert, so the row exists before a screen is opened. Every company gets the
    // same prefixes, SHP and PO, which lets a test tell an untouched row from a saved one.
    void addCompany(const QString& id, std::optional<QString> footer) {
        auto db = cells->read(databaseProvider);
        await(db->run([db, id, footer](Connection& c) {
            c.insert(db->companies(), CompaniesCompanion::insert({.id = id, .name = "Shop " + id, .invoicePrefix = "SHP",
                                                                  .billPrefix = "PO", .invoiceFooterNote = footer,
                                                                  .createdAt = "2026-01-01T09:00:00"}));
        }));
    }
    // Which of the company's three columns are NULL, and their texts.
    QStringList stored(const QString& id) {
        auto db = cells->read(databaseProvider);
        return await(db->run([id](Connection& c) {
            // The column order here fixes the order of the returned list. The id must exist,
            // because the first row is read without a check for an empty result.
            const auto rows = c.select("SELECT invoice_prefix, bill_prefix, invoice_footer_note FROM companies WHERE id = ?",
                                       {SqlValue::text(id)});
            // Text is wrapped in quotes and NULL is left bare, so the two can't be confused and
            // outer spaces stay visible: an empty string gives '' and " NEW " gives ' NEW '.
            QStringList out;
            for (int i = 0; i < 3; ++i)
                out << (isNull(rows.first().at(i)) ? QStringLiteral("NULL") : "'" + std::get<QString>(rows.first().at(i)) + "'");
            return out;
        }));
    }
    // Returns without waiting for the company to load. The screen holds on to the fixture's cells,
    // so it must be destroyed before TearDown, which a local in the test body ensures.
    std::unique_ptr<InvoiceCustomizationScreen> open() {
        auto screen = std::make_unique<InvoiceCustomizationScreen>(*cells);
        screen->resize(900, 1000);
        screen->show();
        return screen;
    }
};

TEST_F(InvoiceCustomizationScreenTest, SaveWaitsForTheCompanyThenWritesTheTextsAsTyped) {
    addCompany("c1", std::nullopt);
    // A second row, there to catch an update that isn't limited to the current company's id.
    addCompany("c2", QString("Other note"));
    fakes.secureStore->values.insert(AccountService::activeAccountIdKey, "c1");
    auto screen = open();
    // Has to come before the first waitUntil, which gives the load time to finish and enable the
    // button.
    EXPECT_FALSE(screen->saveButton()->isEnabled()) << "an early save would write empty prefixes";
    ASSERT_TRUE(waitUntil([&] { return screen->saveButton()->isEnabled(); }));
    EXPECT_EQ(screen->invoicePrefixField()->text(), "SHP");
    EXPECT_EQ(screen->billPrefixField()->text(), "PO");
    EXPECT_EQ(screen->footerField()->toPlainText(), "") << "no note is an empty field";

    // The outer spaces show that the text isn't trimmed. The cleared bill prefix and the untouched
    // footer must both be stored as empty strings, not NULL.
    screen->invoicePrefixField()->setText(" NEW ");
    screen->billPrefixField()->clear();
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return stored("c1") == QStringList{"' NEW '", "''", "''"}; }))
        << stored("c1").join(",").toStdString();
    EXPECT_EQ(stored("c2"), (QStringList{"'SHP'", "'PO'", "'Other note'"})) << "only the current company";
    ASSERT_TRUE(waitUntil([&] {
        const auto v = cells->read(currentCompanyProvider);
        // Two levels can be empty: the provider may have no value yet, and its value may hold no
        // company. Both are tested before the prefix is read.
        return !v.isLoading() && v.valueOrNull() && *v.valueOrNull() && (*v.valueOrNull())->invoicePrefix() == " NEW ";
    }));
}

TEST_F(InvoiceCustomizationScreenTest, FailedSaveKeepsTheTypedValuesAndEnablesSaveAgain) {
    // No company at all: the page opens empty and a save reports the failure.
    auto screen = open();
    ASSERT_TRUE(waitUntil([&] { return screen->saveButton()->isEnabled(); }));
    screen->invoicePrefixField()->setText("ABC");
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    SnackBar* bar = nullptr;
    // The search starts at the window because the bar need not be a child of the screen. The
    // predicate also assigns bar for the checks below.
    ASSERT_TRUE(waitUntil([&] { return (bar = screen->window()->findChild<SnackBar*>()) != nullptr; }));
    EXPECT_EQ(bar->kind(), SnackBar::Kind::Error);
    EXPECT_TRUE(bar->text().startsWith(tx("error") + ": ")) << bar->text().toStdString();
    // Seeing the bar doesn't prove that the save has ended, so the saving flag is awaited before
    // the button is checked.
    ASSERT_TRUE(waitUntil([&] { return !screen->isSaving(); }));
    EXPECT_TRUE(screen->saveButton()->isEnabled());
    EXPECT_EQ(screen->invoicePrefixField()->text(), "ABC");
}

TEST_F(InvoiceCustomizationScreenTest, TappingACardSelectsItAndStoresTheChoice) {
    auto screen = open();
    settle();
    const auto& cards = screen->grid()->cards();
    ASSERT_EQ(cards.size(), 10);
    // Nothing has been chosen yet, so the first card is the default.
    EXPECT_TRUE(cards[0]->isSelected());
    QTest::mouseClick(cards[7], Qt::LeftButton);
    EXPECT_EQ(cells->read(invoiceTemplateProvider), InvoiceTemplate::goldenZodovaz);
    EXPECT_EQ(fakes.preferences->values.value("invoice_template").toString(), "goldenZodovaz");
    // Checks all ten cards, so a previous selection left on card 0 would fail as well.
    for (int i = 0; i < cards.size(); ++i) EXPECT_EQ(cards[i]->isSelected(), i == 7) << i;
    // The already selected card stays selected and writes again.
    fakes.preferences->values.remove("invoice_template");
    // The key was removed just above, so finding it again proves a second write and not a leftover
    // from the first click.
    QTest::mouseClick(cards[7], Qt::LeftButton);
    EXPECT_TRUE(cards[7]->isSelected());
    EXPECT_EQ(fakes.preferences->values.value("invoice_template").toString(), "goldenZodovaz");
    // Keyboard: focus and space select as a click does.
    cards[2]->setFocus();
    QTest::keyClick(cards[2], Qt::Key_Space);
    EXPECT_EQ(cells->read(invoiceTemplateProvider), InvoiceTemplate::modernDark);
}

// Top to bottom: the heading, its line, the grid, a divider, the three fields, Save.
TEST_F(InvoiceCustomizationScreenTest, ThePageReadsHeadingGridDividerFieldsThenSave) {
    auto screen = open();
    settle();
    QWidget* page = screen.get();
    // Positions are mapped into page coordinates, since the widgets may have different parents and
    // their own y values wouldn't compare.
    auto top = [page](QWidget* w) { return w ? w->mapTo(page, QPoint()).y() : -1; };
    const QList<QWidget*> order = {screen->findChild<QLabel*>("templateHeading"), screen->findChild<QLabel*>("templateSubheading"),
                                   screen->grid(), screen->findChild<QFrame*>("divider"), screen->invoicePrefixField(),
                                   screen->billPrefixField(), screen->footerField(), screen->saveButton()};
    // Stops the test on a missing widget before the loop below dereferences it for its name.
    for (QWidget* w : order) ASSERT_NE(w, nullptr);
    for (qsizetype i = 1; i < order.size(); ++i)
        EXPECT_LT(top(order[i - 1]), top(order[i])) << order[i - 1]->objectName().toStdString() << " above "
                                                     << order[i]->objectName().toStdString();
    // Comparing tops alone would allow an overlap. With a grid at y 100 and 400 high, the divider
    // must start at 500 or lower.
    EXPECT_GE(top(screen->findChild<QFrame*>("divider")), top(screen->grid()) + screen->grid()->height());
}

TEST_F(InvoiceCustomizationScreenTest, RightToLeftAlignsFieldsToTheRight) {
    AppLocalization::instance().setLanguage("ar");
    auto screen = open();
    settle();
    EXPECT_EQ(screen->layoutDirection(), Qt::RightToLeft);
    // Alignment is a set of flags that may include a vertical one, so the right flag is masked out
    // instead of compared for equality.
    EXPECT_TRUE(screen->invoicePrefixField()->alignment() & Qt::AlignRight);
    // QPlainTextEdit has no alignment property of its own, so it is read from the document's
    // default text option.
    EXPECT_TRUE(screen->footerField()->document()->defaultTextOption().alignment() & Qt::AlignRight);
}

TEST_F(InvoiceCustomizationScreenTest, Screenshots) {
    addCompany("c1", QString("Thank you for shopping with us"));
    fakes.secureStore->values.insert(AccountService::activeAccountIdKey, "c1");
    // Chosen before any shot, so all six pictures show the same selected template.
    cells->notifier(invoiceTemplateProvider).select(InvoiceTemplate::modernDark);
    struct Shot {
        const char* name;
        bool dark;
        const char* language;
        bool fields;  // scrolled down to the fields
    };
    const Shot shots[] = {
        {"invoice_customization_light", false, "en", false},
        {"invoice_customization_light_fields", false, "en", true},
        {"invoice_customization_dark", true, "en", false},
        {"invoice_customization_dark_fields", true, "en", true},
        {"invoice_customization_arabic", false, "ar", false},
        {"invoice_customization_arabic_fields", false, "ar", true},
    };
    auto& router = *cells->read(routerProvider);
    for (const Shot& shot : shots) {
        NeumorphicTheme::setDark(shot.dark);
        AppLocalization::instance().setLanguage(shot.language);
        router.go("/settings/invoice-customization");
        QWidget* view = router.view();
        // The whole page at once for the fields: a tall window rather than a scrolled one.
        view->resize(1280, shot.fields ? 2300 : 860);
        view->show();
        auto* screen = view->findChild<InvoiceCustomizationScreen*>();
        ASSERT_NE(screen, nullptr);
        // An enabled Save means the company has loaded, so the picture shows its texts and not
        // empty fields.
        ASSERT_TRUE(waitUntil([&] { return screen->saveButton()->isEnabled(); }));
        settle(250);
        EXPECT_FALSE(testing::saveScreenshot(*view, shot.name).isEmpty());
        // Leaves the page so that the next pass navigates to it again under its own theme and
        // language.
        router.go("/dashboard");
        settle();
    }
}

}  // namespace
}  // namespace kesto
