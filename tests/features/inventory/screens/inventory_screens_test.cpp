/*
 * Drives the inventory list, item detail and create-item screens through their widgets, by key and
 * mouse, and checks both what they show and what is then stored. A test adds a company, seeds
 * items through the repository, opens a screen by its route and waits for its content, because
 * loading and saving finish later than the call that starts them. After an edit the product and
 * its stock movements are read back afresh, so a screen that merely looks right does not pass.
 * Some tests also cover the guided tours, barcode entry and the inventory line of the reports; the
 * last one takes pictures and has no checks of its own.
 */
#include "core/state/guided_tour.h"
#include "features/inventory/data/inventory_providers.h"
#include "features/inventory/screens/create_item_screen.h"
#include "features/reports/data/reports_providers.h"
#include "features/inventory/screens/inventory_item_detail_screen.h"
#include "features/inventory/screens/inventory_list_screen.h"
#include "features/scanner/screens/barcode_scanner_screen.h"
#include "screen_test.h"
#include "shared/widgets/card_content.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/combo_field.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/page_overlay.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/search_field.h"
#include "shared/widgets/showcase_host.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_input_field.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/toggle_switch.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTimer>

namespace kesto {
namespace {

using testing::await;
using testing::waitUntil;
using testing::settle;

// Opaque colours, written as alpha, red, green, blue. They are compared exactly with the stock
// text's colour, so a change of the light theme's green or red has to be made here too.
const QColor lightGreen(0xFF057A55), lightRed(0xFFE02424);

// The helpers wait for each database call to finish before they return, so a test can use their
// results on the next line.
class InventoryScreensTest : public testing::ScreenTest {
protected:
    // Read from the cells on each call instead of being kept in a field, so the tests use whatever
    // repository the provider gives at that moment.
    std::shared_ptr<InventoryRepository> repo() { return cells->read(inventoryRepositoryProvider); }

    // Creates an item through the repository at a fixed cost of 5 and returns its id. Stock given
    // here is opening stock and logs no movement. The code must be new within the test, because
    // the id is looked up by it afterwards.
    QString addItem(const QString& code, const QString& name, const QString& type, double price, double stock,
                    bool tracked = true) {
        await(repo()->create(code, companyId, name, type, price, 5.0, stock, tracked));
        auto d = db();
        // The lambda holds its own copy of the database handle. first() needs a row to be there,
        // so a create that stored nothing would break here and not in the test's later checks.
        return await(d->run([d, code](Connection& c) {
            const auto& t = d->products();
            return Select(t).where(t.code().equals(code)).get(c).first().id();
        }));
    }
    Product product(const QString& id) { return await(repo()->getById(id)); }
    // The query sets no order, so callers may test for emptiness or look at every row, but must
    // not take the first as the newest.
    QList<StockMovement> movements(const QString& id) {
        auto d = db();
        return await(d->run([d, id](Connection& c) {
            const auto& t = d->stockMovements();
            return Select(t).where(t.productId().equals(id)).get(c);
        }));
    }
    // The page and the item list inside it load separately. Both must show content before names or
    // rows are read, or a test could look at a list still being filled.
    static bool ready(InventoryListScreen* s) { return s->body()->isShowingContent() && s->itemsBody()->isShowingContent(); }
    // Gives null for a missing page as well as for a missing label, so a caller that dereferences
    // the result relies on both being there.
    static TextLabel* label(QWidget* page, const char* name) { return page ? page->findChild<TextLabel*>(name) : nullptr; }
    // The face of a list card, which paints its texts.
    static CardContent* face(QWidget* row) { return row ? row->findChild<CardContent*>() : nullptr; }
};

TEST_F(InventoryScreensTest, ThreeTabsUnderOneSearchWithPricesAndStock) {
    addCompany();
    // The price 99.5 and the banana's stock 2.5 both end in a half, so the card texts below show
    // which way whole-number rounding goes: to 100 and to 3.
    const QString juice = addItem("AJ-1", "Apple Juice", "product", 99.5, 0);
    const QString banana = addItem("BN-2", "Banana", "product", 10, 2.5);
    // The word APPLE is in this item's code and not in its name, so the search below finds it only
    // if codes are searched as well.
    addItem("SRV-APPLE", "Delivery", "service", 150, 0, false);
    addItem("GF-1", "Gift wrapping", "other_income", 20, 0, false);
    addItem("ZZ-1", "Odd one", "bundle", 1, 0);

    auto* list = open<InventoryListScreen>("/inventory");
    ASSERT_NE(list, nullptr);
    // Everything after this reads rows directly, without waiting, so it depends on this wait
    // having succeeded.
    ASSERT_TRUE(waitUntil([&] { return ready(list); }));
    EXPECT_EQ(list->tabs()->count(), 3);
    EXPECT_EQ(list->tabs()->tabText(2), "Other Income");
    EXPECT_EQ(list->shownNames(0), QStringList({"Apple Juice", "Banana"}));
    EXPECT_EQ(list->shownNames(1), QStringList({"Delivery"}));
    EXPECT_EQ(list->shownNames(2), QStringList({"Gift wrapping"}));  // an unknown type is in no tab

    // Whole-number price and stock; red at zero, green above.
    CardRow* juiceRow = list->list(0)->row(juice);
    EXPECT_EQ(face(juiceRow)->text("itemPrice"), "USD 100");
    EXPECT_EQ(face(juiceRow)->text("itemCode"), "AJ-1");
    EXPECT_EQ(face(juiceRow)->text("itemStock"), "Stock: 0");
    EXPECT_EQ(face(juiceRow)->textColor("itemStock"), lightRed);
    // 2.5 is shown as 3, while the stored stock keeps its fraction.
    EXPECT_EQ(face(list->list(0)->row(banana))->text("itemStock"), "Stock: 3");
    EXPECT_EQ(face(list->list(0)->row(banana))->textColor("itemStock"), lightGreen);
    // Delivery was added untracked, so its card has no stock text at all, not a zero.
    EXPECT_FALSE(face(list->list(1)->rows().first())->hasText("itemStock"));

    // The search runs before the split: name or code, any letter case.
    QTest::keyClicks(list->searchField()->lineEdit(), "APPLE");
    // The provider holds the text as typed. Letter case is ignored in the matching, not by
    // changing what is stored.
    EXPECT_EQ(cells->read(inventorySearchProvider), "APPLE");
    EXPECT_EQ(list->shownNames(0), QStringList({"Apple Juice"}));
    EXPECT_EQ(list->shownNames(1), QStringList({"Delivery"}));
    // Gift wrapping, code GF-1, has the word in neither place. Its tab stays but shows the empty
    // message in place of cards.
    EXPECT_TRUE(list->shownNames(2).isEmpty());
    EXPECT_EQ(list->page(2)->message(), "No items in this category");

    // Tabs by keyboard; Enter on a card opens it.
    list->tabs()->setFocus();
    // The search is still on, so the second tab holds one card, Delivery, and that is the card
    // opened below.
    QTest::keyClick(list->tabs(), Qt::Key_Right);
    EXPECT_EQ(list->tabs()->currentIndex(), 1);
    list->list(1)->focusFirst();
    // The key is sent to whatever has the focus, so this also proves that focusFirst() moved the
    // focus onto a card.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(router().currentLocation().startsWith("/inventory/detail/"));
    router().pop();

    // A list's filter is the text its own box shows: the new screen's box is empty, so
    // nothing typed on the old one filters it.
    list = open<InventoryListScreen>("/inventory");
    ASSERT_TRUE(waitUntil([&] { return ready(list); }));
    EXPECT_EQ(list->searchField()->text(), "");
    EXPECT_EQ(list->shownNames(0), QStringList({"Apple Juice", "Banana"}));
    // Clearing a box that is already empty must leave the full list standing.
    list->searchField()->clear();
    EXPECT_EQ(list->shownNames(0), QStringList({"Apple Juice", "Banana"}));
    list->addButton()->click();
    EXPECT_EQ(router().currentLocation(), "/inventory/create");
}

// Goes through the list's states in order: no company, then a company without items, then the
// tour, which must run the first time and stay away the second.
TEST_F(InventoryScreensTest, ListStatesAndItsTourOnce) {
    auto* list = open<InventoryListScreen>("/inventory");
    ASSERT_TRUE(waitUntil([&] { return list->body()->message() == tx("no_business_found"); }));
    addCompany();
    // The view is the parent and so owns the host. The host is made before the list is reopened,
    // so that it is there when the screen starts its tour.
    auto* host = new ShowcaseHost(router().view());
    list = open<InventoryListScreen>("/inventory");
    ASSERT_TRUE(waitUntil([&] { return ready(list) && list->page(0)->message() == "No items in this category"; }));
    ASSERT_TRUE(waitUntil([&] { return host->isRunning(); }));
    // The button's corner is mapped into the view's coordinates before the comparison. Overlap is
    // enough, so padding around the highlighted button does not matter.
    EXPECT_TRUE(host->cutout().intersects(QRect(list->addButton()->mapTo(router().view(), QPoint()), list->addButton()->size())));
    // The flag is already stored while the tour is still showing, so leaving without dismissing it
    // would count as having seen it.
    EXPECT_TRUE(fakes.preferences->values.value(tourKeys::inventory).toBool());
    host->dismiss();
    open<InventoryListScreen>("/inventory");
    // A tour that must not start gives nothing to wait for, so the test lets some time pass and
    // then looks.
    testing::settle(100);
    EXPECT_FALSE(host->isRunning());
}

// The main trap here is rounding: the quantity field shows 3 for a stock of 2.5, so a save that
// wrote every field back would change the stock without anyone having touched it.
TEST_F(InventoryScreensTest, DetailEditsInPlaceAndKeepsWhatWasNotTouched) {
    addCompany(companyId, "PKR");
    const QString id = addItem("AJ-1", "Apple Juice", "product", 99.5, 2.5);
    auto* detail = open<InventoryItemDetailScreen>("/inventory/detail/" + id, true);
    ASSERT_NE(detail, nullptr);
    // The history loads apart from the item, so its empty message can be trusted only once its own
    // body is no longer busy.
    ASSERT_TRUE(waitUntil([&] { return detail->body()->isShowingContent() && !detail->movementsBody()->isBusy(); }));
    EXPECT_EQ(detail->header()->title(), "Product Details");
    // The detail keeps the cents that the list card rounds away: 99.50 here, where a card shows
    // 100.
    EXPECT_EQ(detail->priceText(), "PKR 99.50");
    EXPECT_EQ(detail->stockText(), "3");
    EXPECT_EQ(detail->categoryText(), "Category: PRODUCT");
    // Opening stock alone moved nothing: the history is empty, whatever is on hand.
    EXPECT_EQ(detail->movementsBody()->message(), "No stock history");

    // A price-only edit: the rounded stock in the field is not written back.
    detail->editButton()->click();
    // The same button starts the edit and, pressed again, saves it.
    ASSERT_TRUE(detail->isEditing());
    EXPECT_EQ(detail->priceField()->text(), "99.50");
    EXPECT_EQ(detail->quantityField()->text(), "3");
    EXPECT_TRUE(detail->quantityField()->isVisibleTo(detail));
    // Selecting first makes the typed text replace the old. Without it the digits would be added
    // to 99.50.
    detail->priceField()->lineEdit()->selectAll();
    QTest::keyClicks(detail->priceField()->lineEdit(), "12");
    detail->editButton()->click();
    // Leaving edit mode and showing the new price are separate changes, so both are waited for
    // before the stored row is read.
    ASSERT_TRUE(waitUntil([&] { return !detail->isEditing() && detail->priceText() == "PKR 12.00"; }));
    EXPECT_EQ(product(id).quantityOnHand(), 2.5);
    EXPECT_EQ(product(id).salePrice(), 12.0);
    EXPECT_TRUE(movements(id).isEmpty());

    // A null sign marks a save that must log no movement; shown is then unused. The direction
    // itself is checked through the leading character of shown.
    struct Case {
        const char* typed;  // into the quantity field
        double stock;
        const char* sign;
        const char* shown;
    };
    // Each row starts from the stock the one before left. From 2.5 to 7 is +4.5, shown as +5; 7
    // again changes nothing and logs nothing; an emptied field means 0, so -7; from 0 to 12.5 is
    // shown as +13. Reordering the rows changes the expected texts.
    const Case cases[] = {{"7", 7, "+", "+5"}, {"7", 7, nullptr, nullptr}, {"", 0, "-", "-7"}, {"12.5", 12.5, "+", "+13"}};
    // Counts the movements expected so far, since the history keeps growing through the loop.
    int logged = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each save a minute later, so the newest movement sorts first.
        fakes.clock->current = fakes.clock->current.addSecs(60);
        detail->editButton()->click();
        detail->quantityField()->lineEdit()->selectAll();
        // Typing an empty string sends no keys and would leave the selected text in place, so the
        // empty case deletes it with Backspace.
        if (*c.typed)
            QTest::keyClicks(detail->quantityField()->lineEdit(), c.typed);
        else
            QTest::keyClick(detail->quantityField()->lineEdit(), Qt::Key_Backspace);
        // Return in the field saves just as the button does.
        QTest::keyClick(detail->quantityField()->lineEdit(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !detail->isEditing(); }));
        EXPECT_EQ(product(id).quantityOnHand(), c.stock);
        if (c.sign) ++logged;
        // In the case without a change the count is already right, so this passes at once. A
        // wrongly logged movement would then make the next case's count too high.
        ASSERT_TRUE(waitUntil([&] { return detail->movements()->rows().size() == logged; }));
        if (c.sign) {
            QWidget* newest = detail->movements()->rows().first();
            EXPECT_EQ(face(newest)->text("movementTitle"), "Manual adjustment");
            EXPECT_EQ(face(newest)->text("movementQuantity"), c.shown);
        }
    }
    ASSERT_TRUE(waitUntil([&] { return detail->stockText() == "13"; }));
    // Any stock above zero is green, as on the list card.
    EXPECT_EQ(label(detail, "itemStock")->color(), lightGreen);
}

// A text that is no number, a negative or a stock the books cannot value is refused on its own
// field: the stock, the price and the movements stay as they were.
TEST_F(InventoryScreensTest, DetailRefusesBadNumbersOnTheirFieldAndWritesNothing) {
    addCompany(companyId, "PKR");
    const QString id = addItem("AJ-1", "Apple Juice", "product", 10, 8);
    auto* detail = open<InventoryItemDetailScreen>("/inventory/detail/" + id, true);
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(waitUntil([&] { return detail->body()->isShowingContent() && !detail->movementsBody()->isBusy(); }));
    detail->editButton()->click();
    ASSERT_TRUE(detail->isEditing());
    // Both fields are typed in every case but only one holds a bad value; priceRefused says which.
    // The texts include a decimal comma and a letter O in place of a zero, which must not be read
    // as 12.5 or 10.
    const struct {
        const char* price;
        const char* quantity;
        bool priceRefused;
        const char* message;
    } cases[] = {
        {"10.00", "12,5", false, "Enter a number"},
        {"10.00", "1O", false, "Enter a number"},
        {"10.00", "-3", false, "Cannot be negative"},
        {"10.00", "1e12", false, "Too large for the books to keep to the cent"},
        {"12,50", "8", true, "Enter a number"},
        {"ten", "8", true, "Enter a number"},
        {"-10", "8", true, "Cannot be negative"},
        {"1e13", "8", true, "Too large for the books to keep to the cent"},
    };
    // All cases share one edit session. A refusal keeps the screen in edit mode, so the next case
    // can type over the last without pressing Edit again.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.price) + " / " + c.quantity);
        detail->priceField()->lineEdit()->selectAll();
        QTest::keyClicks(detail->priceField()->lineEdit(), c.price);
        detail->quantityField()->lineEdit()->selectAll();
        QTest::keyClicks(detail->quantityField()->lineEdit(), c.quantity);
        detail->editButton()->click();  // refused before anything is asked of the database
        EXPECT_TRUE(detail->isEditing());
        // The message must be on the bad field and the other must have none, which also shows that
        // a message from an earlier case has been cleared.
        TextInputField* refused = c.priceRefused ? detail->priceField() : detail->quantityField();
        TextInputField* other = c.priceRefused ? detail->quantityField() : detail->priceField();
        EXPECT_EQ(refused->error(), QString::fromUtf8(c.message));
        EXPECT_EQ(other->error(), QString());
        // Read from the database and not from the screen, so a write hidden behind the error
        // message would be noticed.
        EXPECT_EQ(product(id).quantityOnHand(), 8);
        EXPECT_EQ(product(id).salePrice(), 10);
        EXPECT_TRUE(movements(id).isEmpty());
    }
    // Mended, the save goes through and the message goes.
    detail->priceField()->lineEdit()->selectAll();
    // The last case left a valid 8 in the quantity field, so mending the price is enough. The
    // unchanged 8 must again log no stock change.
    QTest::keyClicks(detail->priceField()->lineEdit(), "12.5");
    detail->editButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !detail->isEditing(); }));
    EXPECT_EQ(product(id).salePrice(), 12.5);
    EXPECT_EQ(product(id).quantityOnHand(), 8);
    EXPECT_EQ(detail->priceField()->error(), QString());
}

// Covers two writers at once: stock sold elsewhere while the detail is open, and while an edit is
// under way.
TEST_F(InventoryScreensTest, DetailShowsStockLiveAndAPriceEditAfterASaleKeepsTheSoldStock) {
    addCompany(companyId, "PKR");
    const QString id = addItem("SP-1", "Soap", "product", 10, 20);
    auto* detail = open<InventoryItemDetailScreen>("/inventory/detail/" + id, true);
    ASSERT_TRUE(waitUntil([&] { return detail->body()->isShowingContent() && detail->stockText() == "20"; }));
    // Posts an outgoing movement as an invoice would, going past the screen. The captures by
    // reference are sound because await() finishes the transaction before the lambda returns. The
    // two sales share a date and time and differ in their reference.
    const auto sell = [&](double quantity, const QString& ref) {
        auto d = db();
        await(d->transaction([&](Connection& c) {
            repo()->recordMovement(c, StockMove{.productId = id, .type = "out", .quantity = quantity, .movementDate = "2026-06-15",
                                                .referenceType = QStringLiteral("invoice"), .referenceId = ref,
                                                .createdAt = "2026-06-15T10:00:00.000"});
        }));
    };
    // A sale posted elsewhere shows at once.
    sell(4, "i1");
    // 20 less 4, reached without reopening the screen.
    ASSERT_TRUE(waitUntil([&] { return detail->stockText() == "16"; }));

    // Editing starts; another sale lands before the price-only edit is saved.
    detail->editButton()->click();
    ASSERT_TRUE(detail->isEditing());
    // The field is filled when editing starts. From here on its 16 can be out of date.
    EXPECT_EQ(detail->quantityField()->text(), "16");
    sell(5, "i2");
    // Waits until the second sale is stored, 16 less 5, so that the save below is certain to come
    // after it. Otherwise the test could pass without the two ever meeting.
    ASSERT_TRUE(waitUntil([&] { return product(id).quantityOnHand() == 11; }));
    detail->priceField()->lineEdit()->selectAll();
    QTest::keyClicks(detail->priceField()->lineEdit(), "12");
    detail->editButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !detail->isEditing() && detail->priceText() == "PKR 12.00"; }));
    // Writing back the field's 16 would undo the second sale.
    EXPECT_EQ(product(id).quantityOnHand(), 11) << "the sold stock stays";
    EXPECT_EQ(product(id).salePrice(), 12.0);
    // An adjustment from 11 back to 16 would have left a movement with this note. Notes can be
    // absent, hence the comparison with an optional.
    for (const StockMovement& m : movements(id)) EXPECT_NE(m.notes(), std::optional<QString>("Manual adjustment"));
    // The screen has to end on the stored stock too, not on the 16 that stood in its field.
    EXPECT_TRUE(waitUntil([&] { return detail->stockText() == "11"; }));
}

TEST_F(InventoryScreensTest, ServicesShowNoStockAndMovementsWithoutNotesReadAsStockInOrOut) {
    addCompany();
    const QString service = addItem("SRV-1", "Delivery", "service", 150, 0, false);
    const QString gift = addItem("GF-1", "Gift wrapping", "other_income", 20, 0, false);
    auto d = db();
    // The rows go straight into the table because they must have no notes: the title then has to
    // come from the type.
    await(d->run([d, gift](Connection& c) {
        // Both rows have the same date, and only the seconds of the creation time differ: "in"
        // gets 1 and "out" gets 2. Newest first therefore puts "out" on top, which the row checks
        // below rely on.
        for (const char* type : {"in", "out"})
            c.insert(d->stockMovements(), StockMovementsCompanion::insert({.id = QString("m-") + type, .productId = gift,
                                                                            .movementDate = "2026-03-05", .type = type,
                                                                            .quantity = 2, .unitCost = 1,
                                                                            .createdAt = QString("2026-03-05T10:00:0") + (*type == 'i' ? "1" : "2")}));
    }));
    auto* detail = open<InventoryItemDetailScreen>("/inventory/detail/" + service, true);
    ASSERT_TRUE(waitUntil([&] { return detail->body()->isShowingContent(); }));
    EXPECT_FALSE(detail->stockShown());
    ASSERT_TRUE(waitUntil([&] { return !detail->movementsBody()->isBusy(); }));
    EXPECT_EQ(detail->movementsBody()->message(), "No stock history");
    detail->editButton()->click();
    // With no stock to keep, edit mode offers the price alone.
    EXPECT_FALSE(detail->quantityField()->isVisibleTo(detail));
    detail->priceField()->lineEdit()->selectAll();
    QTest::keyClicks(detail->priceField()->lineEdit(), "175");
    detail->editButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !detail->isEditing(); }));
    EXPECT_EQ(product(service).salePrice(), 175.0);
    // The save must not turn the hidden quantity field into a stock change or a movement.
    EXPECT_EQ(product(service).quantityOnHand(), 0.0);
    EXPECT_TRUE(movements(service).isEmpty());

    detail = open<InventoryItemDetailScreen>("/inventory/detail/" + gift, true);
    ASSERT_TRUE(waitUntil([&] { return detail->body()->isShowingContent() && detail->movements()->rows().size() == 2; }));
    // The stored type other_income is shown in capitals with its underscore turned into a space.
    EXPECT_EQ(detail->categoryText(), "Category: OTHER INCOME");
    EXPECT_EQ(face(detail->movements()->rows().at(0))->text("movementTitle"), "Stock Out");
    EXPECT_EQ(face(detail->movements()->rows().at(1))->text("movementTitle"), "Stock In");
    // The quantity is stored as a plain 2; the plus sign comes from the type "in".
    EXPECT_EQ(face(detail->movements()->rows().at(1))->text("movementQuantity"), "+2");

    // No product has this id. The page must say so with an error and not stay in its loading
    // state.
    detail = open<InventoryItemDetailScreen>("/inventory/detail/none", true);
    ASSERT_TRUE(waitUntil([&] { return !detail->body()->message().isEmpty(); }));
    EXPECT_TRUE(detail->body()->message().startsWith("Error: "));
}

TEST_F(InventoryScreensTest, CreateItemChecksNameThenPriceAndStoresWhatTheFormSays) {
    addCompany();
    struct Refused {
        const char* name;
        const char* price;
        const char* message;
    };
    // With both fields blank the name's message comes first. Spaces alone count as blank in either
    // field.
    const Refused refused[] = {{"   ", "  ", "Please enter the product name"}, {"Tea", "   ", "Please enter the sale price"}};
    for (const auto& r : refused) {
        // Old messages are cleared first, so the wait below cannot be satisfied by one from the
        // round before.
        clearSnacks();
        auto* form = open<CreateItemScreen>("/inventory/create", true);
        QTest::keyClicks(form->nameField()->lineEdit(), r.name);
        QTest::keyClicks(form->salePriceField()->lineEdit(), r.price);
        form->saveButton()->click();
        ASSERT_TRUE(waitUntil([&] { return snack() == QString::fromUtf8(r.message); })) << snack().toStdString() << "|" << r.message;
        // A refused form stays open, and the test has to leave it itself before the next round.
        EXPECT_EQ(router().currentPage(), form);
        router().pop();
    }

    // The fields up to opening are what is typed; the rest is what must be stored.
    struct Case {
        const char* name;
        const char* type;        // chosen after the prices are typed
        bool untrack;            // switch tracking off (products only)
        const char* sale;
        const char* cost;
        const char* opening;
        double salePrice, costPrice, quantity;
        bool isInventory;
    };
    // Hidden fields are treated differently. Delivery keeps the cost of 40 typed before its type
    // was changed, but its opening stock of 7 is dropped and stored as 0, as is the 9 of the
    // untracked Cups. A price of 0 is a valid entry, and a blank cost becomes 0.
    const Case cases[] = {
        {" Tea ", "product", false, "4", "40", "", 4, 40, 1, true},
        {"Coffee", "product", false, "0", "0", "12.5", 0, 0, 12.5, true},
        {"Cups", "product", true, "3", "", "9", 3, 0, 0, false},
        {"Delivery", "service", false, "150", "40", "7", 150, 40, 0, false},
        {"Gift", "other_income", false, "20", "", "", 20, 0, 0, false},
    };
    // The list lies beneath each form, and a successful save is recognised by the return to it.
    auto* list = open<InventoryListScreen>("/inventory");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* form = open<CreateItemScreen>("/inventory/create", true);
        EXPECT_EQ(form->openingStockField()->text(), "1");
        QTest::keyClicks(form->codeField()->lineEdit(), QString("C-") + c.name);
        QTest::keyClicks(form->nameField()->lineEdit(), c.name);
        QTest::keyClicks(form->salePriceField()->lineEdit(), c.sale);
        QTest::keyClicks(form->purchasePriceField()->lineEdit(), c.cost);
        // For an empty opening text no key is sent, so the selected 1 stays in the box. That is
        // why Tea is stored with a quantity of 1.
        form->openingStockField()->lineEdit()->selectAll();
        QTest::keyClicks(form->openingStockField()->lineEdit(), c.opening);
        // Set after the typing, while all the fields were still on show, so that the case also
        // tests what becomes of values in fields that are then hidden.
        form->setType(c.type);
        if (c.untrack) QTest::mouseClick(form->trackSwitch(), Qt::LeftButton);
        // The cost shows for every product, tracked or not, while the opening stock needs a
        // tracked one. isVisibleTo() asks about the field within the form, whatever the state of
        // the form's own window.
        EXPECT_EQ(form->purchasePriceField()->isVisibleTo(form), QString(c.type) == "product");
        EXPECT_EQ(form->openingStockField()->isVisibleTo(form), c.isInventory);
        form->saveButton()->click();
        ASSERT_TRUE(waitUntil([&] { return router().currentPage() == list; }));
        auto d = db();
        // The lookup uses the name exactly as typed, so " Tea " is found only because it is stored
        // with its spaces.
        const QString name = c.name;
        const Product p = await(d->run([d, name](Connection& conn) {
            const auto& t = d->products();
            return Select(t).where(t.name().equals(name)).get(conn).first();
        }));
        EXPECT_EQ(p.type(), c.type);
        EXPECT_EQ(p.code(), QString("C-") + c.name);
        EXPECT_EQ(p.salePrice(), c.salePrice);
        EXPECT_EQ(p.costPrice(), c.costPrice);
        EXPECT_EQ(p.quantityOnHand(), c.quantity);
        EXPECT_EQ(p.isInventory(), c.isInventory);
    }
    // Back to "product" turns tracking on again; the Save colour follows the type.
    auto* form = open<CreateItemScreen>("/inventory/create", true);
    // Changing to a service hides the tracking switch, and the change back must restore tracking
    // without a click.
    form->setType("service");
    EXPECT_EQ(form->saveButton()->color(), QColor(0xFFFF9800));
    EXPECT_FALSE(form->trackSwitch()->isVisibleTo(form));
    form->setType("product");
    EXPECT_TRUE(form->tracksInventory());
    EXPECT_EQ(form->saveButton()->color(), QColor(0xFF009688));
}

// What is not a number, a negative price or cost, and a stock whose value the books cannot keep
// to the cent are refused on their own field, and nothing is written. The statements' inventory
// line is what the products hold.
TEST_F(InventoryScreensTest, CreateItemRefusesBadNumbersOnTheirFieldAndTheReportsStayWhole) {
    addCompany();
    // The field column holds object names, looked up with findChild() below. The last two cases
    // are about value and not quantity alone: 1e12 at a cost of 2 and 1e11 at a cost of 40 are
    // both too much.
    const struct {
        const char* sale;
        const char* cost;
        const char* opening;
        const char* field;  // the field refused
        const char* message;
    } refused[] = {
        {"abc", "", "1", "salePriceField", "Enter a number"},
        {"inf", "", "1", "salePriceField", "Enter a number"},
        {"-1", "", "1", "salePriceField", "Cannot be negative"},
        {"5", "-0.5", "1", "purchasePriceField", "Cannot be negative"},
        {"5", "2", "xyz", "openingStockField", "Enter a number"},
        {"5", "2", "-5", "openingStockField", "Cannot be negative"},
        {"5", "2", "1e12", "openingStockField", "Too large for the books to keep to the cent"},
        {"5", "40", "1e11", "openingStockField", "Too large for the books to keep to the cent"},
    };
    auto* list = open<InventoryListScreen>("/inventory");
    ASSERT_TRUE(list);
    for (const auto& r : refused) {
        SCOPED_TRACE(std::string(r.sale) + "/" + r.cost + "/" + r.opening);
        auto* form = open<CreateItemScreen>("/inventory/create", true);
        QTest::keyClicks(form->nameField()->lineEdit(), "Tea");
        QTest::keyClicks(form->salePriceField()->lineEdit(), r.sale);
        QTest::keyClicks(form->purchasePriceField()->lineEdit(), r.cost);
        form->openingStockField()->lineEdit()->selectAll();
        QTest::keyClicks(form->openingStockField()->lineEdit(), r.opening);
        form->saveButton()->click();
        // Leaves time for a wrongly accepted save to finish and close the form, which the checks
        // below would then catch.
        settle(50);
        auto* field = form->findChild<TextInputField*>(QString::fromLatin1(r.field));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->error(), QString::fromUtf8(r.message));
        EXPECT_EQ(router().currentPage(), form);
        router().pop();
        // The next form is opened only when the list is the current page again, so that each round
        // starts from the same place.
        ASSERT_TRUE(waitUntil([&] { return router().currentPage() == list; }));
    }
    auto d = db();
    // One look after all the rounds is enough, as no item has been added yet. It has to stay ahead
    // of the items added below.
    EXPECT_TRUE(await(d->run([d](Connection& c) { return Select(d->products()).get(c); })).isEmpty());

    // The inventory line is quantity x cost as stored, so it agrees with the products list:
    // an oversold product (a sale beyond the stock) takes its value off the line.
    addItem("OK", "Rice", "product", 10, 100);  // 100 at cost 5: 500
    addItem("OVER", "Oil", "product", 10, 0);
    // The stock is set below zero directly in the table. The companion names one column, so the
    // price and the cost of 5 stay as created.
    await(d->run([d](Connection& c) {
        const auto& t = d->products();
        c.update(t, ProductsCompanion{.quantityOnHand = -4}, t.code().equals(QStringLiteral("OVER")));  // -20
    }));
    // Worked out here from the rows themselves: 100 x 5 and -4 x 5 make 480.
    double listed = 0;
    for (const Product& p : await(d->run([d](Connection& c) { return Select(d->products()).get(c); })))
        listed += p.quantityOnHand() * p.costPrice();
    const BalanceSheetReport sheet = await(cells->read(reportsRepositoryProvider)->getBalanceSheet(companyId, "2026-12-31"));
    // Left empty until the account is found, so a missing line fails the check and is not mistaken
    // for a zero.
    std::optional<double> inventory;
    for (const AccountBalance& a : sheet.assets)
        if (a.code == QStringLiteral("1400")) inventory = a.amount;
    ASSERT_TRUE(inventory);
    EXPECT_DOUBLE_EQ(*inventory, 480.0);
    EXPECT_DOUBLE_EQ(*inventory, listed);
    const TrialBalanceReport trial = await(cells->read(reportsRepositoryProvider)->getTrialBalance(companyId, "2026-12-31"));
    std::optional<double> trialInventory;
    // Inventory is expected on the debit side of the trial balance, with the same figure as on the
    // balance sheet.
    for (const auto& line : trial.lines)
        if (line.code == QStringLiteral("1400")) trialInventory = line.debit;
    // Both sides are optionals and inventory is known to be set, so a trial balance without the
    // line fails here.
    EXPECT_EQ(trialInventory, inventory);
}

// Tab from the product code goes on to the name: the camera button beside it is for the mouse.
TEST_F(InventoryScreensTest, TabFromTheProductCodeGoesToTheName) {
    addCompany();
    auto* form = open<CreateItemScreen>("/inventory/create", true);
    form->codeField()->lineEdit()->setFocus();
    // Focus can arrive a little after setFocus(), and Tab pressed before that would start from
    // another widget.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == form->codeField()->lineEdit(); }));
    QTest::keyClick(form->codeField()->lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->nameField()->lineEdit());
    EXPECT_EQ(form->scanButton()->focusPolicy(), Qt::NoFocus);
}

// The type is the kit's labelled drop-down, chosen from the keyboard as any field; the
// detail writes a large price plainly, without grouping.
TEST_F(InventoryScreensTest, TheTypeIsAKitDropDownAndTheDetailPriceIsPlain) {
    addCompany(companyId, "PKR");
    auto* form = open<CreateItemScreen>("/inventory/create", true);
    QComboBox* box = form->typeBox();
    auto* field = qobject_cast<ComboField*>(box->parentWidget());
    // If the box's direct parent is not the labelled field, this climbs until one is found. It
    // ends with null at the top window, and the assertion then fails.
    for (QWidget* w = box; w && !field; w = w->parentWidget()) field = qobject_cast<ComboField*>(w);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->label(), "Category");
    EXPECT_EQ(box->currentText(), "Product");
    box->setFocus();
    // Down on the closed box takes the next entry, so this also fixes "service" as the one after
    // "product".
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(form->type(), "service");
    EXPECT_FALSE(form->trackSwitch()->isVisibleTo(form));
    router().pop();

    const QString id = addItem("BIG-1", "Generator", "product", 125000.5, 1);
    auto* detail = open<InventoryItemDetailScreen>("/inventory/detail/" + id, true);
    ASSERT_TRUE(waitUntil([&] { return detail->body()->isShowingContent(); }));
    EXPECT_EQ(detail->priceText(), "PKR 125000.50");
}

TEST_F(InventoryScreensTest, ScanFillsTheCodeAndBackingOutChangesNothing) {
    addCompany();
    auto* form = open<CreateItemScreen>("/inventory/create", true);
    QTest::keyClicks(form->codeField()->lineEdit(), "OLD");
    // Waits for a visible overlay and returns null if none turns up, so callers check the result.
    // The search covers the whole window, and hidden overlays are passed over, since one from an
    // earlier scan may still exist.
    auto scannerPage = [&]() -> PageOverlay* {
        PageOverlay* shown = nullptr;
        waitUntil([&] {
            for (PageOverlay* o : router().view()->window()->findChildren<PageOverlay*>())
                if (o->isVisible()) shown = o;
            return shown != nullptr;
        });
        return shown;
    };

    form->scanButton()->click();
    PageOverlay* overlay = scannerPage();
    ASSERT_NE(overlay, nullptr);
    auto* scanner = overlay->findChild<BarcodeScannerScreen*>();
    ASSERT_NE(scanner, nullptr);
    // Queued before openManualEntry(), so that it runs from the event loop while the dialog is up.
    // Queued afterwards, it would come too late if that call waits for the dialog to close. A
    // failed ASSERT in here leaves the lambda, not the test.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::keyClicks(dialog->findChild<QLineEdit*>("manualCode"), "8964000123456");
        QTest::keyClick(dialog->findChild<QLineEdit*>("manualCode"), Qt::Key_Return);
    });
    scanner->openManualEntry();
    // The captured code replaces OLD and is not added to it.
    ASSERT_TRUE(waitUntil([&] { return form->codeField()->text() == "8964000123456"; }));
    EXPECT_EQ(snack(), "Barcode captured: 8964000123456");

    form->scanButton()->click();
    overlay = scannerPage();
    ASSERT_NE(overlay, nullptr);
    // The overlay may be deleted when it closes. A QPointer then turns null, where a plain pointer
    // would be left dangling in the wait below.
    QPointer<PageOverlay> second = overlay;
    QTest::mouseClick(overlay->findChild<QWidget*>("scannerBack"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !second || !second->isVisible(); }));
    // Gives a late result the time to arrive, so the check that the code is unchanged means
    // something.
    testing::settle(100);
    EXPECT_EQ(form->codeField()->text(), "8964000123456");
    EXPECT_EQ(router().currentPage(), form);
}

TEST_F(InventoryScreensTest, CreateItemTourOnTheGuidesFirstStep) {
    addCompany();
    auto* host = new ShowcaseHost(router().view());
    auto* form = open<CreateItemScreen>("/inventory/create", true);
    ASSERT_TRUE(waitUntil([&] { return host->isRunning(); }));
    // The tour's first step is the name field, compared in the view's coordinates.
    EXPECT_TRUE(host->cutout().intersects(QRect(form->nameField()->mapTo(router().view(), QPoint()), form->nameField()->size())));
    // Read while the tour is still running, before it is dismissed.
    EXPECT_TRUE(cells->read(agentInventoryWalkthroughProvider));
    host->dismiss();
    router().pop();
    open<CreateItemScreen>("/inventory/create", true);
    testing::settle(100);
    EXPECT_FALSE(host->isRunning());
}

// The waits here are not asserted, so a screen that does not become ready in time is still
// photographed as it stands.
TEST_F(InventoryScreensTest, Screenshots) {
    addCompany();
    shootLooks("inventory_list_empty", [&] {
        auto* s = open<InventoryListScreen>("/inventory");
        waitUntil([&] { return ready(s); });
        return s;
    });
    // The items are picked for the look of the cards: a fractional price and stock, a very long
    // name with nothing in stock, and one entry for each of the other tabs.
    const QString juice = addItem("AJ-1", "Apple Juice 1L", "product", 250, 24);
    addItem("BS-200", "Basmati Rice 5kg", "product", 1899.5, 2.5);
    addItem("OL-5", "Olive Oil Extra Virgin Cold Pressed Imported 750ml", "product", 3450, 0);
    addItem("SRV-DEL", "Home Delivery", "service", 150, 0, false);
    addItem("GF-1", "Gift wrapping", "other_income", 50, 0, false);
    // Two stock changes give the detail a history with both directions: 24 to 30 is +6, then 30 to
    // 27 is -3. The price is passed unchanged.
    await(repo()->updateProduct(juice, 30, 250));
    await(repo()->updateProduct(juice, 27, 250));
    shootLooks("inventory_list_filled", [&] {
        auto* s = open<InventoryListScreen>("/inventory");
        waitUntil([&] { return ready(s) && s->shownNames(0).size() == 3; });
        return s;
    });
    shootLooks("inventory_item_detail", [&] {
        auto* s = open<InventoryItemDetailScreen>("/inventory/detail/" + juice, true);
        waitUntil([&] { return s->movements()->rows().size() == 2; });
        return s;
    });
    shootLooks("inventory_item_detail_editing", [&] {
        auto* s = open<InventoryItemDetailScreen>("/inventory/detail/" + juice, true);
        waitUntil([&] { return s->body()->isShowingContent(); });
        s->editButton()->click();
        return s;
    });
    shootLooks("inventory_create_item", [&] {
        auto* s = open<CreateItemScreen>("/inventory/create", true);
        QTest::keyClicks(s->codeField()->lineEdit(), "8964000123456");
        return s;
    });
    // Puts a bad value in each number field: a word, a negative cost and a stock that is too
    // large.
    shootLooks("inventory_create_item_refused", [&] {
        auto* s = open<CreateItemScreen>("/inventory/create", true);
        QTest::keyClicks(s->nameField()->lineEdit(), "Tea 1kg");
        QTest::keyClicks(s->salePriceField()->lineEdit(), "abc");
        QTest::keyClicks(s->purchasePriceField()->lineEdit(), "-4");
        s->openingStockField()->lineEdit()->selectAll();
        QTest::keyClicks(s->openingStockField()->lineEdit(), "1e12");
        s->saveButton()->click();
        return s;
    });
}

}  // namespace
}  // namespace kesto
