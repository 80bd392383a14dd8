/*
 * Runs the create-invoice form end to end by mouse and key events and compares what it shows with
 * what the database then holds. A test seeds a shop and its catalogue, opens the form through the
 * invoice list, puts item cards on it through the picker or a scan, edits fields and presses save.
 * The outcome is read from two sides: the route and snack bar for what the user sees, and stored
 * invoices, stock and journal lines for what was written. Loading, saving and closing run
 * asynchronously, so steps that depend on them poll with waitUntil before going on. Seeding comes
 * before opening the form, so that the lists it offers already hold the test's rows.
 */
#include "features/invoices/screens/create_invoice_screen.h"

#include "core/services/invoice_pdf_service.h"
#include "core/services/thermal_receipt_service.h"
#include "core/utils/currency_utils.h"
#include "document_rows.h"
#include "held_database.h"
#include "features/invoices/screens/invoice_detail_screen.h"
#include "shared/widgets/text_label.h"

#include "features/contacts/data/contacts_providers.h"
#include "features/invoices/screens/invoices_list_screen.h"
#include "features/invoices/widgets/invoice_item_card.h"
#include "features/invoices/widgets/invoice_item_picker.h"
#include "features/invoices/widgets/quick_add_customer_dialog.h"
#include "features/scanner/screens/barcode_scanner_screen.h"
#include "selling_screen_test.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/amount_field.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/date_field.h"
#include "shared/widgets/save_button.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/icon_glyph.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/page_overlay.h"
#include "shared/widgets/search_field.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_input_field.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSet>
#include <cmath>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>

namespace kesto {
namespace {

using testing::await;
using testing::settle;
using testing::waitUntil;

// Fixture with the gestures the tests share. openForm has to come first, pick puts a card on the
// form, retype and choose edit fields, and save presses the button. None of them checks an outcome
// beyond its own step, so each test states for itself what a save should lead to.
class CreateInvoiceScreenTest : public testing::SellingScreenTest {
protected:
    // Through the list's create button, as a user arrives.
    CreateInvoiceScreen* openForm() {
        auto* list = open<InvoicesListScreen>("/invoices");
        EXPECT_NE(list, nullptr);
        if (!list) return nullptr;
        // The list has to finish loading before its create button is clicked; the click is sent
        // once and is not repeated if it comes too early.
        waitUntil([&] { return list->body()->isShowingContent(); });
        QTest::mouseClick(list->createButton(), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return router().currentLocation() == "/invoices/create"; }));
        auto* form = qobject_cast<CreateInvoiceScreen*>(router().currentPage());
        // Uses EXPECT and a null return instead of ASSERT, because ASSERT macros need a function
        // that returns void. Callers that want to stop on a failed open check the pointer
        // themselves.
        EXPECT_NE(form, nullptr);
        if (form) {
            // The form loads its own data after the route has changed, so reaching
            // /invoices/create is not enough; fields are ready for input once the body shows its
            // content.
            EXPECT_TRUE(waitUntil([&] { return form->body()->isShowingContent(); }));
        }
        return form;
    }
    InvoiceItemPicker* picker() {
        // Looks for a sheet that is visible and whose content is an item picker. The visibility
        // test matters because a closed sheet can stay in the widget tree for a while; without it,
        // waiting for picker() to become null could see the old one. Null therefore means no
        // picker is open.
        for (BottomSheet* s : router().view()->findChildren<BottomSheet*>())
            if (s->isVisible())
                if (auto* p = qobject_cast<InvoiceItemPicker*>(s->content())) return p;
        return nullptr;
    }
    // Opens the picker, switches to the tab and clicks the product's row.
    void pick(CreateInvoiceScreen* form, const QString& productId, int tab = 0) {
        // An ASSERT that fails in here ends pick alone, not the test that called it; the test goes
        // on and its own checks on the cards have to catch the rest.
        QTest::mouseClick(form->addProductButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return picker() != nullptr; }));
        InvoiceItemPicker* p = picker();
        // Tab 0 holds products, 1 services and 2 other income. The row is looked up in that tab's
        // list, so a service picked with the default tab 0 would not be found.
        p->tabs()->setCurrentIndex(tab);
        CardRow* row = p->list(tab)->row(productId);
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row, Qt::LeftButton);
        // Choosing a row closes the picker. Waiting for that keeps the next click on the form from
        // landing while the sheet is still on top.
        ASSERT_TRUE(waitUntil([&] { return picker() == nullptr; }));
    }
    static void retype(QLineEdit* edit, const QString& text) {
        // Edits by key events instead of setText, so the field goes through the same signals and
        // checks as under a user's hands. An empty text leaves the field empty, since the
        // Backspace has already removed the selection.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // Chooses the combo's entry by keyboard, as a user does with the arrow keys.
    static void choose(QComboBox* box, int index) {
        // The index must exist in the box: at the last entry a Down key changes nothing, so a
        // larger index would keep the loop running. Tests with asynchronously filled boxes wait
        // for their count first.
        box->setFocus();
        // A box with nothing chosen stands at -1, and the first Down takes it to an entry; from
        // there the two loops step up or down to the target.
        if (box->currentIndex() < 0) QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > index) QTest::keyClick(box, Qt::Key_Up);
    }
    void save(CreateInvoiceScreen* form) {
        // Returns as soon as the click is delivered, while the save may still be running. Callers
        // wait for the route to go back to /invoices on success, or for a snack on refusal, before
        // they read the database.
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    }
};

TEST_F(CreateInvoiceScreenTest, WalkInCashSalePostsAndTakesTheStockOut) {
    openShop();
    const QString rice = addProduct("RICE-5", "Rice 5kg", "product", 12.5, 10);
    addProduct("SRV-1", "Home Delivery", "service", 3, 0);
    addProduct("GIFT", "Gift Wrap", "other_income", 2, 0);
    CreateInvoiceScreen* form = openForm();
    ASSERT_NE(form, nullptr);
    // The literal dates hold only while the form's notion of today is 15 June 2026. The due date
    // starts 30 days later, which falls on 15 July.
    EXPECT_EQ(form->invoiceDateField()->date(), QDate(2026, 6, 15));
    EXPECT_EQ(form->dueDateField()->date(), QDate(2026, 7, 15));
    // The five texts are, in order, subtotal, delivery, tax label, tax amount and total. Later
    // tests index into this list, so a change of order breaks them as well.
    EXPECT_EQ(form->totalsTexts(), (QStringList{"USD 0.00", "USD 0.00", "Tax (0%)", "USD 0.00", "USD 0.00"}));

    // The picker's three tabs and its search.
    QTest::mouseClick(form->addProductButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return picker() != nullptr; }));
    EXPECT_EQ(picker()->tabs()->tabText(1), "Services");
    EXPECT_EQ(picker()->shownNames(0), QStringList{"Rice 5kg"});
    EXPECT_EQ(picker()->shownNames(1), QStringList{"Home Delivery"});
    EXPECT_EQ(picker()->shownNames(2), QStringList{"Gift Wrap"});
    // The search narrows the product tab too, although the match lies under other income: "GIFT"
    // leaves tab 0 empty, and that tab then shows its message instead of a list.
    QTest::keyClicks(picker()->searchField()->lineEdit(), "GIFT");
    EXPECT_TRUE(picker()->shownNames(0).isEmpty());
    EXPECT_EQ(picker()->page(0)->message(), "No items in this category");
    QTest::keyClick(picker()->searchField()->lineEdit(), Qt::Key_Escape);  // clears the search
    // The second Escape goes to the picker itself and closes it. No row was clicked, so the form
    // must still have no items.
    QTest::keyClick(picker(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return picker() == nullptr; }));
    EXPECT_TRUE(form->items().isEmpty());

    pick(form, rice);
    ASSERT_EQ(form->itemCards().size(), 1);
    InvoiceItemCard* card = form->itemCards().first();
    EXPECT_EQ(card->quantityField()->text(), "1.0");
    EXPECT_EQ(card->priceField()->text(), "12.5");
    // Three at 12.50 make 37.50. With no delivery and no tax the line total and the form's total
    // are the same figure.
    retype(card->quantityField()->lineEdit(), "3");
    EXPECT_EQ(card->lineTotalText(), "USD 37.50");
    EXPECT_EQ(form->totalsTexts().last(), "USD 37.50");

    save(form);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/invoices"; }));
    const QList<Invoice> stored = invoices();
    ASSERT_EQ(stored.size(), 1);
    // A cash sale is posted in the same step as it is saved: the status is already "sent", no bank
    // account is attached, and the stock has gone from 10 to 7.
    EXPECT_EQ(stored[0].status(), "sent");
    EXPECT_DOUBLE_EQ(stored[0].total(), 37.5);
    EXPECT_FALSE(stored[0].bankAccountId().has_value());
    EXPECT_EQ(product(rice).quantityOnHand(), 7.0);
    // The form was saved without choosing a customer, yet the invoice carries a customer id; it
    // must lead to a real contact record.
    const Customer walkIn = await(cells->read(contactsRepositoryProvider)->getCustomerById(stored[0].customerId()));
    EXPECT_EQ(walkIn.name(), "Walk-in Customer");

    // A second sale with no customer bills the same walk-in customer.
    form = openForm();
    pick(form, rice);
    save(form);
    // Both conditions are needed: the second invoice must be stored and the form must have gone
    // back to the list. The new card's quantity of 1 then takes the stock from 7 to 6.
    ASSERT_TRUE(waitUntil([&] { return invoices().size() == 2 && router().currentLocation() == "/invoices"; }));
    for (const Invoice& i : invoices()) EXPECT_EQ(i.customerId(), walkIn.id());
    EXPECT_EQ(product(rice).quantityOnHand(), 6.0);
}

TEST_F(CreateInvoiceScreenTest, StockIsCheckedOverAllCardsOfAProductAndServicesPass) {
    openShop();
    const QString rice = addProduct("RICE", "Rice", "product", 10, 5);
    const QString repair = addProduct("FIX", "Repair", "service", 1, 0);
    CreateInvoiceScreen* form = openForm();
    // Picking the same product twice gives two cards instead of raising the first one, unlike a
    // scan, which raises the quantity of the card already there.
    pick(form, rice);
    pick(form, rice);
    pick(form, repair, 1);
    ASSERT_EQ(form->itemCards().size(), 3);
    // Neither rice card alone exceeds the stock of 5, but 3 + 4 = 7 does, so the check must add up
    // quantities by product. The service has a stock of 0 and a quantity of 100 and must not be
    // the item complained about.
    retype(form->itemCards()[0]->quantityField()->lineEdit(), "3");
    retype(form->itemCards()[1]->quantityField()->lineEdit(), "4");
    retype(form->itemCards()[2]->quantityField()->lineEdit(), "100");
    save(form);
    waitForSnack("Insufficient stock for Rice. Available: 5, required: 7");
    EXPECT_EQ(router().currentLocation(), "/invoices/create");
    EXPECT_TRUE(invoices().isEmpty());
    // After a refusal the form has to leave its saving state, or the second save below would be
    // ignored like a press during a running save.
    EXPECT_FALSE(form->isSaving());

    // Removing a card brings it within stock.
    QTest::mouseClick(form->itemCards()[1]->removeButton(), Qt::LeftButton);
    // With the card of 4 gone, 3 of 5 are asked for, so the sale passes and leaves 2.
    ASSERT_EQ(form->itemCards().size(), 2);
    save(form);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/invoices"; }));
    EXPECT_EQ(product(rice).quantityOnHand(), 2.0);
}

TEST_F(CreateInvoiceScreenTest, DeliveryAndTaxFollowEveryChangeAndAreSaved) {
    openShop();
    const QString chair = addProduct("CH", "Chair", "product", 100, 10);
    addTaxRate("VAT", 10);
    addTaxRate("GST", 17);
    CreateInvoiceScreen* form = openForm();
    pick(form, chair);
    // The rates load on their own; three entries mean "No Tax" and both rates are in. They stand
    // by name, GST before VAT, although VAT was added first, so indexes here follow the sorted
    // order.
    ASSERT_TRUE(waitUntil([&] { return form->taxBox()->count() == 3; }));
    EXPECT_EQ(form->taxBox()->itemText(0), "No Tax");
    EXPECT_EQ(form->taxBox()->itemText(1), "GST (17.0%)");
    EXPECT_EQ(form->taxBox()->itemText(2), "VAT (10.0%)");
    choose(form->taxBox(), 2);
    // While being typed, a delivery text that is no number counts as 0 in the panel: the tax is
    // 10% of 100.00. Whether such a text may be saved is another matter, decided when save is
    // pressed.
    retype(form->deliveryField()->lineEdit(), "abc");
    EXPECT_EQ(form->totalsTexts(), (QStringList{"USD 100.00", "USD 0.00", "Tax (VAT)", "USD 10.00", "USD 110.00"}));
    retype(form->deliveryField()->lineEdit(), "12.5");
    // Delivery is part of the taxed amount: (100.00 + 12.50) x 10% = 11.25, and 112.50 + 11.25 =
    // 123.75. Taxing the goods alone would give 10.00.
    EXPECT_EQ(form->totalsTexts(), (QStringList{"USD 100.00", "USD 12.50", "Tax (VAT)", "USD 11.25", "USD 123.75"}));
    choose(form->taxBox(), 0);
    // From index 2 on the list holds the tax label, tax amount and total. Without a rate the label
    // falls back to "Tax (0%)" and the delivery of 12.50 stays in the total.
    EXPECT_EQ(form->totalsTexts().mid(2), (QStringList{"Tax (0%)", "USD 0.00", "USD 112.50"}));
    choose(form->taxBox(), 2);

    save(form);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/invoices"; }));
    const Invoice saved = invoices().first();
    EXPECT_DOUBLE_EQ(saved.deliveryCharges(), 12.5);
    EXPECT_DOUBLE_EQ(saved.taxAmount(), 11.25);
    EXPECT_DOUBLE_EQ(saved.total(), 123.75);
}

TEST_F(CreateInvoiceScreenTest, BankSaleNeedsAnAccountWithinItsReceivingLimit) {
    openShop();
    const QString chair = addProduct("CH", "Chair", "product", 100, 10);
    // The second argument is the most this account may receive in a day. One chair at 100 goes
    // over 50; the same chair at 40 stays under it.
    const BankAccount bank = addBank("Shop Current", 50);
    const QString ayesha = addCustomer("Ayesha");
    CreateInvoiceScreen* form = openForm();
    ASSERT_TRUE(waitUntil([&] { return form->customerBox()->count() == 1; }));
    choose(form->customerBox(), 0);
    ASSERT_TRUE(form->selectedCustomer().has_value());
    pick(form, chair);
    QTest::mouseClick(form->bankButton(), Qt::LeftButton);
    EXPECT_EQ(form->bankButton()->text(), "Bank");
    EXPECT_TRUE(form->bankBox()->isVisible());
    // Choosing bank payment shows the account box but selects no account, so the first save must
    // stop at the missing account before the limit comes into question.
    save(form);
    waitForSnack("Please select a bank account");
    // The account may be listed a little later than the box is shown, and choose needs the entry
    // to exist.
    ASSERT_TRUE(waitUntil([&] { return form->bankBox()->count() == 1; }));
    EXPECT_EQ(form->bankBox()->itemText(0), "Meezan Bank \u2014 Shop Current");
    choose(form->bankBox(), 0);
    clearSnacks();
    save(form);
    waitForSnack("Daily limit exceeded for this bank account");
    EXPECT_TRUE(invoices().isEmpty());

    // Lowering the price on the same form is enough to get through: the limit is worked out again
    // at each save, and 40 is within 50. The earlier refusals must have left the form usable.
    retype(form->itemCards()[0]->priceField()->lineEdit(), "40");
    save(form);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/invoices"; }));
    const Invoice saved = invoices().first();
    EXPECT_EQ(saved.bankAccountId(), bank.id());
    EXPECT_EQ(saved.customerId(), ayesha);
    EXPECT_EQ(saved.status(), "sent");
}

TEST_F(CreateInvoiceScreenTest, BadFieldsAreRefusedOnTheFieldAndNothingIsWritten) {
    openShop();
    const QString chair = addProduct("CH", "Chair", "product", 100, 10);
    CreateInvoiceScreen* form = openForm();
    // The check for items comes with its own message; with no card on the form there is no item
    // field to mark.
    save(form);
    waitForSnack("Please add at least one item");
    pick(form, chair);
    InvoiceItemCard* card = form->itemCards().first();
    // An emptied field counts 0 and shows 0.0 once left.
    retype(card->quantityField()->lineEdit(), "");
    EXPECT_EQ(card->lineTotalText(), "USD 0.00");
    // Moving the focus to another field is what makes the quantity field tidy its text, so the
    // check for "0.0" has to come after it. While the field is being edited it stays empty.
    form->deliveryField()->lineEdit()->setFocus();
    EXPECT_EQ(card->quantityField()->text(), "0.0");
    // 30 February has the right shape but is no day of the calendar, so the date field has to
    // check the value and not just the pattern.
    retype(form->invoiceDateField()->lineEdit(), "2026-02-30");
    retype(form->deliveryField()->lineEdit(), "-5");
    clearSnacks();
    save(form);
    waitForSnack("Please correct the highlighted fields");
    // One save marks all three bad fields together, so a user need not correct them one at a time.
    // The due date is in order and must stay without a message.
    EXPECT_EQ(card->quantityField()->error(), "Must be above zero");
    EXPECT_EQ(form->invoiceDateField()->error(), DateField::invalidDateText());
    EXPECT_EQ(form->deliveryField()->error(), "Delivery charges cannot be negative.");
    EXPECT_EQ(form->dueDateField()->error(), "");
    EXPECT_TRUE(invoices().isEmpty());

    // A text that is no number, a negative price or a line beyond the books is refused on its
    // field, never counted as 0.
    const struct {
        // Each row holds one bad value and one good one; quantityRefused tells on which of the two
        // fields the message must appear. "1,5" is refused because a comma is not taken as a
        // decimal sign here, instead of being read as 1 or 15.
        const char* quantity;
        const char* price;
        bool quantityRefused;
        const char* message;
    } refused[] = {
        {"2x", "100", true, "Enter a number"},
        {"1,5", "100", true, "Enter a number"},
        {"-2", "100", true, "Cannot be negative"},
        {"2", "ten", false, "Enter a number"},
        {"2", "-100", false, "Cannot be negative"},
        {"99999999999999999999", "100", true, "Too large for the books to keep to the cent"},
    };
    // The date and the delivery are still wrong during this loop, so the save is refused in any
    // case. What tells the rows apart is the message on the row's own field.
    for (const auto& r : refused) {
        SCOPED_TRACE(std::string(r.quantity) + " x " + r.price);
        retype(card->quantityField()->lineEdit(), r.quantity);
        retype(card->priceField()->lineEdit(), r.price);
        // Leaves the price field, the last one typed into, so that both fields have done their
        // tidying before their texts are compared.
        form->deliveryField()->lineEdit()->setFocus();
        // A text that is no number stays as typed once the field is left.
        if (std::string(r.message) == "Enter a number") {
            EXPECT_EQ((r.quantityRefused ? card->quantityField() : card->priceField())->text(),
                      r.quantityRefused ? r.quantity : r.price);
        }
        // Each round waits for the same text, so the snack of the round before is cleared first;
        // otherwise it could satisfy the wait before this save has answered.
        clearSnacks();
        save(form);
        waitForSnack("Please correct the highlighted fields");
        EXPECT_EQ((r.quantityRefused ? card->quantityField() : card->priceField())->error(), r.message);
        EXPECT_TRUE(invoices().isEmpty());
    }
    retype(card->priceField()->lineEdit(), "100");

    retype(card->quantityField()->lineEdit(), "2");
    // No save lies between the typing and this check, so the message must go away by the edit
    // itself.
    EXPECT_EQ(card->quantityField()->error(), "") << "typing clears the field's message";
    // Corrects the last two bad fields, the date and the delivery of -5. Once all are right the
    // same form saves, and the stored date is the typed one, not the default of the day.
    retype(form->invoiceDateField()->lineEdit(), "2026-06-14");
    retype(form->deliveryField()->lineEdit(), "0");
    save(form);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/invoices"; }));
    EXPECT_EQ(invoices().first().invoiceDate(), "2026-06-14");
}

TEST_F(CreateInvoiceScreenTest, QuickAddSelectsTheNewCustomerAndWalkInPicksTheWalkInCustomer) {
    openShop();
    CreateInvoiceScreen* form = openForm();
    QTest::mouseClick(form->quickAddButton(), Qt::LeftButton);
    QuickAddCustomerDialog* dialog = nullptr;
    // The lambda assigns the dialog while it polls, so the pointer is set as soon as the wait
    // succeeds and can be used without a second search.
    ASSERT_TRUE(waitUntil([&] { return (dialog = form->findChild<QuickAddCustomerDialog*>()) != nullptr; }));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    // Nothing is expected to happen here, so there is no condition to wait for; the short pause
    // gives a wrongly accepted save time to close the dialog.
    settle(50);
    EXPECT_TRUE(dialog->isVisible()) << "an empty name saves nothing";
    // The spaces around the name are typed on purpose: the snack, the selected customer and the
    // box must all show the trimmed name.
    QTest::keyClicks(dialog->nameField()->lineEdit(), "  Bilal Traders ");
    QTest::keyClicks(dialog->phoneField()->lineEdit(), "0300 1112223");
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    waitForSnack("Customer \"Bilal Traders\" added & selected!");
    ASSERT_TRUE(form->selectedCustomer().has_value());
    EXPECT_EQ(form->selectedCustomer()->name(), "Bilal Traders");
    EXPECT_EQ(form->selectedCustomer()->phone(), "0300 1112223");
    // The selection itself is read directly after the snack, but the box has to list the new
    // customer before it can show the name, so its text is waited for.
    ASSERT_TRUE(waitUntil([&] { return form->customerBox()->currentText() == "Bilal Traders"; }));

    QTest::mouseClick(form->walkInButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return form->customerBox()->currentText() == "Walk-in Customer"; }));
    EXPECT_EQ(form->selectedCustomer()->name(), "Walk-in Customer");
}

// Walk-in has a flash, Quick Add a person with a plus (also in its dialog's title), the two
// payment segments a banknote and a bank (white on the chosen one), Add Product and Scan their icons.
TEST_F(CreateInvoiceScreenTest, TheFormsButtonsCarryTheirIcons) {
    openShop();
    CreateInvoiceScreen* form = openForm();
    ASSERT_NE(form, nullptr);
    // Counts the pixels that are more than half opaque in an 18 x 18 rendering at a pixel ratio of
    // 1. An empty or missing icon gives 0, so a count above 10 shows that something was drawn,
    // without tying the test to an exact shape.
    const auto ink = [](const QIcon& icon, QIcon::State state) {
        const QImage image = icon.pixmap(QSize(18, 18), 1.0, QIcon::Normal, state).toImage();
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) inked += image.pixelColor(x, y).alpha() > 128;
        return inked;
    };
    for (QPushButton* button : {form->walkInButton(), form->quickAddButton(), form->findChild<QPushButton*>("cashSegment"),
                                form->findChild<QPushButton*>("bankSegment")}) {
        ASSERT_NE(button, nullptr);
        EXPECT_GT(ink(button->icon(), QIcon::Off), 10) << button->objectName().toStdString();
    }
    // The chosen segment's icon is white on its fill.
    const QImage on = form->findChild<QPushButton*>("cashSegment")->icon().pixmap(QSize(18, 18), 1.0, QIcon::Normal, QIcon::On).toImage();
    bool white = false;
    for (int y = 0; y < on.height(); ++y)
        for (int x = 0; x < on.width(); ++x)
            if (on.pixelColor(x, y).alpha() == 255 && on.pixelColor(x, y).lightness() == 255) white = true;
    EXPECT_TRUE(white);
    EXPECT_EQ(form->addProductButton()->text(), "Add Product") << "an icon, not a typed plus";
    EXPECT_EQ(form->addProductButton()->leadingIcon(), AppIcon::AddCircle);
    EXPECT_EQ(form->scanButton()->leadingIcon(), AppIcon::Scanner);

    QTest::mouseClick(form->quickAddButton(), Qt::LeftButton);
    QuickAddCustomerDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = form->findChild<QuickAddCustomerDialog*>()) != nullptr; }));
    auto* titleIcon = dialog->findChild<IconGlyph*>("quickAddTitleIcon");
    ASSERT_NE(titleIcon, nullptr);
    EXPECT_EQ(titleIcon->icon(), AppIcon::PersonAdd);
    // Closes the dialog without saving, so the test does not end with it open.
    dialog->reject();
}

TEST_F(CreateInvoiceScreenTest, AFailedAutoPostIsShownAndLeavesADraft) {
    openShop(false);  // no asset account to receive against
    const QString chair = addProduct("CH", "Chair", "product", 100, 10);
    CreateInvoiceScreen* form = openForm();
    pick(form, chair);
    {
        // A second press while the first save runs is ignored. The database is held by a job of
        // the test, so the save cannot end before the second press.
        testing::HeldDatabase held(*db());
        save(form);
        save(form);
    }
    // Leaving the scope above releases the database and lets the first save run on. A failed
    // posting still takes the user back to the list, and the reason is shown there, after the form
    // has gone.
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/invoices"; }));
    waitForSnack("The invoice was saved as a draft but could not be posted; post it from its details. "
                 "Exception: Accounts Receivable account not found. Please check your chart of accounts.");
    const QList<Invoice> stored = invoices();
    // One invoice, not two, shows that the second press did nothing. As a draft it has not moved
    // any goods, so the stock is still 10.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].status(), "draft");
    EXPECT_EQ(product(chair).quantityOnHand(), 10.0);
}

// Accounts by role: without "1200" the sale is received against the lowest-coded asset; without
// "4000" and any income account nothing is saved.
TEST_F(CreateInvoiceScreenTest, TheFormFindsItsAccountsByRoleWhenTheChartLacksTheirCodes) {
    openShop();
    const QString chair = addProduct("CH", "Chair", "product", 100, 10);
    auto d = db();
    auto dropAccounts = [&](const QStringList& codes) {
        await(d->run([&](Connection& c) {
            // Account ids are the company id, a hyphen and the code, so an account can be removed
            // by its code without a lookup. Codes that do not exist match no row.
            for (const QString& code : codes) c.deleteWhere(d->accounts(), d->accounts().id().equals(companyId + "-" + code));
        }));
    };
    dropAccounts({"1200"});
    CreateInvoiceScreen* form = openForm();
    pick(form, chair);
    save(form);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/invoices"; }));
    ASSERT_EQ(invoices().size(), 1);
    EXPECT_EQ(invoices()[0].status(), "sent");
    // The posting is checked in the journal because the status alone does not tell which account
    // was used: the 100 of the sale must be debited once to account 1000.
    const auto& jl = d->journalLines();
    EXPECT_EQ(await(d->run([&](Connection& c) {
                  return Select(jl).where(jl.accountId().equals(companyId + "-1000") && jl.debit().equals(100.0)).count(c);
              })),
              1);

    // Takes away each income account the form could fall back on. The missing revenue account is
    // found before anything is written, so the form stays open and the count stays at 1, while a
    // missing receivable account, in the test before, leaves a draft.
    dropAccounts({"4000", "4100", "4200"});
    form = openForm();
    pick(form, chair);
    save(form);
    waitForSnack(tx("error") + ": Exception: " + tx("revenue_account_not_found"));
    EXPECT_EQ(router().currentLocation(), "/invoices/create");
    EXPECT_EQ(invoices().size(), 1);
}

TEST_F(CreateInvoiceScreenTest, GunScansAddOrRaiseByKeyTimings) {
    openShop();
    // The stored code ends in a space and the scan comes in lower case, so a match needs both
    // trimming and ignoring case.
    addProduct("MILK-1 ", "Milk", "product", 10, 50);
    addProduct("BRD", "Bread", "product", 4, 50);
    CreateInvoiceScreen* form = openForm();
    settle(100);
    // With no field in focus the keys reach the form's scan handling directly; scans made inside a
    // field have their own test below.
    if (QWidget* f = QApplication::focusWidget()) f->clearFocus();

    gunType("milk-1");
    waitForSnack("POS Scanner: Added: Milk");
    ASSERT_EQ(form->items().size(), 1);
    EXPECT_EQ(form->items()[0].quantity, 1.0);
    gunType("MILK-1");
    // The second scan of the same code must raise the card from 1 to 2 and not add another. The
    // form's item and the text on the card are checked separately, since both have to follow.
    ASSERT_TRUE(waitUntil([&] { return form->items()[0].quantity == 2.0; }));
    EXPECT_EQ(form->itemCards()[0]->quantityField()->text(), "2.0");
    gunType("bread");  // a name scans as well as a code
    ASSERT_TRUE(waitUntil([&] { return form->items().size() == 2; }));

    // Runs after Milk and Bread are on the form, so itemsAfter is 2 in each case and a new card
    // would show at once. Quantities are compared as well, because a scan of a known code changes
    // no count.
    struct Case {
        const char* name;
        QString keys;
        int gapMs;
        int itemsAfter;
    } cases[] = {
        {"one character and Enter is no scan", "x", 20, 2},
        {"a gap of exactly 300 ms keeps the buffer", "BRD", 300, 2},  // raises Bread
        {"gaps over 300 ms leave one character: no scan", "BRD", 301, 2},
    };
    for (const Case& k : cases) {
        // Bread was scanned second and so stands at index 1. Its quantity goes 1, 1 after the
        // single character, 2 after the 300 ms case and stays 2 after 301 ms; each case compares
        // with the value just before it.
        const double breadBefore = form->items()[1].quantity;
        gunType(k.keys, k.gapMs);
        settle(50);
        EXPECT_EQ(form->items().size(), k.itemsAfter) << k.name;
        // The word "exactly" in the case's name selects the expectation of one more Bread, so
        // renaming that case changes what is checked.
        if (QString(k.name).contains("exactly"))
            EXPECT_EQ(form->items()[1].quantity, breadBefore + 1) << k.name;
        else
            EXPECT_EQ(form->items()[1].quantity, breadBefore) << k.name;
    }

    clearSnacks();
    gunType("nothing-here");
    waitForSnack("POS Scanner: Item not found (nothing-here)");
    EXPECT_EQ(form->items().size(), 2);
    // On amber 0xFFFF8F00.
    for (SnackBar* bar : router().view()->findChildren<SnackBar*>())
        if (bar->isVisible() && bar->text() == snack()) {
            EXPECT_EQ(bar->kind(), SnackBar::Kind::NotFound);
            EXPECT_EQ(bar->grab().toImage().pixelColor(8, bar->height() / 2), QColor(0xFF8F00));
        }
}

// Keys more than 300 ms apart are a person's; within 300 ms, ending in Enter, a scan, which
// leaves the field as it was before the scan's first key.
TEST_F(CreateInvoiceScreenTest, AnEnterTypedByAPersonInAFieldIsNoScanButAGunsIsAndLeavesTheFieldClean) {
    openShop();
    addProduct("BRD", "Bread", "product", 4, 50);
    CreateInvoiceScreen* form = openForm();
    QLineEdit* delivery = form->deliveryField()->lineEdit();
    delivery->setFocus();
    delivery->selectAll();
    QTest::keyClick(delivery, Qt::Key_Backspace);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == delivery; }));
    // At 400 ms between keys the digits are taken as typing: they stay in the field and the Enter
    // starts no lookup.
    gunType("25", 400);  // a person typing
    settle(50);
    EXPECT_TRUE(form->items().isEmpty());
    EXPECT_EQ(delivery->text(), "25");
    // Each gap is within the limit, with 300 as its inclusive edge, and each scan raises the same
    // card: 1 after 10 ms, 2 after 150 ms, 3 after 300 ms.
    for (const int gap : {10, 150, 300}) {  // a scanner into the same field
        gunType("BRD", gap);
        ASSERT_TRUE(waitUntil([&] { return form->items().size() == 1 && form->items()[0].quantity == (gap == 10 ? 1 : gap == 150 ? 2 : 3); }))
            << gap;
        EXPECT_EQ(delivery->text(), "25") << gap;
        // The panel must return to 25.00 along with the text. A leftover such as "25BRD" is no
        // number and would count as 0 there.
        EXPECT_EQ(form->totalsTexts()[1], "USD 25.00") << gap;
    }
}

TEST_F(CreateInvoiceScreenTest, CameraBasketScannerAddsEachCodeToTheForm) {
    openShop();
    const QString milk = addProduct("M77", "Milk", "product", 10, 50);
    CreateInvoiceScreen* form = openForm();
    QTest::mouseClick(form->scanButton(), Qt::LeftButton);
    BarcodeScannerScreen* scanner = nullptr;
    // Searches from the window and not from the router's view, because the scanner lies in an
    // overlay on top of the page.
    ASSERT_TRUE(waitUntil([&] { return (scanner = router().view()->window()->findChild<BarcodeScannerScreen*>()) != nullptr; }));
    EXPECT_TRUE(scanner->session().continuous());
    // Hands the code to the scanner's session directly, so no camera is needed; the session then
    // looks it up and passes the product on to the form.
    scanner->session().onManualCode("m77");
    ASSERT_TRUE(waitUntil([&] { return scanner->session().feedbackMessage() == QStringLiteral("Added: Milk"); }))
        << scanner->session().feedbackMessage().value_or("(none)").toStdString();
    EXPECT_EQ(scanner->session().itemCount(), 1);
    EXPECT_DOUBLE_EQ(scanner->session().total(), 10.0);
    scanner->session().onManualCode("M77");
    // itemCount adds up pieces, not cards: two scans of one product give 2 here, while the form
    // below has one item with the quantity 2.0.
    ASSERT_TRUE(waitUntil([&] { return scanner->session().itemCount() == 2; }));
    auto* overlay = qobject_cast<PageOverlay*>(scanner->parentWidget());
    ASSERT_NE(overlay, nullptr);
    // Closing may hide the overlay or delete it. The QPointer turns null on deletion, so the wait
    // can accept either without touching a destroyed widget.
    QPointer<PageOverlay> shown(overlay);
    QTest::keyClick(overlay, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !shown || !shown->isVisible(); }));
    ASSERT_EQ(form->items().size(), 1);
    EXPECT_EQ(form->items()[0].product.id(), milk);
    EXPECT_EQ(form->itemCards()[0]->quantityField()->text(), "2.0");
}

// The figures the form shows are the invoice's: stored, posted, on its detail, in its A4 PDF and
// on its receipt, to the cent. The cases fall on half cents, where adding up without rounding
// showed a cent less than was saved.
TEST_F(CreateInvoiceScreenTest, WhatTheFormShowsIsWhatIsStoredPrintedAndShownToTheCent) {
    openShop();
    // Each amount is rounded to the cent before it is added on. First row: 17% of 2.50 is 0.425,
    // shown as 0.43, so the total is 2.93. Sixth row: 59.97 + 2.51 = 62.48, of which 17% is
    // 10.6216, so 10.62, and the sum is 73.10. Values such as 0.335 have no exact binary form, yet
    // 3 x 0.335 must come out as 1.01.
    const struct {
        const char* price;
        const char* quantity;
        std::optional<double> rate;
        const char* delivery;
        QStringList shown;  // subtotal, delivery, tax, total
    } table[] = {
        {"2.50", "1", 17, "0", {"USD 2.50", "USD 0.00", "USD 0.43", "USD 2.93"}},
        {"4.50", "1", 5, "0", {"USD 4.50", "USD 0.00", "USD 0.23", "USD 4.73"}},
        {"5.55", "1", 10, "0", {"USD 5.55", "USD 0.00", "USD 0.56", "USD 6.11"}},
        {"2.05", "1", 10, "0", {"USD 2.05", "USD 0.00", "USD 0.21", "USD 2.26"}},
        {"0.335", "3", std::nullopt, "0", {"USD 1.01", "USD 0.00", "USD 0.00", "USD 1.01"}},
        {"19.99", "3", 17, "2.505", {"USD 59.97", "USD 2.51", "USD 10.62", "USD 73.10"}},
        {"1234.5678", "12", 7.5, "10", {"USD 14814.81", "USD 10.00", "USD 1111.86", "USD 15936.67"}},
    };
    const Company company = *await(db()->run([d = db()](Connection& c) {
        return Select(d->companies()).where(d->companies().id().equals(companyId)).first(c);
    }));
    // The catalogue and the rates first, so each form opens with all of them listed.
    QStringList items;
    // Products and rates are named by the row's index, so the loop below can find its own. A row
    // without a rate adds none, and its number is simply left out of the tax list.
    for (int i = 0; i < int(std::size(table)); ++i) {
        items << addProduct(QString("P%1").arg(i), QString("Item %1").arg(i), "product", QString(table[i].price).toDouble(), 1000);
        if (table[i].rate) addTaxRate(QString("Rate %1").arg(i), *table[i].rate);
    }
    // Holds the ids of the invoices already checked. The one saved in the current round is the one
    // not in the set, which does not depend on the order in which invoices() returns them.
    QSet<QString> seen;
    int n = 0;
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.price) + " x " + row.quantity);
        const QString item = items[n];
        // The index moves on here, after the item was read with it, so item and rate name belong
        // to the same row.
        const QString rateName = QString("Rate %1").arg(n++);
        CreateInvoiceScreen* form = openForm();
        ASSERT_NE(form, nullptr);
        pick(form, item);
        retype(form->itemCards()[0]->quantityField()->lineEdit(), row.quantity);
        retype(form->deliveryField()->lineEdit(), row.delivery);
        if (row.rate) {
            // Entries show the percentage after the name, hence the match on the start. Index 0 is
            // "No Tax" and findText gives -1 when there is no match, so a position above 0 means
            // the rate is listed. With more than ten rows "Rate 1" would also match "Rate 10".
            ASSERT_TRUE(waitUntil([&] { return form->taxBox()->findText(rateName, Qt::MatchStartsWith) > 0; }));
            choose(form->taxBox(), form->taxBox()->findText(rateName, Qt::MatchStartsWith));
        }
        const QStringList panel = form->totalsTexts();
        // Leaves out entry 2, the tax label, so that the four amounts line up with the table. From
        // here on the form's own texts are the yardstick for the stored invoice, the detail screen
        // and both prints.
        const QStringList shown{panel[0], panel[1], panel[3], panel[4]};
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(form->itemCards()[0]->lineTotalText(), shown[0]);

        save(form);
        ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/invoices"; }));
        std::optional<Invoice> saved;
        for (const Invoice& i : invoices())
            if (!seen.contains(i.id())) saved = i;
        ASSERT_TRUE(saved);
        seen.insert(saved->id());
        const QString cur = saved->currency();
        EXPECT_EQ(saved->status(), "sent");
        // The stored numbers are formatted in the invoice's own currency and compared as text,
        // which is the comparison to the cent that a user would make.
        EXPECT_EQ((QStringList{CurrencyUtils::formatPlain(cur, saved->subtotal()), CurrencyUtils::formatPlain(cur, saved->deliveryCharges()),
                               CurrencyUtils::formatPlain(cur, saved->taxAmount()), CurrencyUtils::formatPlain(cur, saved->total())}),
                  shown);
        const QList<InvoiceLine> lines = await(cells->read(invoiceRepositoryProvider)->getLinesForInvoice(saved->id()));
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(CurrencyUtils::formatPlain(cur, lines[0].lineTotal()), shown[0]);

        // The detail screen.
        auto* detail = open<InvoiceDetailScreen>("/invoices/detail/" + saved->id(), true);
        ASSERT_NE(detail, nullptr);
        ASSERT_TRUE(waitUntil([&] { return detail->body()->isShowingContent(); }));
        // Finds a label by its object name and gives an empty string when there is none. That is
        // also what the delivery check expects for an invoice without delivery, where no such line
        // is shown.
        auto label = [&](const char* name) {
            auto* l = detail->findChild<TextLabel*>(QString::fromLatin1(name));
            return l ? l->fullText() : QString();
        };
        EXPECT_EQ(label("subtotalText"), "Subtotal: " + shown[0]);
        EXPECT_EQ(label("deliveryText"), saved->deliveryCharges() > 0 ? "Delivery: " + shown[1] : QString());
        EXPECT_EQ(label("taxText"), "Tax: " + shown[2]);
        EXPECT_EQ(label("totalText"), "Total Amount: " + shown[3]);

        // The A4 PDF (amounts grouped by thousands there) and the 80 mm receipt, read back.
        const Customer customer = await(cells->read(contactsRepositoryProvider)->getCustomerById(saved->customerId()));
        const QString pdfPath = QDir(root()).filePath(saved->id() + ".pdf");
        QFile pdf(pdfPath);
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write(InvoicePdfService::renderPdf(company, customer, *saved, lines, std::nullopt, InvoiceTemplate::classicBlue));
        pdf.close();
        const QString a4 = testing::squeeze(testing::pdfText(pdfPath));
        // Uses format, which groups thousands, instead of the form's texts: 14814.81 would not be
        // found as typed there. The tax line is expected on the A4 page even when the tax is 0.00.
        EXPECT_TRUE(a4.contains("Subtotal: " + CurrencyUtils::format(cur, saved->subtotal()))) << a4.toStdString();
        EXPECT_TRUE(a4.contains("Tax: " + CurrencyUtils::format(cur, saved->taxAmount()))) << a4.toStdString();
        EXPECT_TRUE(a4.contains("TOTAL DUE: " + CurrencyUtils::format(cur, saved->total()))) << a4.toStdString();
        // Comparing the two conditions checks both directions: the line must be there when
        // delivery is charged and must be absent when it is not.
        EXPECT_EQ(a4.contains("Delivery: " + CurrencyUtils::format(cur, saved->deliveryCharges())), saved->deliveryCharges() > 0);

        await(ThermalReceiptService::printReceipt(std::nullopt, company, customer, *saved, lines, ThermalRollSize::mm80));
        // The fake printer keeps the documents of earlier rows too, so the last one is the receipt
        // just printed.
        ASSERT_FALSE(fakes.printing->documents.isEmpty());
        const QString receiptPath = QDir(root()).filePath(saved->id() + "_receipt.pdf");
        QFile receipt(receiptPath);
        ASSERT_TRUE(receipt.open(QIODevice::WriteOnly));
        receipt.write(fakes.printing->documents.last());
        receipt.close();
        const QString slip = testing::squeeze(testing::pdfText(receiptPath));
        EXPECT_TRUE(slip.contains("Subtotal: " + shown[0])) << slip.toStdString();
        EXPECT_TRUE(slip.contains("TOTAL DUE: " + shown[3])) << slip.toStdString();
        // Unlike the A4 page, the receipt leaves out the tax line when there is no tax; the row
        // without a rate covers that case.
        EXPECT_EQ(slip.contains("Tax/VAT: " + shown[2]), saved->taxAmount() > 0) << slip.toStdString();
        EXPECT_EQ(slip.contains("Delivery: " + shown[1]), saved->deliveryCharges() > 0) << slip.toStdString();
        // Cutting four characters removes "USD ", as the item row prints its amount without the
        // currency.
        EXPECT_TRUE(slip.contains(shown[0].mid(4))) << "the item row's total";
    }
}

// An item kept without stock tracking is sold whatever its stock says; a tracked one is held
// to its stock.
TEST_F(CreateInvoiceScreenTest, TheStockCheckFollowsTheItemsTrackingFlag) {
    openShop();
    // The last argument switches stock tracking off. With a stock of 0 and 30 asked for, the item
    // would be refused first if the flag were not looked at.
    const QString untracked = addProduct("BAG", "Paper Bag", "product", 0.5, 0, false);
    const QString tracked = addProduct("TEA", "Tea 1kg", "product", 9, 1);
    CreateInvoiceScreen* form = openForm();
    pick(form, untracked);
    pick(form, tracked);
    retype(form->itemCards()[0]->quantityField()->lineEdit(), "30");
    retype(form->itemCards()[1]->quantityField()->lineEdit(), "2");
    save(form);
    // The snack must name the tracked item, 2 asked for and 1 in stock, even though the untracked
    // card stands before it. With the quantity at 1 the whole form goes through.
    waitForSnack("Insufficient stock for Tea 1kg. Available: 1, required: 2");
    EXPECT_TRUE(invoices().isEmpty());
    retype(form->itemCards()[1]->quantityField()->lineEdit(), "1");
    save(form);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/invoices"; }));
    ASSERT_EQ(invoices().size(), 1);
    EXPECT_EQ(invoices()[0].status(), "sent");
    // Posting must skip the untracked item as well, or its stock would now stand at -30.
    EXPECT_EQ(product(untracked).quantityOnHand(), 0.0);  // it keeps no stock
    EXPECT_EQ(product(tracked).quantityOnHand(), 0.0);
}

// Tab walks the form from top to bottom, through the item cards, to "Save Invoice" last; the
// camera "Scan" button carries its white label on a dark fill in the dark theme too.
TEST_F(CreateInvoiceScreenTest, TabWalksTheFormInReadingOrderAndScanReadsInTheDarkTheme) {
    openShop();
    const QString rice = addProduct("RICE", "Rice", "product", 10, 5);
    CreateInvoiceScreen* form = openForm();
    ASSERT_NE(form, nullptr);
    pick(form, rice);
    // A widget that is not yet visible cannot take the focus, so the walk starts once the upper,
    // middle and lower parts of the form are shown.
    ASSERT_TRUE(waitUntil([&] {
        return form->customerBox()->isVisible() && form->taxBox()->isVisible() &&
               form->itemCards()[0]->quantityField()->lineEdit()->isVisible();
    }));
    form->customerBox()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == form->customerBox(); }));
    QList<QWidget*> visited;
    // The limit of 30 steps ends the loop if Tab never reaches the save button, for example when
    // it circles inside a field. The focus after each step is recorded, even when it is null.
    for (int i = 0; i < 30 && QApplication::focusWidget() != form->saveButton(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget();
    }
    QStringList names;
    for (QWidget* w : visited) names << (w ? QString::fromLatin1(w->metaObject()->className()) : QStringLiteral("none"));
    // The class names of the stops are printed on failure, to show where the walk went astray.
    ASSERT_EQ(visited.isEmpty() ? nullptr : visited.last(), form->saveButton()) << names.join(", ").toStdString();
    auto at = [&](QWidget* w) { return visited.indexOf(w); };
    InvoiceItemCard* card = form->itemCards()[0];
    // Lists the stops that matter, not all of them: others may lie between. Just the relative
    // order is checked, so a new field elsewhere on the form does not break this test. A stop that
    // Tab missed has the index -1 and fails first.
    const QList<QWidget*> order{form->walkInButton(), form->cashButton(), form->invoiceDateField()->lineEdit(),
                                form->dueDateField()->lineEdit(), card->quantityField()->lineEdit(),
                                card->priceField()->lineEdit(), form->addProductButton(), form->deliveryField()->lineEdit(),
                                form->taxBox(), form->saveButton()};
    for (qsizetype i = 0; i < order.size(); ++i) {
        EXPECT_GE(at(order[i]), 0) << "not reached by Tab: " << i;
        if (i > 0) {
            EXPECT_LT(at(order[i - 1]), at(order[i])) << "out of order at " << i;
        }
    }

    // Contrast ratio from relative luminance, from 1 for equal colours to 21 for black on white.
    // The lighter colour goes on top, so the order of the arguments does not matter.
    auto contrast = [](const QColor& a, const QColor& b) {
        auto lum = [](const QColor& c) {
            auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
        };
        const double x = lum(a), y = lum(b);
        return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
    };
    // The look is changed before a new form is opened, so the button is built and painted in the
    // dark theme from the start.
    setLook(true, "en");
    form = openForm();
    ASSERT_NE(form, nullptr);
    settle(100);
    const QImage shot = form->scanButton()->grab().toImage();
    // The fill under the label, sampled left of the centred text, against the white label.
    const QColor fill = shot.pixelColor(shot.width() / 8, shot.height() / 2);
    // White has the luminance 1, so the ratio is 1.05 / (L + 0.05); to reach 4.5 the fill's
    // luminance L may be at most about 0.183.
    EXPECT_GE(contrast(fill, Qt::white), 4.5) << fill.name().toStdString();
    setLook(false, "en");
}

TEST_F(CreateInvoiceScreenTest, Screenshots) {
    openShop();
    const QString rice = addProduct("RICE", "Basmati Rice 5kg", "product", 12.5, 40);
    const QString wrap = addProduct("GW", "Gift Wrapping", "other_income", 2, 0);
    addProduct("SV", "Home Delivery", "service", 3, 0);
    addTaxRate("GST", 17);
    addCustomer("Ayesha Khan");
    // The builders passed to shootLooks start from a newly opened form and rely on nothing left by
    // an earlier run, so they can be called again for another look.
    shootLooks("create_invoice_empty", [&]() -> QWidget* { return openForm(); });
    // Gives a panel with all its lines filled: 3 x 12.50 + 2.00 = 39.50 for the items, 5.00
    // delivery, and 17% tax on 44.50.
    shootLooks("create_invoice_items", [&]() -> QWidget* {
        CreateInvoiceScreen* form = openForm();
        pick(form, rice);
        pick(form, wrap, 2);
        retype(form->itemCards()[0]->quantityField()->lineEdit(), "3");
        retype(form->deliveryField()->lineEdit(), "5");
        // Two entries are "No Tax" and GST, so index 1 below is the rate; choosing before it is
        // listed would not work.
        waitUntil([&] { return form->taxBox()->count() == 2; });
        choose(form->taxBox(), 1);
        QTest::mouseClick(form->bankButton(), Qt::LeftButton);
        return form;
    });
    // Leaves the picker open on purpose so that it is part of the picture, and returns the form
    // beneath it.
    shootLooks("create_invoice_picker", [&]() -> QWidget* {
        CreateInvoiceScreen* form = openForm();
        QTest::mouseClick(form->addProductButton(), Qt::LeftButton);
        waitUntil([&] { return picker() != nullptr; });
        return form;
    });
}

}  // namespace
}  // namespace kesto
