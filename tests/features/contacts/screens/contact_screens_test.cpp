/*
 * Drives the contact list, detail and create screens through the router with key presses, clicks
 * and drags, then checks both what the widgets show and what the database holds. Rows are put in
 * through the repository or by direct inserts, and the screens pick them up over the event loop,
 * so most checks wait first. Within a test the database, the cells and the search text in them
 * outlive a single screen; later steps build on what earlier ones left behind, and their order
 * matters.
 */
#include "core/state/guided_tour.h"
#include "features/contacts/data/contacts_providers.h"
#include "features/contacts/screens/contact_detail_screen.h"
#include "features/contacts/screens/contacts_list_screen.h"
#include "features/contacts/screens/create_contact_screen.h"
#include "screen_test.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/phone_input_field.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/search_field.h"
#include "shared/widgets/showcase_host.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_input_field.h"
#include "shared/widgets/card_content.h"
#include "shared/widgets/text_label.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace kesto {
namespace {

using testing::await;
using testing::waitUntil;

class ContactScreensTest : public testing::ScreenTest {
protected:
    // Taken from the same cells as the screens use, so rows written here show up in them.
    std::shared_ptr<ContactsRepository> repo() { return cells->read(contactsRepositoryProvider); }

    // Returns the new row's id, which the row lookups and detail routes need. An e-mail or phone
    // left out is stored as NULL; pass "" for an empty text.
    QString addCustomer(const QString& name, std::optional<QString> email = std::nullopt, std::optional<QString> phone = std::nullopt) {
        return await(repo()->createCustomer(companyId, name, NewCustomerFields{.email = email, .phone = phone, .billingAddress = {}, .deliveryAddress = {}})).id();
    }
    // Inserts the row directly, so number, status and total can be set freely. The one date serves
    // as invoice date and due date, and also gives the creation time.
    void addInvoice(const QString& id, const QString& customerId, const QString& number, const QString& date,
                    const QString& status, double total) {
        auto d = db();
        await(d->run([=](Connection& c) {
            c.insert(d->invoices(), InvoicesCompanion::insert({.id = id, .companyId = companyId, .invoiceNumber = number,
                                                               .customerId = customerId, .invoiceDate = date, .dueDate = date,
                                                               .status = status, .total = total, .currency = "USD",
                                                               .createdBy = "u1", .createdAt = date + "T10:00:00"}));
        }));
    }
    // Reads the list after search and sorting, in the order shown.
    static QStringList names(ContactsListScreen* s) {
        QStringList out;
        for (const auto& c : s->shown()) out << c.name;
        return out;
    }
    // Two layers load one after the other: the outer body waits for the company, the inner one for
    // the contacts. Checking just one could catch the list half loaded.
    static bool listReady(ContactsListScreen* s) { return s->body()->isShowingContent() && !s->listBody()->isBusy(); }
};

TEST_F(ContactScreensTest, ListsInByteOrderFilterWithTheSharedSearchAndSwipeDeletes) {
    addCompany();
    const QString alice = addCustomer("Alice", "zed@mail.pk", "+923001112233");
    addCustomer("bob", std::nullopt, "+92455");
    addCustomer("Khalid");
    // The e-mail holds "al" and the name does not, so a search that looked at e-mails would
    // wrongly show Zed.
    addCustomer("Zed", "al@x.io");
    await(repo()->createSupplier(companyId, "Alpha Traders", std::nullopt, "+971501"));
    // Ties an invoice to Alice, so that her deletion further down can be shown to leave it in
    // place.
    addInvoice("inv1", alice, "INV-2026-0001", "2026-03-01", "sent", 10);

    auto* list = open<ContactsListScreen>("/customers");
    ASSERT_NE(list, nullptr);
    // The supplier is in the database as well; a count of four means it is kept out of the
    // customer list.
    ASSERT_TRUE(waitUntil([&] { return listReady(list) && list->shown().size() == 4; }));
    EXPECT_EQ(list->findChild<ScreenHeader*>()->title(), "Customers");
    EXPECT_EQ(list->addButton()->text(), "Add Customer");
    // bob comes last since small letters sort after capitals by byte value.
    EXPECT_EQ(names(list), QStringList({"Alice", "Khalid", "Zed", "bob"}));
    // Cards: letter, e-mail only when present, phone in the fixed end column.
    CardRow* aliceRow = list->list()->row(alice);
    ASSERT_NE(aliceRow, nullptr);
    EXPECT_EQ(aliceRow->findChild<CardContent*>()->text("contactEmail"), "zed@mail.pk");
    EXPECT_EQ(aliceRow->findChild<CardContent*>()->text("contactPhone"), "+923001112233");
    EXPECT_TRUE(aliceRow->findChild<CardContent*>()->isTextVisible("contactPhone"));
    // Row 1 is Khalid, who was added without an e-mail: the text is absent, not just empty.
    EXPECT_FALSE(list->list()->rows().at(1)->findChild<CardContent*>()->hasText("contactEmail"));

    struct Case {
        const char* typed;
        QStringList shown;
    };
    // The empty text comes last, so the loop ends with the full list and an empty field, ready for
    // the typing that follows.
    const Case cases[] = {
        {"AL", {"Alice", "Khalid"}}, {"1112", {"Alice"}}, {"zed@", {}}, {"", {"Alice", "Khalid", "Zed", "bob"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Selecting the old text makes the next key replace it; in the empty case Backspace
        // removes the selection.
        list->searchField()->lineEdit()->selectAll();
        if (*c.typed)
            QTest::keyClicks(list->searchField()->lineEdit(), c.typed);
        else
            QTest::keyClick(list->searchField()->lineEdit(), Qt::Key_Backspace);
        // Checked without waiting: the cell and the list have to follow the typed keys at once.
        EXPECT_EQ(cells->read(contactSearchProvider), c.typed);
        EXPECT_EQ(names(list), c.shown);
        EXPECT_EQ(list->listBody()->message(), c.shown.isEmpty() ? "No contacts found" : "");
        // isVisibleTo asks about the button relative to the list, whatever the state of the window
        // around it.
        EXPECT_EQ(list->searchField()->clearButton()->isVisibleTo(list), *c.typed != '\0');
    }

    // The text outlives the screen and is shared with the supplier list, whose field starts empty.
    QTest::keyClicks(list->searchField()->lineEdit(), "al");
    auto* suppliers = open<ContactsListScreen>("/suppliers");
    ASSERT_TRUE(waitUntil([&] { return listReady(suppliers); }));
    // The field is empty but the cell still holds "al", so the supplier list is filtered by a text
    // it does not show. "Alpha Traders" matches it.
    EXPECT_EQ(suppliers->searchField()->text(), "");
    EXPECT_EQ(names(suppliers), QStringList({"Alpha Traders"}));
    EXPECT_EQ(suppliers->addButton()->text(), "Add Supplier");
    // Has to reset the shared text although this field is already empty; otherwise the customer
    // list opened next would still be filtered and the wait for four would fail.
    suppliers->searchField()->clearButton()->click();
    EXPECT_EQ(cells->read(contactSearchProvider), "");

    // Keyboard: Down enters the list, Enter opens the focused contact.
    list = open<ContactsListScreen>("/customers");
    ASSERT_TRUE(waitUntil([&] { return listReady(list) && list->shown().size() == 4; }));
    list->searchField()->lineEdit()->setFocus();
    QTest::keyClick(list->searchField()->lineEdit(), Qt::Key_Down);
    // The first Down went from the field to row 0, and this one goes on to row 1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), list->list()->rows().at(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // A row's key is the contact's id, the same one that row(alice) looks up.
    EXPECT_EQ(router().currentLocation(), "/customers/detail/" + list->list()->rows().at(1)->key());
    // Back to the list, whose pointer is still used for the swipe.
    router().pop();

    // A swipe from the end towards the start asks, then deletes; the invoice keeps the id.
    QWidget* row = list->list()->row(alice);
    // Starts 30 pixels inside the right edge, at half the height of the card.
    const QPoint from(row->width() - 30, row->height() / 2);
    QTest::mousePress(row, Qt::LeftButton, {}, from);
    // Moves left in steps of 40, from 20 to 700 pixels, like a real drag rather than one jump. The
    // events are built by hand so that each carries the left button as held.
    for (int dx = 20; dx <= 700; dx += 40) {
        QMouseEvent move(QEvent::MouseMove, QPointF(from.x() - dx, from.y()), row->mapToGlobal(QPointF(from.x() - dx, from.y())),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(row, &move);
    }
    // Released where the last move ended, so the release does not change the distance.
    QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(from.x() - 700, from.y()));
    // Gives a delete that did not wait for the answer time to show up in the count below.
    testing::settle(50);
    EXPECT_EQ(list->shown().size(), 4) << "nothing is deleted before the answer";
    ASSERT_NE(ConfirmDialog::of(list), nullptr);
    QTest::mouseClick(ConfirmDialog::of(list)->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return list->shown().size() == 3; }));
    EXPECT_EQ(names(list), QStringList({"Khalid", "Zed", "bob"}));
    auto d = db();
    // Counts all invoices: the one of the deleted customer is still there.
    EXPECT_EQ(await(d->run([d](Connection& c) { return Select(d->invoices()).get(c).size(); })), 1);
    // A short drag springs back and deletes nothing; Delete on a focused card deletes it.
    row = list->list()->rows().first();
    QTest::mousePress(row, Qt::LeftButton, {}, from);
    // A single move of 60 pixels stays below the distance that asks for deletion.
    QMouseEvent shortMove(QEvent::MouseMove, QPointF(from.x() - 60, from.y()), row->mapToGlobal(QPointF(from.x() - 60, from.y())),
                          Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(row, &shortMove);
    QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(from.x() - 60, from.y()));
    // Read right after the release, so the card must be back in place without an animation to wait
    // for.
    EXPECT_EQ(static_cast<CardRow*>(row)->swipeOffset(), 0);
    row->setFocus();
    // The key takes the same way as the swipe, through the dialog.
    QTest::keyClick(row, Qt::Key_Delete);
    ASSERT_NE(ConfirmDialog::of(list), nullptr);
    QTest::mouseClick(ConfirmDialog::of(list)->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return list->shown().size() == 2; }));
    // Khalid is gone, the focused card and not its neighbour.
    EXPECT_EQ(names(list), QStringList({"Zed", "bob"}));
}

// The tour flag may be set only once the tour has really been on screen, and it has to be stored,
// or the tour would come back.
TEST_F(ContactScreensTest, ListStatesAndTheCustomerTourOnce) {
    auto* list = open<ContactsListScreen>("/customers");
    // Without a company the outer body carries the message and there is no add button to point at,
    // so the flag stays false.
    ASSERT_TRUE(waitUntil([&] { return list->body()->message() == tx("no_business_found"); }));
    EXPECT_FALSE(cells->read(contactsWalkthroughProvider));

    addCompany();
    // Must exist before the list opens, as the tour is drawn on it.
    auto* host = new ShowcaseHost(router().view());
    list = open<ContactsListScreen>("/customers");
    ASSERT_TRUE(waitUntil([&] { return list->listBody()->message() == "No contacts found"; }));
    ASSERT_TRUE(waitUntil([&] { return host->isRunning(); }));
    // The button's corner is mapped into the router's view, the coordinates the cutout uses. The
    // cutout may be larger, but must hold the whole button.
    EXPECT_TRUE(host->cutout().contains(QRect(list->addButton()->mapTo(router().view(), QPoint()), list->addButton()->size())));
    EXPECT_TRUE(cells->read(contactsWalkthroughProvider));
    // The cell lasts as long as its container; the preference is what a later start would read.
    EXPECT_TRUE(fakes.preferences->values.value(tourKeys::contacts).toBool());
    host->dismiss();
    // Never again, and never on the supplier list.
    open<ContactsListScreen>("/suppliers");
    list = open<ContactsListScreen>("/customers");
    // A tour that stays away gives no signal to wait for, so the screen gets 100 ms in which it
    // could start.
    testing::settle(100);
    EXPECT_FALSE(host->isRunning());

    // The add button opens the matching form.
    list->addButton()->click();
    EXPECT_EQ(router().currentLocation(), "/customers/create");
}

TEST_F(ContactScreensTest, TheAddCustomerTourShowsOnceAlsoWhenCustomersExist) {
    addCompany();
    // One customer in place, so the list shows a card instead of the "No contacts found" message.
    addCustomer("Alice", "alice@example.com", "+923001112223");
    auto* host = new ShowcaseHost(router().view());
    auto* list = open<ContactsListScreen>("/customers");
    ASSERT_TRUE(waitUntil([&] { return list->shown().size() == 1; }));
    // Never marked done without being shown.
    ASSERT_TRUE(waitUntil([&] { return host->isRunning(); }));
    EXPECT_TRUE(host->cutout().contains(QRect(list->addButton()->mapTo(router().view(), QPoint()), list->addButton()->size())));
    EXPECT_TRUE(cells->read(contactsWalkthroughProvider));
    host->dismiss();
    open<ContactsListScreen>("/suppliers");
    open<ContactsListScreen>("/customers");
    testing::settle(100);
    // Both lists were opened again after the dismissal, and neither may bring the tour back.
    EXPECT_FALSE(host->isRunning());
}

TEST_F(ContactScreensTest, DetailShowsTheContactAndItsDocuments) {
    addCompany();
    const QString walkIn = await(repo()->getOrCreateWalkInCustomer(companyId)).id();
    // Name, e-mail and phone are empty texts, in contrast to the walk-in customer, whose e-mail
    // and phone are NULL.
    const QString blank = addCustomer("", "", "");
    // Added as January, March, February, so the order in the table must come from the dates and
    // not from the inserts.
    addInvoice("old", walkIn, "INV-2026-0001", "2026-01-05", "paid", 99.5);
    addInvoice("new", walkIn, "INV-2026-0002", "2026-03-01", "cancelled", 1250.5);
    addInvoice("mid", walkIn, "INV-2026-0003", "2026-02-01", "partial", 10);

    auto* detail = open<ContactDetailScreen>("/customers/detail/" + walkIn, true);
    ASSERT_NE(detail, nullptr);
    // The contact and its documents load separately, so both bodies have to be ready.
    ASSERT_TRUE(waitUntil([&] { return detail->body()->isShowingContent() && detail->historyBody()->isShowingContent(); }));
    EXPECT_EQ(detail->header()->title(), "Customer Details");
    EXPECT_EQ(detail->nameText(), "Walk-in Customer");
    // NULL gets a placeholder here; the empty text of the second customer is shown as it is.
    EXPECT_EQ(detail->emailText(), "No email");
    EXPECT_EQ(detail->phoneText(), "No phone");
    QTableWidget* t = detail->history();
    EXPECT_EQ(t->horizontalHeaderItem(1)->text(), "Invoice Number");
    ASSERT_EQ(t->rowCount(), 3);
    // Newest first, with the status in capitals and two decimals: 1250.5 becomes "USD 1250.50".
    const QStringList expected[] = {{"2026-03-01", "INV-2026-0002", "CANCELLED", "USD 1250.50"},
                                    {"2026-02-01", "INV-2026-0003", "PARTIAL", "USD 10.00"},
                                    {"2026-01-05", "INV-2026-0001", "PAID", "USD 99.50"}};
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 4; ++col) EXPECT_EQ(t->item(r, col)->text(), expected[r][col]) << r << "," << col;
    // Row 2 is the paid invoice and row 1 the partly paid one.
    EXPECT_EQ(t->item(2, 2)->foreground().color(), QColor(0xFF4CAF50));
    EXPECT_EQ(t->item(1, 2)->foreground().color(), QColor(0xFFFF9800));
    // A table takes mouse events on its viewport, so the click goes there, at the middle of the
    // first cell of row 1. That is the February invoice, "mid".
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(t->model()->index(1, 0)).center());
    EXPECT_EQ(router().currentLocation(), "/invoices/detail/mid");
    router().pop();

    // Empty texts stay empty lines; "?" stands in for an empty name; no documents.
    detail = open<ContactDetailScreen>("/customers/detail/" + blank, true);
    // With no documents the history shows a message and never its content, so this waits for the
    // end of loading instead.
    ASSERT_TRUE(waitUntil([&] { return detail->body()->isShowingContent() && !detail->historyBody()->isBusy(); }));
    EXPECT_EQ(detail->emailText(), "");
    EXPECT_EQ(detail->phoneText(), "");
    EXPECT_EQ(detail->historyBody()->message(), "No history found");

    // The supplier route of the same screen shows bills; an unknown id shows the error.
    await(repo()->createSupplier(companyId, "Metro Wholesale", "sales@metro.pk", "+92421234567"));
    // Just one supplier was created, so the first row is the one meant.
    const QString supplierId = await(db()->run([d = db()](Connection& c) { return Select(d->suppliers()).get(c).first().id(); }));
    detail = open<ContactDetailScreen>("/suppliers/detail/" + supplierId, true);
    ASSERT_TRUE(waitUntil([&] { return detail->body()->isShowingContent() && !detail->historyBody()->isBusy(); }));
    EXPECT_EQ(detail->kind(), "supplier");
    EXPECT_EQ(detail->header()->title(), "Supplier Details");
    EXPECT_EQ(detail->history()->horizontalHeaderItem(1)->text(), "Bill Number");
    detail = open<ContactDetailScreen>("/suppliers/detail/nope", true);
    // The error text is the signal to wait for; no content will come for this id.
    ASSERT_TRUE(waitUntil([&] { return !detail->body()->message().isEmpty(); }));
    EXPECT_TRUE(detail->body()->message().startsWith("Error: ")) << detail->body()->message().toStdString();
}

// Nothing is checked while typing: errors appear on save, and a refused form stays open and writes
// no row. A good one is stored and leads back to the list.
TEST_F(ContactScreensTest, CreateFormChecksOnSaveAndStoresTextsAsTyped) {
    addCompany();
    struct Case {
        const char* name;
        const char* email;
        const char* nameError;
        const char* emailError;
    };
    // Each case has one fault, and the other field must stay without an error. An empty e-mail is
    // no fault, as the first case shows.
    const Case refused[] = {
        {"", "", "Please enter a name", ""},
        {"Ali", "ali+tag@shop.pk", "", "Please enter a valid email address"},
        {"Ali", "ali@shop.museum", "", "Please enter a valid email address"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.email);
        auto* form = open<CreateContactScreen>("/customers/create", true);
        ASSERT_NE(form, nullptr);
        QTest::keyClicks(form->nameField()->lineEdit(), c.name);
        QTest::keyClicks(form->emailField()->lineEdit(), c.email);
        form->saveButton()->click();
        // Time for a save that should not happen; without it the check of the current page could
        // run too early.
        testing::settle(100);
        EXPECT_EQ(form->nameField()->error(), c.nameError);
        EXPECT_EQ(form->emailField()->error(), c.emailError);
        EXPECT_EQ(router().currentPage(), form);
        // The next case needs a fresh form, without the texts and errors of this one.
        router().pop();
    }
    // A phone of the wrong length blocks the save as well.
    auto* form = open<CreateContactScreen>("/customers/create", true);
    QTest::keyClicks(form->nameField()->lineEdit(), "Ali");
    // Five digits, where the accepted number further down has ten.
    QTest::keyClicks(form->phoneField()->numberEdit(), "30012");
    form->saveButton()->click();
    testing::settle(100);
    EXPECT_TRUE(form->phoneField()->errorVisible());
    EXPECT_EQ(router().currentPage(), form);
    router().pop();
    auto d = db();
    // Covers the four refused saves above: none may have left a row.
    EXPECT_EQ(await(d->run([d](Connection& c) { return Select(d->customers()).get(c).size(); })), 0);

    // Blanks name as typed, empty texts (not NULL), the full phone number; back to the list.
    auto* list = open<ContactsListScreen>("/customers");
    form = open<CreateContactScreen>("/customers/create", true);
    QTest::keyClicks(form->nameField()->lineEdit(), "   ");
    QTest::keyClicks(form->emailField()->lineEdit(), "ali.raza@mail.example.pk");
    QTest::keyClicks(form->phoneField()->numberEdit(), "3001234567");
    // The field puts its country code in front: 3001234567 becomes +923001234567.
    EXPECT_EQ(form->phone(), "+923001234567");
    // Return in a text field must save just like the button.
    QTest::keyClick(form->nameField()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return router().currentPage() == list; }));
    auto customers = await(d->run([d](Connection& c) { return Select(d->customers()).get(c); }));
    ASSERT_EQ(customers.size(), 1);
    // Three blanks pass the check for a name and are stored untrimmed.
    EXPECT_EQ(customers[0].name(), "   ");
    EXPECT_EQ(customers[0].email(), std::optional<QString>("ali.raza@mail.example.pk"));
    EXPECT_EQ(customers[0].phone(), std::optional<QString>("+923001234567"));
    EXPECT_EQ(customers[0].billingAddress(), std::optional<QString>(""));
    EXPECT_EQ(customers[0].deliveryAddress(), std::optional<QString>(""));
    // The form has no input for this column, so it is NULL, unlike the two addresses above.
    EXPECT_EQ(customers[0].address(), std::nullopt);

    // A supplier: no address fields, empty e-mail and phone stored as empty texts.
    open<ContactsListScreen>("/suppliers");
    form = open<CreateContactScreen>("/suppliers/create", true);
    // Null on the supplier form, so code shared by both kinds has to check before using it.
    EXPECT_EQ(form->billingField(), nullptr);
    EXPECT_EQ(form->saveButton()->color(), QColor(0xFF9C27B0));
    QTest::keyClicks(form->nameField()->lineEdit(), "Metro");
    form->saveButton()->click();
    // Compared by location, as no pointer to the supplier list was kept.
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/suppliers"; }));
    auto suppliers = await(d->run([d](Connection& c) { return Select(d->suppliers()).get(c); }));
    ASSERT_EQ(suppliers.size(), 1);
    EXPECT_EQ(suppliers[0].email(), std::optional<QString>(""));
    EXPECT_EQ(suppliers[0].phone(), std::optional<QString>(""));
    EXPECT_EQ(suppliers[0].address(), std::nullopt);
}

// There is no addCompany() here: the input is valid, but there is no company to store the contact
// under.
TEST_F(ContactScreensTest, SavingWithNoCompanyShowsTheFailureAndKeepsTheForm) {
    auto* form = open<CreateContactScreen>("/customers/create", true);
    QTest::keyClicks(form->nameField()->lineEdit(), "Ali");
    form->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !snack().isEmpty(); }));
    EXPECT_TRUE(snack().startsWith("Exception: ")) << snack().toStdString();
    // The form stays on top with its text, so the user can try again without typing it all anew.
    EXPECT_EQ(router().currentPage(), form);
    EXPECT_EQ(form->nameField()->text(), "Ali");
}

// The tour depends on the data as well as on the screen, so the rows below have to be in place
// before the form opens.
TEST_F(ContactScreensTest, CreateCustomerTourOnTheGuidesCustomerStep) {
    addCompany();
    auto d = db();
    // Products and a bank account exist, no customer: the guide is at its customer step.
    await(d->run([d](Connection& c) {
        // Inserted directly, with little more than the guide has to find.
        c.insert(d->products(), ProductsCompanion::insert({.id = "p1", .companyId = companyId, .code = "A", .name = "Apple",
                                                           .salePrice = 1, .costPrice = 1, .quantityOnHand = 1}));
        c.insert(d->bankAccounts(), BankAccountsCompanion::insert({.id = "b1", .companyId = companyId, .accountId = "a1",
                                                                   .bankName = "HBL", .accountName = "Main",
                                                                   .currency = "PKR", .createdAt = "2026-01-01T00:00:00"}));
    }));
    auto* host = new ShowcaseHost(router().view());
    open<ContactsListScreen>("/suppliers");
    auto* form = open<CreateContactScreen>("/suppliers/create", true);
    // Same pause as before for something that must not happen.
    testing::settle(100);
    EXPECT_FALSE(host->isRunning());  // suppliers have no tour
    router().pop();
    form = open<CreateContactScreen>("/customers/create", true);
    ASSERT_TRUE(waitUntil([&] { return host->isRunning(); }));
    EXPECT_TRUE(cells->read(agentCustomerWalkthroughProvider));
    // Overlap is enough here: the cutout need not hold the whole name field.
    EXPECT_TRUE(host->cutout().intersects(QRect(form->nameField()->mapTo(router().view(), QPoint()), form->nameField()->size())));
    host->next();
    host->next();
    // The third step forward ends the tour, and nothing has to be dismissed.
    host->next();
    EXPECT_FALSE(host->isRunning());
}

// The data grows from shot to shot, so the order counts: first no company, then a company without
// contacts, then the filled screens.
TEST_F(ContactScreensTest, Screenshots) {
    shootLooks("contacts_list_empty", [&] {
        auto* s = open<ContactsListScreen>("/suppliers");
        // The message may stand in the outer or the inner body, so either one ends the wait.
        waitUntil([&] { return !s->listBody()->message().isEmpty() || !s->body()->message().isEmpty(); });
        return s;
    });
    addCompany();
    shootLooks("contacts_list_empty_company", [&] {
        auto* s = open<ContactsListScreen>("/suppliers");
        // With a company in place the message has to come from the inner list.
        waitUntil([&] { return !s->listBody()->message().isEmpty(); });
        return s;
    });
    // Covers the gaps a card can have: no e-mail, no phone, neither, and a name too long for a
    // narrow card.
    const QString ayesha = addCustomer("Ayesha Khan", "ayesha@khanstores.pk", "+923001234567");
    addCustomer("Bilal Ahmed", std::nullopt, "+923214567890");
    addCustomer("Carlos Mendes", "carlos.mendes@example.com", std::nullopt);
    addCustomer("Fatima Noor Enterprises and General Order Suppliers of Lahore", "orders@fatimanoor.pk", "+924235551234");
    addCustomer("walk-in regular", std::nullopt, std::nullopt);
    // Four different statuses and amounts of different lengths, to fill the history table of one
    // customer.
    addInvoice("i1", ayesha, "INV-2026-0007", "2026-03-14", "paid", 1250.5);
    addInvoice("i2", ayesha, "INV-2026-0009", "2026-03-20", "sent", 480);
    addInvoice("i3", ayesha, "INV-2026-0012", "2026-04-02", "partial", 12999.99);
    addInvoice("i4", ayesha, "INV-2026-0013", "2026-04-03", "cancelled", 75);
    shootLooks("contacts_list_filled", [&] {
        auto* s = open<ContactsListScreen>("/customers");
        waitUntil([&] { return s->shown().size() == 5; });
        return s;
    });
    shootLooks("contact_detail", [&] {
        auto* s = open<ContactDetailScreen>("/customers/detail/" + ayesha, true);
        waitUntil([&] { return s->historyBody()->isShowingContent(); });
        return s;
    });
    shootLooks("contact_form", [&] {
        auto* s = open<CreateContactScreen>("/customers/create", true);
        // No name is typed and the address has no dot after the at sign, so the save is refused
        // and the picture shows the form with its errors.
        QTest::keyClicks(s->emailField()->lineEdit(), "ali@shop");
        s->saveButton()->click();
        return s;
    });
}

}  // namespace
}  // namespace kesto
