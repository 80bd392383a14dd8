// A working day after logging in: a tax rate set up, a sale on an invoice paid into a bank
// account, its receipt printed, the sale found in every report; a supplier bill and an expense
// recorded and found in the statements.
#include "program_fixture.h"

#include "features/expenses/screens/create_expense_screen.h"
#include "features/expenses/widgets/expense_category_grid.h"
#include "features/invoices/widgets/invoice_documents_menu.h"
#include "features/invoices/widgets/mark_paid_dialog.h"
#include "features/purchases/screens/add_bill_item_dialog.h"
#include "features/purchases/screens/create_bill_screen.h"
#include "shared/widgets/save_button.h"
#include "shared/widgets/color_button.h"
#include "fake_platform.h"
#include "shared/widgets/text_input_field.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QProcess>
#include <QTemporaryDir>

namespace kesto::e2e {
namespace {

// The figures a sale or a cost moves, report by report.
struct Books {
    // Zero defaults cover figures a report does not yield. The tests subtract one reading from
    // another, so whatever the account already holds cancels out and only the recorded sale or
    // costs remain.
    double trialDebit = 0, trialSales = 0, trialTax = 0, trialBank = 0, trialPayable = 0;
    double income = 0, expenses = 0, net = 0;
    double assets = 0, liabilities = 0;
    double cashIn = 0, cashOut = 0;
    double tax = 0;
    double productSales = 0;
};

// Holds the steps both tests share: reading every report, adding a tax rate, finding an invoice
// card and turning a PDF into text.
class WorkingDayTest : public ProgramTest {
protected:
    explicit WorkingDayTest(const char* shots) : ProgramTest(QLatin1String(shots)) {}

    // Every report opened in turn; `shots` writes a picture of each.
    Books readBooks(bool shots) {
        Books b;
        // Pairs labels with targets by position: the first figure goes to the first pointer, so
        // both lists must keep the same order. For profit and loss, got[0] lands in b.income,
        // got[1] in b.expenses and got[2] in b.net. QList::value() gives 0 past the end, so a
        // short answer leaves zeros instead of reading out of range.
        auto take = [&](const char* route, QStringList labels, std::initializer_list<double*> into, const char* name) {
            // A null name stands for "no picture", which is what the readings before a sale or
            // cost pass on.
            const QList<double> got = reportFigures(QLatin1String(route), labels, shots ? name : nullptr);
            int i = 0;
            for (double* slot : into) *slot = got.value(i++);
        };
        // The bank line is read on its debit side, the sales, tax and payable lines on their
        // credit side. These are the sides on which such accounts grow, so an increase comes out
        // as a positive difference.
        take("/reports/trial-balance",
             {"totalDebit", "lineCredit@Sales Revenue", "lineCredit@Tax Payable (Collected)", "lineDebit@HBL",
              "lineCredit@Accounts Payable"},
             {&b.trialDebit, &b.trialSales, &b.trialTax, &b.trialBank, &b.trialPayable}, "trial_balance");
        take("/reports/profit-loss", {"totalIncome", "totalExpenses", "netAmount"}, {&b.income, &b.expenses, &b.net}, "profit_and_loss");
        take("/reports/balance-sheet", {"totalAssets", "totalLiabilities"}, {&b.assets, &b.liabilities}, "balance_sheet");
        take("/reports/cash-flow", {"totalInflows", "totalOutflows"}, {&b.cashIn, &b.cashOut}, "cash_flow");
        take("/reports/inventory", {"totalSales"}, {&b.productSales}, "inventory_report");
        take("/taxes", {"totalTax"}, {&b.tax}, "tax_report");
        return b;
    }

    // Settings > Tax rates > add: the rate the sale will carry.
    void addTaxRate(const QString& name, const QString& rate) {
        openSettingsTile("tax_rates", QStringLiteral("/settings/tax-rates"));
        click(shown<QWidget>(QStringLiteral("createTaxRateButton")));
        ASSERT_TRUE(waitFor(QStringLiteral("/settings/tax-rates/create")));
        // Taken only after the wait for the create route, so that the fields are looked up on the
        // form and not on the list it was opened from.
        QWidget* form = router().currentPage();
        type(form->findChild<QLineEdit*>(QStringLiteral("taxNameField")), name);
        type(form->findChild<QLineEdit*>(QStringLiteral("taxRateField")), rate);
        shot("tax_rate_form");
        click(form->findChild<QWidget*>(QStringLiteral("saveButton")));
        // Being back on the list is the sign that the form was accepted; if it was not, the
        // message tells where the window stayed.
        ASSERT_TRUE(waitFor(QStringLiteral("/settings/tax-rates"))) << router().currentLocation().toStdString();
        // The route can change before the list shows the new rate, so the name is waited for
        // separately.
        ASSERT_TRUE(waitUntil([&] { return windowShowsText(name); }, kLongWait));
        shot("tax_rate_added");
    }

    // The invoice card of the shown list whose labels carry `text`.
    CardRow* invoiceCardWith(const QString& text) {
        for (CardRow* r : router().currentPage()->findChildren<CardRow*>()) {
            if (r->isVisible() && textsIn(r).contains(text)) return r;
        }
        // Null means "not there yet" as well as "not there at all", which is why the caller polls
        // this instead of asking once.
        return nullptr;
    }

    // Writes the bytes into a temporary directory, which goes away on return, and lets the
    // pdftotext program print the text to its standard output. An empty result stands for a file
    // that could not be opened or a program that did not finish, so the caller's search for a
    // product or total then fails.
    static QString pdfText(const QByteArray& pdf) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("receipt.pdf"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return {};
        f.write(pdf);
        // Closing flushes the buffered bytes; without it the other process could read a cut-off
        // PDF.
        f.close();
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        // False after 30 seconds, and also when the program could not be started at all.
        if (!p.waitForFinished(30000)) return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

// TEST_F builds its fixture without arguments, so each test gets a small class that hands its own
// name for the screenshots to the shared base.
class BankSaleTest : public WorkingDayTest {
protected:
    BankSaleTest() : WorkingDayTest("sale") {}
};

class BillAndExpenseTest : public WorkingDayTest {
protected:
    BillAndExpenseTest() : WorkingDayTest("costs") {}
};

TEST_F(BankSaleTest, ASaleIntoTheBankWithTaxIsPrintedPaidAndShowsInEveryReport) {
    logIn();
    shot("dashboard");
    // An ASSERT inside a helper returns from that helper alone. The wrapper stops the test as
    // well, which would otherwise go on to sell with a tax rate that does not exist.
    ASSERT_NO_FATAL_FAILURE(addTaxRate(QStringLiteral("GST"), QStringLiteral("17")));
    // The baseline has to be read before the invoice is made, since every later check is a
    // difference from it.
    const Books before = readBooks(false);

    // Walk-in customer, paid into the HBL account, one product, GST on top.
    openFromSidebar("invoices", QStringLiteral("/invoices"));
    click(shown<QWidget>(QStringLiteral("createInvoiceButton")));
    ASSERT_TRUE(waitFor(QStringLiteral("/invoices/create")));
    QWidget* invoice = router().currentPage();
    click(invoice->findChild<QWidget*>(QStringLiteral("walkInButton")));
    click(invoice->findChild<QWidget*>(QStringLiteral("bankSegment")));
    // The account box is used only once the bank segment has brought it into view.
    ASSERT_TRUE(waitUntil([&] { return shown<QWidget>(QStringLiteral("bankBox")) != nullptr; }, kLongWait));
    ASSERT_NO_FATAL_FAILURE(pick(invoice->findChild<QComboBox*>(QStringLiteral("bankBox")), QStringLiteral("HBL")));
    // The product's name is kept to look for it on the printed receipt.
    const QString product = addFirstProduct(invoice);
    ASSERT_FALSE(product.isEmpty());
    ASSERT_NO_FATAL_FAILURE(pick(invoice->findChild<QComboBox*>(QStringLiteral("taxBox")), QStringLiteral("GST")));
    // Looks the label up and reads it again on each call, so a polled figure is the current one.
    auto figure = [&](const char* name) { return fullText(invoice->findChild<QLabel*>(QLatin1String(name))); };
    // Waiting for a tax above zero keeps the three amounts below from being read before the chosen
    // rate has been applied.
    ASSERT_TRUE(waitUntil([&] { return amountIn(figure("taxValue")) > 0; }, kLongWait)) << figure("taxValue").toStdString();
    const double subtotal = amountIn(figure("subtotalValue"));
    const double tax = amountIn(figure("taxValue"));
    // Kept as text as well as a number: the same wording later finds the invoice's card, its
    // detail and, without the currency, the line on the receipt.
    const QString totalText = figure("totalValue");
    const double total = amountIn(totalText);
    // A subtotal of 1000 would have to give a tax of 170 and a total of 1170, each to within a
    // hundredth.
    EXPECT_NEAR(tax, subtotal * 0.17, 0.01);
    EXPECT_NEAR(total, subtotal + tax, 0.01);
    shot("bank_invoice_filled");
    click(invoice->findChild<QWidget*>(QStringLiteral("saveInvoiceButton")));
    ASSERT_TRUE(waitFor(QStringLiteral("/invoices"))) << router().currentLocation().toStdString();
    CardRow* card = nullptr;
    // The assignment inside the condition keeps the card found by the successful try for the click
    // further down.
    ASSERT_TRUE(waitUntil([&] { return (card = invoiceCardWith(totalText)) != nullptr; }, kLongWait)) << totalText.toStdString();
    shot("bank_invoice_saved");

    // Its detail, and the 80 mm receipt through the printer.
    auto printer = std::make_shared<testing::FakePrinting>();
    // Set before the print button is pressed, so the job ends up in the fake. The test keeps its
    // own shared pointer to look at the recorded names and documents afterwards.
    Platform::setPrinting(printer);
    click(card);
    // The path goes on after this prefix, so only its start can be compared.
    ASSERT_TRUE(waitUntil([&] { return router().currentPath().startsWith(QStringLiteral("/invoices/detail/")); }, kLongWait));
    QWidget* print = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (print = shown<QWidget>(QStringLiteral("printButton"))) != nullptr; }, kLongWait));
    // The total on screen shows that the detail has its data; the screenshot and the printing wait
    // for that.
    ASSERT_TRUE(waitUntil([&] { return windowShowsText(totalText); }, kLongWait));
    shot("invoice_detail");
    click(print);
    QList<DocumentSheetTile*> tiles;
    ASSERT_TRUE(waitUntil([&] {
        // Each try starts from an empty list. Otherwise a single visible tile seen in two tries
        // would count as two and end the wait too early.
        tiles.clear();
        for (DocumentSheetTile* t : window->findChildren<DocumentSheetTile*>())
            if (t->isVisible()) tiles << t;
        return tiles.size() == 2;
    }, kLongWait));
    shot("print_sheet");
    // The second tile is expected to be the narrow receipt; the checks on the job's name below
    // confirm that the right one was pressed.
    click(tiles.at(1));
    ASSERT_TRUE(waitUntil([&] { return printer->documents.size() == 1; }, kLongWait));
    ASSERT_EQ(printer->jobs.size(), 1);
    EXPECT_TRUE(printer->jobs.first().startsWith(QStringLiteral("Receipt_"))) << printer->jobs.first().toStdString();
    EXPECT_TRUE(printer->jobs.first().endsWith(QStringLiteral("_80mm")));
    const QString receipt = pdfText(printer->documents.first());
    // Twelve characters are enough to recognise the product and still match if the receipt wraps
    // or cuts a long name after them. A shorter name is compared whole.
    EXPECT_TRUE(receipt.contains(product.left(12))) << receipt.toStdString();
    QString totalDigits = totalText;
    // Drops everything ahead of the first digit and keeps the grouping: "PKR 1,170.00" becomes
    // "1,170.00".
    totalDigits.remove(QRegularExpression(QStringLiteral("^[^0-9]+")));
    EXPECT_TRUE(receipt.contains(totalDigits)) << totalDigits.toStdString() << " not in\n" << receipt.toStdString();
    shot("receipt_printed");

    // The customer's transfer arrived: marked as paid, into the invoice's bank account.
    click(shown<QWidget>(QStringLiteral("markPaidButton")));
    MarkPaidDialog* confirm = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The page can be null while the router has none, and the dialog appears only after the
        // click, so both are looked up afresh on every try.
        confirm = router().currentPage() ? router().currentPage()->findChild<MarkPaidDialog*>() : nullptr;
        return confirm && confirm->isVisible();
    }, kLongWait));
    shot("mark_paid_question");
    click(confirm->confirmButton());
    ASSERT_TRUE(waitUntil([&] { return windowShowsText(tx("paid").toUpper()); }, kLongWait));
    // A paid invoice must not offer to be paid again.
    EXPECT_EQ(shown<QWidget>(QStringLiteral("markPaidButton")), nullptr);
    shot("invoice_paid");
    leaveWithEscape(QStringLiteral("/invoices"));

    // The sale in every report.
    const Books after = readBooks(true);
    // The tax is kept apart from the earnings: with a subtotal of 1000 and a tax of 170, sales,
    // income and net rise by 1000, the tax line by 170, and the bank and cash inflows by the full
    // 1170.
    EXPECT_NEAR(after.trialSales - before.trialSales, subtotal, 0.01);
    EXPECT_NEAR(after.trialTax - before.trialTax, tax, 0.01);
    EXPECT_NEAR(after.trialBank - before.trialBank, total, 0.01);
    EXPECT_NEAR(after.income - before.income, subtotal, 0.01);
    EXPECT_NEAR(after.net - before.net, subtotal, 0.01);
    EXPECT_GT(after.assets, before.assets);  // the money in the bank, less the goods that left
    EXPECT_NEAR(after.liabilities, before.liabilities, 0.01);
    EXPECT_NEAR(after.cashIn - before.cashIn, total, 0.01);
    EXPECT_NEAR(after.productSales - before.productSales, subtotal, 0.01);
    EXPECT_NEAR(after.tax - before.tax, tax, 0.01);
}

TEST_F(BillAndExpenseTest, ABillAndAnExpenseAreRecordedAndShowInTheStatements) {
    logIn();
    const Books before = readBooks(false);

    // A supplier bill for shop repairs, typed into the item dialog.
    openFromSidebar("purchases", QStringLiteral("/purchases"));
    click(shown<QWidget>(QStringLiteral("createBillButton")));
    ASSERT_TRUE(waitFor(QStringLiteral("/purchases/create")));
    auto* bill = page<CreateBillScreen>();
    // A null here means another kind of page is showing, and everything below goes through this
    // pointer.
    ASSERT_NE(bill, nullptr);
    ASSERT_NO_FATAL_FAILURE(pick(bill->supplierBox(), QStringLiteral("Punjab Grain")));
    click(bill->addItemButton());
    ASSERT_TRUE(waitUntil([&] { return bill->itemDialog() && bill->itemDialog()->isVisible(); }, kLongWait));
    // Good only while the dialog is open: the bill reports no dialog once the item is added, and
    // this pointer is not used after that.
    AddBillItemDialog* item = bill->itemDialog();
    type(item->descriptionField()->lineEdit(), QStringLiteral("Shelf repair"));
    ASSERT_NO_FATAL_FAILURE(pick(item->accountBox(), QStringLiteral("Repairs & Maintenance")));
    type(item->quantityField()->lineEdit(), QStringLiteral("2"));
    type(item->unitCostField()->lineEdit(), QStringLiteral("1250"));
    click(item->addButton());
    // Both halves matter: the line has to be in the bill, and the dialog has to be gone before the
    // save button behind it can be pressed.
    ASSERT_TRUE(waitUntil([&] { return bill->items().size() == 1 && !bill->itemDialog(); }, kLongWait));
    EXPECT_TRUE(bill->totalText().startsWith(QStringLiteral("PKR "))) << bill->totalText().toStdString();
    // Two at 1250 make 2500, a whole number a double holds exactly, so no tolerance is needed.
    EXPECT_DOUBLE_EQ(amountIn(bill->totalText()), 2500);
    shot("bill_filled");
    click(bill->saveButton());
    ASSERT_TRUE(waitFor(QStringLiteral("/purchases"))) << router().currentLocation().toStdString();
    ASSERT_TRUE(waitUntil([&] {
        // The total is asked of the card's content by its key, and only where that text is
        // visible.
        for (CardContent* card : router().currentPage()->findChildren<CardContent*>())
            if (card->isVisible() && card->isTextVisible(QStringLiteral("billTotal")) &&
                amountIn(card->text(QStringLiteral("billTotal"))) == 2500)
                return true;
        return false;
    }, kLongWait));
    shot("bill_saved");

    // An expense paid in cash.
    openFromSidebar("expenses", QStringLiteral("/expenses"));
    click(shown<QWidget>(QStringLiteral("recordExpenseButton")));
    ASSERT_TRUE(waitFor(QStringLiteral("/expenses/create")));
    auto* expense = page<CreateExpenseScreen>();
    ASSERT_NE(expense, nullptr);
    // The grid fills after the page has opened. The search below runs once, so it must not start
    // on an empty grid.
    ASSERT_TRUE(waitUntil([&] { return !expense->categoryGrid()->cells().isEmpty(); }, kLongWait));
    CategoryCell* rent = nullptr;
    for (CategoryCell* c : expense->categoryGrid()->cells())
        if (c->name() == QStringLiteral("Electricity Bill")) rent = c;
    click(rent);
    // The selection has to be in place before the other fields are filled, since the expense is
    // saved with it.
    ASSERT_TRUE(waitUntil([&] { return expense->selectedCategory().has_value(); }, kLongWait));
    type(expense->amountField(), QStringLiteral("3400"));
    click(expense->descriptionField());
    // The keys go straight to the field, which the click before has focused as a user would.
    QTest::keyClicks(expense->descriptionField(), QStringLiteral("December meter"));
    shot("expense_filled");
    click(expense->saveButton());
    ASSERT_TRUE(waitFor(QStringLiteral("/expenses"))) << router().currentLocation().toStdString();
    // The typed 3400 is looked for as the list writes it, with currency, grouping and two
    // decimals.
    ASSERT_TRUE(waitUntil([&] { return windowShowsText(QStringLiteral("PKR 3,400.00")); }, kLongWait));
    shot("expense_saved");

    const Books after = readBooks(true);
    // The unpaid bill counts as a cost as soon as it is recorded, so expenses rise by 2500 + 3400
    // = 5900 and the net falls by the same. Only the 3400 paid in cash shows up as an outflow; the
    // 2500 stays a liability and a payable.
    EXPECT_NEAR(after.expenses - before.expenses, 2500 + 3400, 0.01);
    EXPECT_NEAR(after.net - before.net, -(2500 + 3400), 0.01);
    EXPECT_NEAR(after.liabilities - before.liabilities, 2500, 0.01);  // owed to the supplier
    EXPECT_NEAR(after.cashOut - before.cashOut, 3400, 0.01);
    EXPECT_NEAR(after.trialPayable - before.trialPayable, 2500, 0.01);
}

}  // namespace
}  // namespace kesto::e2e
