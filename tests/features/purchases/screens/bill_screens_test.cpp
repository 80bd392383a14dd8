/*
 * Drives the purchases pages as a user would, with clicks and typed text, then checks both what
 * the widgets show and what the database holds. The fixture's helpers give the tests their shared
 * steps: bank accounts, products and bills made ahead of time, the form opened over the list, and
 * the two dialogs opened by their buttons. Pages load and save asynchronously, so an action is
 * followed by a wait on a visible sign (a route, a row, a message) before results are read. Stored
 * bills, ledger legs, stock and bank statements are then compared with the same figures the pages
 * showed.
 */
#include "features/inventory/screens/create_item_screen.h"
#include "features/purchases/screens/add_bill_item_dialog.h"
#include "features/purchases/screens/bill_detail_screen.h"
#include "features/purchases/screens/bill_payment_dialog.h"
#include "features/purchases/screens/create_bill_screen.h"
#include "features/purchases/screens/purchases_list_screen.h"

#include "core/platform/platform.h"
#include "core/utils/currency_utils.h"
#include "held_database.h"
#include "features/banking/data/banking_providers.h"
#include "features/purchases/data/purchases_providers.h"
#include "posting_screen_test.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/date_field.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/save_button.h"
#include "shared/widgets/text_input_field.h"
#include "shared/widgets/card_content.h"
#include "shared/widgets/text_label.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace kesto {
namespace {

using testing::await;
using testing::settle;
using testing::waitUntil;

// Taken from the repository instead of being spelled out, so the refusal test compares the
// dialog's message with the very text the repository declares.
const QString limitMessage = PurchasesRepository::sendLimitMessage;

// Adds helpers only and keeps no state of its own; the database, the repositories, the company and
// the user come from the base fixture.
class BillScreensTest : public testing::PostingScreenTest {
protected:
    // Creates the account and reads it back, since callers need its id for statements and
    // payments. The lookup is by bank name and takes the first match, so a name must be used once
    // per test. With the limit left at 0.0 the payments in these tests go through, while a limit
    // of 10.0 makes a payment of 50 fail.
    BankAccount bank(const QString& bankName, double opening, double sendLimit = 0.0) {
        await(banking->create({.accountName = bankName + QStringLiteral(" main"), .bankName = bankName, .companyId = shop,
                               .currency = QStringLiteral("PKR"), .dailySendLimit = sendLimit, .openingBalance = opening}));
        return *await(db->run([&](Connection& c) {
            const auto& ba = db->bankAccounts();
            return Select(ba).where(ba.bankName().equals(bankName)).first(c);
        }));
    }
    // The product is added under a fixed name and then renamed in place, so its id, stock and cost
    // stay as addProduct set them. The id returned is good for both the form's product box and the
    // stock check.
    QString productNamed(const QString& name, double onHand, double cost) {
        const QString id = addProduct(QStringLiteral("product"), onHand, cost);
        await(db->run([&](Connection& c) {
            c.update(db->products(), ProductsCompanion{.name = name}, db->products().id().equals(id));
        }));
        return id;
    }
    QList<Bill> bills() { return rows(db->bills()); }
    // A count other than one marks the test failed but does not stop it, because a fatal ASSERT
    // cannot be used in a function that returns a value. The throw covers the empty case, where
    // first() would have no element to return.
    Bill onlyBill() {
        const auto all = bills();
        EXPECT_EQ(all.size(), 1);
        if (all.isEmpty()) throw std::runtime_error("no bill stored");
        return all.first();
    }
    // A bill made through the repository, as the form would make it.
    Bill billOf(double quantity, double price) {
        // Each call adds a supplier of its own, so a test that calls this twice finds two more
        // entries in the form's supplier box. The amounts are not passed on as a total: quantity 2
        // at 12.5 gives a bill of 25.00.
        await(purchases->create({.companyId = shop, .supplierId = addSupplier(), .billDate = QStringLiteral("2026-06-01"),
                                 .dueDate = QStringLiteral("2026-07-01"), .currency = QStringLiteral("PKR"),
                                 .lines = {{.accountId = acc("6110"), .description = QStringLiteral("Paper"),
                                            .quantity = quantity, .unitPrice = price}},
                                 .createdBy = user}));
        // Callers that make several bills depend on the newest row coming last here.
        return bills().last();
    }
    // The form pushed over the list, with a supplier "Mills" chosen.
    CreateBillScreen* openFormForOneSupplier() {
        // The supplier is stored before the form opens, and the wait for a count of exactly 1
        // holds only if the test has added no other supplier, which rules out calling billOf
        // first. The list is opened underneath so that a finished save has "/purchases" to return
        // to. Null means a page did not open or the supplier did not arrive.
        addSupplier(QStringLiteral("Mills"));
        if (!open<PurchasesListScreen>(QStringLiteral("/purchases"))) return nullptr;
        auto* form = open<CreateBillScreen>(QStringLiteral("/purchases/create"), true);
        if (!waitUntil([&] { return form->supplierBox()->count() == 1; })) return nullptr;
        choose(form->supplierBox(), 0);
        return form;
    }
    // The outcome of the wait is not reported. The caller gets whatever dialog the form has at
    // that point, null included, and so asserts on the pointer before using it.
    AddBillItemDialog* openItemDialog(CreateBillScreen* form) {
        QTest::mouseClick(form->addItemButton(), Qt::LeftButton);
        waitUntil([&] { return form->itemDialog() && form->itemDialog()->isVisible(); });
        return form->itemDialog();
    }
    // The dialog going away is the sign that the line was accepted; refused input leaves it open
    // and fails the last assertion. A failed ASSERT leaves only this helper, and the calling test
    // carries on, so callers check the item count or the totals themselves.
    void addItem(CreateBillScreen* form, const QString& description, const QString& quantity, const QString& cost) {
        AddBillItemDialog* dialog = openItemDialog(form);
        ASSERT_TRUE(dialog);
        dialog->descriptionField()->setText(description);
        dialog->quantityField()->setText(quantity);
        dialog->unitCostField()->setText(cost);
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !form->itemDialog(); }));
    }
    // The page is pushed over the current one. The wait is not checked, so a bill that never loads
    // still comes back as a page, and the caller's own expectations on rows or status then fail.
    BillDetailScreen* openDetail(const Bill& bill) {
        auto* detail = open<BillDetailScreen>(QStringLiteral("/purchases/detail/") + bill.id(), true);
        waitUntil([&] { return detail->showsContent(); });
        return detail;
    }
    // A fully paid bill has no pay button, which gives null at once. Null also comes back when the
    // click opens no dialog, as happens when the company has no bank account.
    BillPaymentDialog* openPayment(BillDetailScreen* detail) {
        if (!detail->payButton()) return nullptr;
        QTest::mouseClick(detail->payButton(), Qt::LeftButton);
        waitUntil([&] { return detail->paymentDialog() && detail->paymentDialog()->isVisible(); });
        return detail->paymentDialog();
    }
};

// One purchase followed from the empty list to the books: 2.6 units at 4.25 make 11.05, stock goes
// from 10.0 to 12.6, and the same 11.05 is debited to 1400 and credited to 2000.
TEST_F(BillScreensTest, ABillWithAStockLineRaisesStockAndPayablesAndShowsInTheList) {
    const QString supplier = addSupplier(QStringLiteral("Karachi Wholesale"));
    const QString flour = productNamed(QStringLiteral("Flour 10kg"), 10.0, 4.25);
    auto* list = open<PurchasesListScreen>(QStringLiteral("/purchases"));
    // The empty-list message shows that the list has finished loading. The pointer is used again
    // after the save, so the list page has to stay alive beneath the form.
    ASSERT_TRUE(waitUntil([&] { return list->listMessageShown() == tx("no_bills_found"); }));
    QTest::mouseClick(list->createButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/purchases/create"); }));
    auto* form = qobject_cast<CreateBillScreen*>(router().currentPage());
    ASSERT_TRUE(form);
    ASSERT_TRUE(waitUntil([&] { return form->supplierBox()->count() == 1; }));
    // The form opens on today and thirty days ahead, in the kit's date fields.
    const QDateTime now = Platform::clock().now();
    EXPECT_EQ(form->billDateField()->date(), now.date());
    // 2592000 seconds is 30 x 86400. The expected date is reached by elapsed seconds, not by
    // addDays, which can matter near midnight when the clocks change in between.
    EXPECT_EQ(form->dueDateField()->date(), now.addSecs(2592000).date());
    choose(form->supplierBox(), 0);

    AddBillItemDialog* dialog = openItemDialog(form);
    ASSERT_TRUE(dialog);
    // Assets then expenses, as "code - name"; a line with no product starts on the first
    // expense account, never on cash, and a stocked product moves it to the stock account.
    EXPECT_EQ(dialog->accountBox()->itemText(3), QStringLiteral("5000 - Cost of Goods Sold"));
    EXPECT_EQ(dialog->accountBox()->currentText(), QStringLiteral("5000 - Cost of Goods Sold"));
    // Choosing the product fills three fields at once: the description from its name, the unit
    // cost from its stored 4.25, and the account.
    choose(dialog->productBox(), indexOf(dialog->productBox(), QStringLiteral("Flour 10kg")));
    EXPECT_EQ(dialog->descriptionField()->text(), QStringLiteral("Flour 10kg"));
    EXPECT_EQ(dialog->unitCostField()->text(), QStringLiteral("4.25"));
    EXPECT_EQ(dialog->accountBox()->currentText(), QStringLiteral("1400 - Inventory Asset"));
    dialog->quantityField()->setText(QStringLiteral("2.6"));
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return form->items().size() == 1; }));
    // The quantity as typed, not rounded to whole units.
    EXPECT_EQ(form->itemTexts(0), (QStringList{"Flour 10kg", "2.6 x 4.25", "11.05"}));
    EXPECT_EQ(form->totalText(), QStringLiteral("PKR 11.05"));

    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/purchases"); }));
    const Bill bill = onlyBill();
    EXPECT_EQ(bill.supplierId(), supplier);
    EXPECT_EQ(bill.status(), QStringLiteral("unpaid"));
    EXPECT_DOUBLE_EQ(product(flour).quantityOnHand(), 12.6);
    ASSERT_TRUE(bill.entryId());
    EXPECT_EQ(legs(*bill.entryId()), (QList<testing::Leg>{{"1400", 'D', 11.05}, {"2000", 'C', 11.05}}));
    // This is the list opened at the start, not a new one. Its row arrives after the route has
    // changed, hence a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return list->list()->rows().size() == 1; }));
    auto* card = list->list()->rows().first();
    const CardContent* face = card->findChild<CardContent*>();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QStringLiteral("billTotal")), QStringLiteral("PKR 11.05"));
    // The stored status is "unpaid" while the card uses the text for pending, so the two checks
    // differ on purpose.
    EXPECT_EQ(face->text(QStringLiteral("billStatus")), tx("pending"));
    // The card opens the detail, and Escape goes back to the list.
    QTest::mouseClick(card, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/purchases/detail/") + bill.id(); }));
    auto* detail = qobject_cast<BillDetailScreen*>(router().currentPage());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitUntil([&] { return detail->showsContent(); }));
    EXPECT_EQ(detail->tableRows(), (QList<QStringList>{{"Flour 10kg", "2.6", "4.25", "11.05"}}));
    QTest::keyClick(detail, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/purchases"); }));
}

// Takes a single form through its refusals in the order the checks run: supplier, items, the
// dialog's fields, and finally a save that fails in the repository.
TEST_F(BillScreensTest, TheFormRefusesIncompleteInputAndShowsASaveThatFailed) {
    addSupplier(QStringLiteral("Mills"));
    auto* form = open<CreateBillScreen>(QStringLiteral("/purchases/create"));
    ASSERT_TRUE(waitUntil([&] { return form->supplierBox()->count() == 1; }));
    // No supplier is named first, even with no items.
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    EXPECT_EQ(snack(), tx("please_select_supplier"));
    choose(form->supplierBox(), 0);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    EXPECT_EQ(snack(), tx("please_add_at_least_one_item"));

    // The dialog: an empty description is refused; a number that does not read, a negative or
    // a line the books cannot hold is refused on its field; empty numbers are 1 and 0.
    AddBillItemDialog* dialog = openItemDialog(form);
    ASSERT_TRUE(dialog);
    // The notice from the refused save could still be the current one; clearing it makes sure the
    // next text read comes from the dialog.
    clearSnacks();
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    EXPECT_EQ(snack(), tx("please_fill_all_fields"));
    EXPECT_EQ(snackKind(), SnackBar::Kind::Plain);
    EXPECT_TRUE(dialog->isVisible());
    dialog->descriptionField()->setText(QStringLiteral("Delivery"));
    // quantityRefused names the field that must carry the error. An empty cost counts as 0, so in
    // the first two rows only the quantity is at fault. "1,400" is refused although amounts are
    // displayed with such commas. In the last row both numbers read well, but their product of
    // about 1.4e23 is too large, and the error goes on the quantity.
    const struct {
        const char* quantity;
        const char* cost;
        bool quantityRefused;
        const char* message;
    } refused[] = {
        {"abc", "", true, "Enter a number"},
        {"0", "", true, "Must be above zero"},
        {"2", "-5", false, "Cannot be negative"},
        {"2", "1,400", false, "Enter a number"},
        {"99999999999999999999", "1400", true, "Too large for the books to keep to the cent"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(std::string(r.quantity) + " x " + r.cost);
        dialog->quantityField()->setText(QString::fromLatin1(r.quantity));
        dialog->unitCostField()->setText(QString::fromLatin1(r.cost));
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ((r.quantityRefused ? dialog->quantityField() : dialog->unitCostField())->error(), QString::fromUtf8(r.message));
        EXPECT_TRUE(form->items().isEmpty());
    }
    // The description typed earlier is still in place, so clearing both numbers is enough for the
    // line to be accepted, even at a cost of zero.
    dialog->quantityField()->setText(QString());
    dialog->unitCostField()->setText(QString());
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return form->items().size() == 1; }));
    EXPECT_EQ(form->itemTexts(0), (QStringList{"Delivery", "1.0 x 0.00", "0.00"}));
    addItem(form, QStringLiteral("Paper"), QStringLiteral("2"), QStringLiteral("12.5"));
    addItem(form, QStringLiteral("Ink"), QStringLiteral("1"), QStringLiteral("5"));
    // Removes the zero-value delivery line. What remains is 2 x 12.5 plus 1 x 5, which is 30.00,
    // and two items, the count expected again after the failed save.
    form->removeItem(0);
    EXPECT_EQ(form->totalText(), QStringLiteral("PKR 30.00"));

    // A chart without any payables account cannot take the bill: the failure is shown, the
    // entries stay, nothing is stored.
    deleteAccount(QStringLiteral("2000"));
    deleteAccount(QStringLiteral("2200"));
    clearSnacks();
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    // Waiting for both the end of the save and a message keeps the checks below independent of
    // which of the two changes first.
    ASSERT_TRUE(waitUntil([&] { return !form->isSaving() && !snack().isEmpty(); }));
    EXPECT_TRUE(snack().startsWith(tx("error") + QStringLiteral(": ")));
    EXPECT_EQ(snackKind(), SnackBar::Kind::Error);
    EXPECT_EQ(form->items().size(), 2);
    EXPECT_TRUE(bills().isEmpty());
    EXPECT_EQ(router().currentLocation(), QStringLiteral("/purchases/create"));
}

// The bill form's figures over quantities and costs whose products fall between cents: the card
// and the footer show what is stored, posted and shown on the bill's detail, to the cent.
TEST_F(BillScreensTest, WhatTheFormShowsIsWhatIsStoredAndShownOnTheDetail) {
    // Several products need rounding to the cent: 3 x 0.335 is 1.005 and becomes 1.01, 7 x 0.125
    // is 0.875 and becomes 0.88, and 1234 x 1234.5678 is 1523456.6652 and becomes 1,523,456.67.
    // The cost 1.005 is a hard case because its nearest double lies just below it, so naive
    // rounding would give 1.00.
    const struct {
        const char* quantity;
        const char* cost;
        const char* line;  // the card's and the stored line total
    } table[] = {{"3", "0.335", "1.01"}, {"1", "1.005", "1.01"}, {"2.6", "4.25", "11.05"}, {"7", "0.125", "0.88"},
                 {"1234", "1234.5678", "1,523,456.67"}};
    CreateBillScreen* form = openFormForOneSupplier();
    ASSERT_TRUE(form);
    for (const auto& row : table) addItem(form, QStringLiteral("Line ") + row.cost, row.quantity, row.cost);
    ASSERT_EQ(form->items().size(), int(std::size(table)));
    for (int i = 0; i < int(std::size(table)); ++i) EXPECT_EQ(form->itemTexts(i).value(2), table[i].line) << i;
    const QString shownTotal = form->totalText();
    // The total is the sum of the rounded lines: 1.01 + 1.01 + 11.05 + 0.88 + 1523456.67 =
    // 1523470.62. Adding the unrounded products and rounding once would give 1523470.60, so this
    // figure tells the two methods apart.
    EXPECT_EQ(shownTotal, QStringLiteral("PKR 1,523,470.62"));

    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/purchases"); }));
    const Bill bill = onlyBill();
    EXPECT_EQ(CurrencyUtils::format(bill.currency(), bill.total()), shownTotal);
    ASSERT_TRUE(bill.entryId());
    // The payables credit is expected as the last leg, after the debits, and must equal the stored
    // total.
    EXPECT_EQ(legs(*bill.entryId()).last(), (testing::Leg{"2000", 'C', bill.total()}));
    const QList<BillLine> lines = await(purchases->getLinesForBill(bill.id()));
    BillDetailScreen* detail = openDetail(bill);
    const QList<QStringList> shownRows = detail->tableRows();
    ASSERT_EQ(shownRows.size(), lines.size());
    // Rows are matched by position, so both the repository and the detail table have to keep the
    // order in which the items were added.
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(CurrencyUtils::formatAmount(lines[i].lineTotal()), table[i].line) << i;
        EXPECT_EQ(shownRows[i].value(3), table[i].line) << i;
    }
    QStringList sums;
    for (TextLabel* l : detail->findChildren<TextLabel*>(QStringLiteral("billSum"))) sums << l->fullText();
    EXPECT_TRUE(sums.contains(tx("total") + QStringLiteral(": ") + shownTotal)) << sums.join(" | ").toStdString();
}

// The dates are the kit's date fields: a date that is not one is refused on its field, and the
// new-product page keeps what the add-item dialog held and brings the dialog back with it.
TEST_F(BillScreensTest, DatesAreRefusedOnTheFieldAndTheDialogOutlivesTheNewProductPage) {
    CreateBillScreen* form = openFormForOneSupplier();
    ASSERT_TRUE(form);

    AddBillItemDialog* dialog = openItemDialog(form);
    ASSERT_TRUE(dialog);
    dialog->descriptionField()->setText(QStringLiteral("Sugar 50kg"));
    dialog->quantityField()->setText(QStringLiteral("4"));
    dialog->unitCostField()->setText(QStringLiteral("61.5"));
    // 6110 is not the account a line starts on, so finding it again later proves that the choice
    // was kept and not merely reset to the default.
    choose(dialog->accountBox(), indexOf(dialog->accountBox(), QStringLiteral("6110 - Office Supplies")));
    QTest::mouseClick(dialog->newProductButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/inventory/create"); }));
    // The dialog is hidden while the product page is open, not closed; its pointer stays in use
    // below.
    EXPECT_FALSE(dialog->isVisible());
    auto* item = qobject_cast<CreateItemScreen*>(router().currentPage());
    ASSERT_TRUE(item);
    item->nameField()->setText(QStringLiteral("Sugar 50kg"));
    item->salePriceField()->setText(QStringLiteral("80"));
    QTest::mouseClick(item->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/purchases/create"); }));
    // Compares pointers as well as visibility, so a newly built dialog with the same texts would
    // not pass.
    ASSERT_TRUE(waitUntil([&] { return form->itemDialog() == dialog && dialog->isVisible(); }));
    EXPECT_EQ(dialog->descriptionField()->text(), QStringLiteral("Sugar 50kg"));
    EXPECT_EQ(dialog->quantityField()->text(), QStringLiteral("4"));
    EXPECT_EQ(dialog->unitCostField()->text(), QStringLiteral("61.5"));
    EXPECT_EQ(dialog->accountBox()->currentText(), QStringLiteral("6110 - Office Supplies"));
    // The new product has to be offered in the box, where -1 would mean not found. It need not be
    // chosen, and the line keeps the account picked by hand.
    EXPECT_NE(indexOf(dialog->productBox(), QStringLiteral("Sugar 50kg")), -1);
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return form->items().size() == 1; }));

    // A typed date that is no date stops the save on its field; nothing is stored.
    QLineEdit* due = form->dueDateField()->lineEdit();
    due->setFocus();
    // Selecting the text first makes the typed keys replace the date the form opened with instead
    // of being mixed into it. February 2026 has 28 days, so 31/02/2026 has the shape of a date but
    // names none.
    due->selectAll();
    QTest::keyClicks(due, QStringLiteral("31/02/2026"));
    clearSnacks();
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    EXPECT_EQ(form->dueDateField()->error(), DateField::invalidDateText());
    EXPECT_TRUE(bills().isEmpty());
    // Correcting the date is enough for the same form to save, which shows the refusal left its
    // supplier and item untouched.
    form->dueDateField()->setDate(QDate(2026, 7, 31));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/purchases"); }));
    EXPECT_EQ(onlyBill().dueDate(), QStringLiteral("2026-07-31"));
}

// The second press must be ignored by the form itself, since the first save is still waiting for
// the database when it comes.
TEST_F(BillScreensTest, ASecondPressWhileSavingStoresOneBill) {
    CreateBillScreen* form = openFormForOneSupplier();
    ASSERT_TRUE(form);
    addItem(form, QStringLiteral("Paper"), QStringLiteral("4"), QStringLiteral("2.5"));
    // The database is held by a job of the test, so the save cannot end before the second press.
    testing::HeldDatabase held(*db);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(form->isSaving());
    form->saveButton()->click();  // a press while the first runs, whatever the button shows
    held.release();
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == QStringLiteral("/purchases"); }));
    // The route changes as soon as the first save is done. The extra pause gives a second save
    // time to land, so that it would show up in the count.
    settle(100);
    EXPECT_EQ(bills().size(), 1);
}

TEST_F(BillScreensTest, PayingFromTheFirstBankByNameMarksTheBillPaid) {
    // Zeta is created first and Alpha second, so a dialog that offered accounts in order of
    // creation would show the wrong one.
    bank(QStringLiteral("Zeta Bank"), 500.0);
    const BankAccount alpha = bank(QStringLiteral("Alpha Bank"), 200.0);
    const Bill bill = billOf(2, 12.5);
    auto* detail = openDetail(bill);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->statusText(), tx("pending"));
    EXPECT_EQ(detail->tableRows(), (QList<QStringList>{{"Paper", "2", "12.50", "25.00"}}));
    EXPECT_EQ(detail->totalTexts(), (QStringList{tx("subtotal") + ": PKR 25.00", tx("tax") + ": PKR 0.00", tx("total") + ": PKR 25.00"}));
    BillPaymentDialog* dialog = openPayment(detail);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->bankBox()->currentText(), QStringLiteral("Alpha Bank"));
    // A second press while the payment runs pays nothing more.
    testing::HeldDatabase held(*db);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->isPaying());
    dialog->confirmButton()->click();
    held.release();
    // The status alone is not enough: the dialog must be gone and the page must have content again
    // before its buttons are read.
    ASSERT_TRUE(waitUntil([&] { return !detail->paymentDialog() && detail->showsContent() && detail->statusText() == tx("paid"); }));
    EXPECT_EQ(detail->payButton(), nullptr);
    const Bill paid = onlyBill();
    EXPECT_EQ(paid.status(), QStringLiteral("paid"));
    EXPECT_DOUBLE_EQ(paid.amountPaid(), 25.0);
    // A single statement line shows that the second press paid nothing. The opening balance is not
    // a line of its own, and money leaving the bank is a credit: 200 - 25 leaves 175.
    const auto lines = statement(alpha.id());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_DOUBLE_EQ(lines.first().credit(), 25.0);
    EXPECT_DOUBLE_EQ(lines.first().balance(), 175.0);
    const auto payments = entriesFrom(QStringLiteral("payment"));
    ASSERT_EQ(payments.size(), 1);
    // Paying clears the debt, so payables are debited here with the 25.00 that the bill had
    // credited.
    EXPECT_EQ(legs(payments.first().id()).first(), (testing::Leg{"2000", 'D', 25.0}));
}

// Of a bill of 100, 60 is paid through the repository, so the dialog has to pay the remaining 40
// and not the full total again.
TEST_F(BillScreensTest, APartlyPaidBillIsPaidWhatIsStillDue) {
    const BankAccount meezan = bank(QStringLiteral("Meezan Bank"), 1000.0);
    const Bill bill = billOf(1, 100.0);
    await(purchases->recordPayment(meezan.id(), bill.id(), acc("2000"), user, 60.0));
    auto* detail = openDetail(bill);
    ASSERT_TRUE(detail);
    // Partial reads as pending and can still be paid.
    EXPECT_EQ(detail->statusText(), tx("pending"));
    BillPaymentDialog* dialog = openPayment(detail);
    ASSERT_TRUE(dialog);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return detail->statusText() == tx("paid"); }));
    const Bill paid = onlyBill();
    EXPECT_DOUBLE_EQ(paid.amountPaid(), 100.0);
    const auto lines = statement(meezan.id());
    ASSERT_EQ(lines.size(), 2);
    // Adding the two credits checks 60 + 40 without depending on the order of the statement's
    // lines.
    EXPECT_DOUBLE_EQ(lines.last().credit() + lines.first().credit(), 100.0);
}

TEST_F(BillScreensTest, RefusalsAreShownAndLeaveTheBillAsItWas) {
    const Bill bill = billOf(1, 50.0);
    auto* detail = openDetail(bill);
    ASSERT_TRUE(detail);
    // No bank account: a plain notice and no dialog.
    QTest::mouseClick(detail->payButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return snack() == tx("please_add_bank_account_first"); }));
    EXPECT_EQ(snackKind(), SnackBar::Kind::Plain);
    EXPECT_EQ(detail->paymentDialog(), nullptr);

    // The daily sending limit: its message without the exception prefix; the dialog stays.
    bank(QStringLiteral("Meezan Bank"), 1000.0, 10.0);
    // The page must learn of the new account before the button is pressed again, or it could still
    // answer that there is none. While the stream has no value, valueOr gives an empty list and
    // the wait goes on.
    ASSERT_TRUE(waitUntil([&] { return cells->read(bankAccountsStreamProvider(shop)).valueOr({}).size() == 1; }));
    clearSnacks();
    BillPaymentDialog* dialog = openPayment(detail);
    ASSERT_TRUE(dialog);
    // Taken once the bill and the bank account exist, so an equal footprint after each refusal
    // means the attempt left nothing behind. It is compared again after accounts are deleted and
    // therefore must not depend on the chart.
    const auto before = footprint();
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return snack() == limitMessage; }));
    EXPECT_EQ(snackKind(), SnackBar::Kind::Error);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(footprint(), before);
    EXPECT_EQ(onlyBill().status(), QStringLiteral("unpaid"));

    // No payables account in the chart.
    deleteAccount(QStringLiteral("2000"));
    deleteAccount(QStringLiteral("2200"));
    clearSnacks();
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return snack() == BillPaymentDialog::noPayablesMessage; }));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(footprint(), before);
}

// Money on the bill screens is grouped by thousands with two decimals, in the list, the
// detail's table and totals, and the form's footer.
TEST_F(BillScreensTest, AmountsAreGroupedByThousandsOnEveryBillScreen) {
    // total is the full text with its currency, and unitPrice is the bare amount as the detail's
    // table shows it.
    struct Case {
        double quantity, price;
        QString total, unitPrice;
    };
    const Case cases[] = {
        {1, 3680, QStringLiteral("PKR 3,680.00"), QStringLiteral("3,680.00")},
        {2, 617283.75, QStringLiteral("PKR 1,234,567.50"), QStringLiteral("617,283.75")},
        {4, 0.25, QStringLiteral("PKR 1.00"), QStringLiteral("0.25")},
        {1, 999.5, QStringLiteral("PKR 999.50"), QStringLiteral("999.50")},
    };
    // Bills pile up from one pass to the next, so the card is found by the bill's id and not by
    // its position.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total.toStdString());
        const Bill bill = billOf(c.quantity, c.price);
        auto* list = open<PurchasesListScreen>(QStringLiteral("/purchases"));
        ASSERT_TRUE(waitUntil([&] { return list->list()->row(bill.id()) != nullptr; }));
        auto* shown = list->list()->row(bill.id())->findChild<CardContent*>();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->text(QStringLiteral("billTotal")), c.total);
        BillDetailScreen* detail = openDetail(bill);
        ASSERT_EQ(detail->tableRows().size(), 1);
        EXPECT_EQ(detail->tableRows().first().value(2), c.unitPrice);
        // mid(4) drops the four characters of "PKR ", because table cells carry no currency.
        EXPECT_EQ(detail->tableRows().first().value(3), c.total.mid(4));
        EXPECT_TRUE(detail->totalTexts().last().endsWith(c.total)) << detail->totalTexts().last().toStdString();
    }
    auto* form = open<CreateBillScreen>(QStringLiteral("/purchases/create"));
    // The bills made above each brought a supplier, so the box holds several. None is chosen,
    // since this form is never saved.
    ASSERT_TRUE(waitUntil([&] { return form->supplierBox()->count() > 0; }));
    addItem(form, QStringLiteral("Cement"), QStringLiteral("3"), QStringLiteral("1250.5"));
    EXPECT_EQ(form->totalText(), QStringLiteral("PKR 3,751.50"));
    // The form writes a whole quantity with one decimal, "3.0", whereas the detail's table shows a
    // whole number without one. The line total is 3 x 1250.5 = 3751.50.
    EXPECT_EQ(form->itemTexts(0).value(1), QStringLiteral("3.0 x 1,250.50"));
    EXPECT_EQ(form->itemTexts(0).value(2), QStringLiteral("3,751.50"));
}

// No bill has the id "nope", so the page must show an error message in place of its content.
TEST_F(BillScreensTest, AnUnknownBillShowsTheError) {
    auto* detail = open<BillDetailScreen>(QStringLiteral("/purchases/detail/nope"));
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitUntil([&] { return !detail->messageShown().isEmpty(); }));
    EXPECT_TRUE(detail->messageShown().startsWith(tx("error") + QStringLiteral(": ")));
}

// Produces pictures of the pages and dialogs and has no expectations of its own. Each callback
// opens its page afresh, waits for the data to be there and returns the widget to capture.
TEST_F(BillScreensTest, Screenshots) {
    addSupplier(QStringLiteral("Karachi Wholesale"));
    const BankAccount meezan = bank(QStringLiteral("Meezan Bank"), 5000.0);
    const Bill first = billOf(2.6, 12.5);
    const Bill second = billOf(10, 42.0);
    // Paying the second bill in full, 10 x 42 = 420, gives the list picture one paid and one
    // pending card.
    await(purchases->recordPayment(meezan.id(), second.id(), acc("2000"), user, second.total()));
    shootLooks(QStringLiteral("purchases_list"), [&]() -> QWidget* {
        auto* list = open<PurchasesListScreen>(QStringLiteral("/purchases"));
        waitUntil([&] { return list->list()->rows().size() == 2; });
        return router().view();
    });
    shootLooks(QStringLiteral("bill_form"), [&]() -> QWidget* {
        auto* form = open<CreateBillScreen>(QStringLiteral("/purchases/create"));
        // Three suppliers: the one named above and one from each of the two billOf calls.
        waitUntil([&] { return form->supplierBox()->count() == 3; });
        choose(form->supplierBox(), 0);
        addItem(form, QStringLiteral("Flour 10kg"), QStringLiteral("2.6"), QStringLiteral("4.25"));
        addItem(form, QStringLiteral("Delivery charges"), QStringLiteral("1"), QStringLiteral("350"));
        return router().view();
    });
    shootLooks(QStringLiteral("bill_item_dialog"), [&]() -> QWidget* {
        auto* form = open<CreateBillScreen>(QStringLiteral("/purchases/create"));
        waitUntil([&] { return form->supplierBox()->count() == 3; });
        AddBillItemDialog* dialog = openItemDialog(form);
        // The dialog may be null if it did not open, and that null is then passed on as the
        // widget.
        if (dialog) dialog->descriptionField()->setText(QStringLiteral("Flour 10kg"));
        return dialog;
    });
    shootLooks(QStringLiteral("bill_detail"), [&]() -> QWidget* {
        auto* detail = open<BillDetailScreen>(QStringLiteral("/purchases/detail/") + first.id());
        waitUntil([&] { return detail->showsContent(); });
        return router().view();
    });
    shootLooks(QStringLiteral("bill_payment_dialog"), [&]() -> QWidget* {
        // The first bill is used because it is still unpaid; the second has no pay button, and
        // openPayment would return null for it.
        auto* detail = open<BillDetailScreen>(QStringLiteral("/purchases/detail/") + first.id());
        waitUntil([&] { return detail->showsContent(); });
        return openPayment(detail);
    });
}

}  // namespace
}  // namespace kesto
