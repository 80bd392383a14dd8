/*
 * Drives the invoice detail screen through clicks and keys and checks both what it shows and what
 * ends up stored. The fixture writes a customer, a product and invoices through the repository,
 * opens the screen by its route and waits for it to load; the tests then press its buttons, answer
 * the dialogs and read the invoice, the payments and the stock back. Store changes that the screen
 * should show on opening are made before it opens, and one test reverses that order to get a stale
 * screen. The last two tests render the screen in its looks, for pictures and for measuring the
 * items table.
 */
#include "features/invoices/screens/invoice_detail_screen.h"

#include "features/invoices/widgets/invoice_documents_menu.h"
#include "features/invoices/widgets/invoice_status_style.h"
#include "features/invoices/widgets/mark_paid_dialog.h"
#include "shared/widgets/icon_glyph.h"
#include "shared/widgets/figure_table.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/figure_table.h"
#include "features/invoices/widgets/whatsapp_reminder_sheet.h"
#include "selling_screen_test.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_label.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrlQuery>

namespace kesto {
namespace {

using testing::await;
using testing::settle;
using testing::waitUntil;

// Lookups that wait return null when nothing turned up, so callers assert on the pointer before
// using it. The tests share the ids set in SetUp and start from a product with ten in stock.
class InvoiceDetailScreenTest : public testing::SellingScreenTest {
protected:
    void SetUp() override {
        SellingScreenTest::SetUp();
        // The shop comes first: the customer and the product are added to it, and draft() uses its
        // companyId and userId.
        openShop();
        // The four leading zeros matter to the reminder test, which expects a single "00" to be
        // taken off when the message is sent.
        customer = addCustomer("Ayesha Khan", QStringLiteral("0000923001234567"));
        // The last figure is the opening stock: posting two chairs leaves 8, and cancelling that
        // invoice brings it back to 10.
        chair = addProduct("CH", "Office Chair", "product", 40, 10);
    }
    // A draft of two chairs and a 2.50 delivery through the repository, posted when asked.
    QString draft(std::optional<QString> bankAccountId = std::nullopt, bool post = false) {
        auto repo = cells->read(invoiceRepositoryProvider);
        // The total is 2 x 40 + 2.50 = 82.50, the figure the tests below compare against. A bank
        // account given here later decides how the screen records the payment.
        const QString id = await(repo->create({.bankAccountId = bankAccountId, .companyId = companyId, .createdBy = userId,
                                               .currency = "USD", .customerId = customer, .deliveryCharges = 2.5,
                                               .dueDate = "2026-07-15", .invoiceDate = "2026-06-15",
                                               .lines = {{.description = "Office Chair", .productId = chair, .quantity = 2,
                                                          .unitPrice = 40}}}));
        // Posting moves the invoice from draft to sent and takes its stock. The account passed
        // here is the same one the tests pass to recordPayment, so the posting and the payments
        // meet in one account.
        if (post) await(repo->postInvoice(id, companyId + "-1200", userId));
        return id;
    }
    // Opens the route for this invoice and returns once the screen has settled. The id need not
    // exist: the screen then ends in its error message, which callers read from body().
    InvoiceDetailScreen* openDetail(const QString& id) {
        auto* screen = open<InvoiceDetailScreen>("/invoices/detail/" + id, true);
        // EXPECT rather than ASSERT, because a GoogleTest ASSERT returns without a value and
        // cannot be used in a function that returns one. Callers repeat the null check with
        // ASSERT.
        EXPECT_NE(screen, nullptr);
        if (screen) {
            // Either outcome ends the wait, content or a message. Waiting for content alone would
            // time out on an unknown id.
            EXPECT_TRUE(waitUntil([&] { return screen->body()->isShowingContent() || !screen->body()->message().isEmpty(); }));
        }
        return screen;
    }
    // Lists the action buttons the screen offers, where a null actionButton means not offered. The
    // order is that of the names below, not of the layout, so expected lists must follow it.
    static QStringList buttons(InvoiceDetailScreen* s) {
        QStringList shown;
        for (const char* name : {"postButton", "whatsAppButton", "markPaidButton", "cancelInvoiceButton"})
            if (s->actionButton(QString::fromLatin1(name))) shown << QString::fromLatin1(name);
        return shown;
    }
    // The dialog opens some time after the click, so this polls until it exists as a child of the
    // screen and is visible.
    MarkPaidDialog* markPaidDialog(InvoiceDetailScreen* s) {
        MarkPaidDialog* d = nullptr;
        waitUntil([&] { return (d = s->findChild<MarkPaidDialog*>()) != nullptr && d->isVisible(); });
        return d;
    }
    // A missing label reads as an empty string, so comparing with a non-empty text also checks
    // that the label is there.
    static QString labelText(QWidget* in, const char* name) {
        auto* label = in->findChild<TextLabel*>(QString::fromLatin1(name));
        return label ? label->fullText() : QString();
    }
    // Waits for the general yes/no question, which in these tests is the one asked before
    // cancelling. The mark-as-paid question has its own type and is found by markPaidDialog.
    ConfirmDialog* paymentDialog(InvoiceDetailScreen* s) {
        ConfirmDialog* d = nullptr;
        waitUntil([&] { return (d = ConfirmDialog::of(s)) != nullptr && d->isVisible(); });
        return d;
    }
    // Ids of the customer and the product that SetUp adds.
    QString customer, chair;
};

// Follows one invoice from draft to sent to paid, checking at each stage which buttons are
// offered. With no bank account on the invoice, the payment is recorded as cash.
TEST_F(InvoiceDetailScreenTest, ADraftIsPostedThenPaidInCashAndItsRemindersEnd) {
    const QString id = draft();
    InvoiceDetailScreen* screen = openDetail(id);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->statusText(), "DRAFT");
    EXPECT_EQ(buttons(screen), (QStringList{"postButton", "cancelInvoiceButton"}));
    EXPECT_EQ(screen->findChild<TextLabel*>("totalText")->fullText(), "Total Amount: USD 82.50");

    QTest::mouseClick(screen->actionButton("postButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->statusText() == "SENT"; }));
    EXPECT_EQ(buttons(screen), (QStringList{"whatsAppButton", "markPaidButton", "cancelInvoiceButton"}));
    EXPECT_EQ(product(chair).quantityOnHand(), 8.0);

    // The reminders are scheduled by hand, so the test controls what is pending before the
    // payment. They are tied to the invoice by its id, and the number "X" plays no part in finding
    // them.
    notifications->initialize();
    notifications->scheduleInvoiceDueReminders(
        {.amount = 82.5, .currency = "USD", .dueDate = "2026-07-15", .invoiceId = id, .invoiceNumber = "X"});
    // A reminder's id is the start of its kind plus a base worked out from the invoice id, so the
    // three kinds for one invoice can be looked up without keeping a list.
    const int base = NotificationService::reminderBase(id);
    auto remindersLeft = [&] {
        int left = 0;
        for (int start : {NotificationService::kDueTomorrowBase, NotificationService::kDueTodayBase,
                          NotificationService::kOverdueBase})
            if (notifications->scheduler().pending(start + base)) ++left;
        return left;
    };
    // Guards the last check of this test: if nothing were pending here, finding nothing after the
    // payment would prove nothing.
    ASSERT_GT(remindersLeft(), 0);
    QTest::mouseClick(screen->actionButton("markPaidButton"), Qt::LeftButton);
    MarkPaidDialog* dialog = markPaidDialog(screen);
    ASSERT_NE(dialog, nullptr);
    // The check, the number in bold and the amount in green over the question; the button green.
    EXPECT_EQ(dialog->title(), "Mark as Paid");
    // The expected number is read from the store because draft() does not choose it.
    EXPECT_EQ(labelText(dialog, "markPaidNumber"), invoice(id).invoiceNumber());
    EXPECT_EQ(dialog->findChild<TextLabel*>("markPaidNumber")->font().bold(), true);
    EXPECT_EQ(labelText(dialog, "markPaidAmount"), "USD 82.50");
    EXPECT_EQ(labelText(dialog, "markPaidQuestion"), "Mark this invoice as paid?");
    const QColor green = invoiceStyle::paidGreen();
    EXPECT_EQ(dialog->findChild<TextLabel*>("markPaidAmount")->color(), green);
    EXPECT_EQ(dialog->confirmButton()->color(), green);
    EXPECT_EQ(dialog->findChild<IconGlyph*>("markPaidIcon")->icon(), AppIcon::CheckCircle);
    {
        // The icon's ink is the green.
        const QImage icon = dialog->findChild<IconGlyph*>("markPaidIcon")->grab().toImage();
        int greenInk = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) {
                // Counts nearly opaque pixels, which leaves out the faint edges of the drawing,
                // and allows each channel to differ by up to 11. With a green channel of 100, for
                // example, 89 to 111 would count.
                const QColor c = icon.pixelColor(x, y);
                if (c.alpha() > 200 && std::abs(c.red() - green.red()) < 12 && std::abs(c.green() - green.green()) < 12 &&
                    std::abs(c.blue() - green.blue()) < 12)
                    ++greenInk;
            }
        // Asks for more than 40 matching pixels, so a few stray ones do not pass for a drawn icon.
        EXPECT_GT(greenInk, 40);
    }
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->statusText() == "PAID"; }));
    EXPECT_TRUE(buttons(screen).isEmpty());
    const QList<Payment> paid = payments();
    // An ASSERT, since the lines below index the first payment.
    ASSERT_EQ(paid.size(), 1);
    EXPECT_EQ(paid[0].method(), "cash");
    EXPECT_DOUBLE_EQ(paid[0].amount(), 82.5);
    EXPECT_EQ(remindersLeft(), 0);
}

// A line sold by weight shows its quantity as entered, so quantity x price reads as its amount.
TEST_F(InvoiceDetailScreenTest, AFractionalQuantityReadsAsEntered) {
    auto repo = cells->read(invoiceRepositoryProvider);
    const QString id = await(repo->create({.companyId = companyId, .createdBy = userId, .currency = "USD",
                                           .customerId = customer, .dueDate = "2026-07-15", .invoiceDate = "2026-06-15",
                                           .lines = {{.description = "Office Chair", .productId = chair, .quantity = 2.5,
                                                      .unitPrice = 40}}}));
    InvoiceDetailScreen* screen = openDetail(id);
    ASSERT_NE(screen, nullptr);
    auto* table = screen->findChild<FigureTable*>("itemsTable");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rows().size(), 1);
    // Description, quantity, unit price and amount: 2.5 x 40 = 100.00. A quantity rounded to 2 or
    // 3 would no longer agree with the amount beside it.
    EXPECT_EQ(table->rows().first(), (QStringList{"Office Chair", "2.5", "40.00", "100.00"}));
    EXPECT_EQ(screen->findChild<TextLabel*>("amountPaidText"), nullptr);  // nothing paid: the total alone
}

// Covers an invoice with 30 of its 82.50 already paid. Two dismissed dialogs must leave the
// payments alone, and a confirmed one must record the remaining 52.50, not the full total.
TEST_F(InvoiceDetailScreenTest, APartlyPaidInvoiceIsPaidWhatIsStillOwedIntoItsBank) {
    const BankAccount bank = addBank("Shop Current");
    const QString id = draft(bank.id(), true);
    auto repo = cells->read(invoiceRepositoryProvider);
    // Recorded before the screen opens, so the first load already finds the invoice partly paid.
    await(repo->recordPayment(id, bank.id(), bank.accountId(), companyId + "-1200", "bank_transfer", 30, userId));
    InvoiceDetailScreen* screen = openDetail(id);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->statusText(), "PARTIAL");
    // The total, what was paid and what is still owed, each labelled.
    EXPECT_EQ(screen->findChild<TextLabel*>("totalText")->fullText(), "Total Amount: USD 82.50");
    EXPECT_EQ(screen->findChild<TextLabel*>("amountPaidText")->fullText(), "Amount Paid: USD 30.00");
    EXPECT_EQ(screen->findChild<TextLabel*>("amountDueText")->fullText(), "Amount Due: USD 52.50");

    // Answering "Cancel" records nothing.
    QTest::mouseClick(screen->actionButton("markPaidButton"), Qt::LeftButton);
    MarkPaidDialog* dialog = markPaidDialog(screen);
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    // The payments are counted once the screen is no longer busy. Counting sooner could miss one
    // written in answer to the dialog, and the next click needs a screen that is ready for it.
    ASSERT_TRUE(waitUntil([&] { return !screen->isBusy(); }));
    EXPECT_EQ(payments().size(), 1);
    // Escape gives no answer either.
    QTest::mouseClick(screen->actionButton("markPaidButton"), Qt::LeftButton);
    dialog = markPaidDialog(screen);
    ASSERT_NE(dialog, nullptr);
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !screen->isBusy(); }));
    EXPECT_EQ(payments().size(), 1);

    QTest::mouseClick(screen->actionButton("markPaidButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return (dialog = markPaidDialog(screen)) != nullptr; }));
    EXPECT_EQ(labelText(dialog, "markPaidAmount"), "USD 52.50") << "what is still owed";
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->statusText() == "PAID"; }));
    const Invoice after = invoice(id);
    EXPECT_DOUBLE_EQ(after.amountPaid(), 82.5) << "not 30 + 82.50";
    const QList<Payment> paid = payments();
    ASSERT_EQ(paid.size(), 2);
    // The invoice names a bank account, so the payment goes there as a transfer; the first test,
    // without one, gets cash. Index 1 is the dialog's payment, after the 30 recorded at the start.
    EXPECT_EQ(paid[1].method(), "bank_transfer");
    EXPECT_EQ(paid[1].bankAccountId(), bank.id());
    EXPECT_DOUBLE_EQ(paid[1].amount(), 52.5);
}

// Cancel is offered on a draft and on a sent invoice only, and asks first: a no keeps the
// invoice as it was, a yes reverses it. A partly paid invoice, whose payment stays posted, is
// not offered it.
TEST_F(InvoiceDetailScreenTest, CancelIsOfferedOnDraftsAndSentInvoicesAndAsksFirst) {
    const QString id = draft(std::nullopt, true);
    InvoiceDetailScreen* screen = openDetail(id);
    ASSERT_NE(screen, nullptr);
    QTest::mouseClick(screen->actionButton("cancelInvoiceButton"), Qt::LeftButton);
    ConfirmDialog* question = paymentDialog(screen);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->title(), "Cancel Invoice");
    EXPECT_TRUE(question->message().contains(invoice(id).invoiceNumber())) << question->message().toStdString();
    QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
    // A refused question changes nothing that could be waited for, so a fixed pause gives a wrong
    // cancellation time to show before the status is read.
    settle(100);
    EXPECT_EQ(invoice(id).status(), "sent");
    EXPECT_EQ(screen->statusText(), "SENT");
    QTest::mouseClick(screen->actionButton("cancelInvoiceButton"), Qt::LeftButton);
    // The first dialog has been answered, so the pointer is fetched again for the new question.
    question = paymentDialog(screen);
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->statusText() == "CANCELLED"; }));
    EXPECT_TRUE(buttons(screen).isEmpty());
    EXPECT_EQ(invoice(id).status(), "cancelled");
    EXPECT_EQ(product(chair).quantityOnHand(), 10.0);  // the stock it took came back

    // Partly paid: reminded and paid for the rest, never cancelled.
    const QString partial = draft(std::nullopt, true);
    // 20 of 82.50 leaves the invoice partial. It is paid before the screen opens, so the missing
    // cancel button comes from a fresh load.
    await(cells->read(invoiceRepositoryProvider)->recordPayment(partial, std::nullopt, companyId + "-1000",
                                                                 companyId + "-1200", "cash", 20, userId));
    screen = openDetail(partial);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->statusText(), "PARTIAL");
    EXPECT_EQ(buttons(screen), (QStringList{"whatsAppButton", "markPaidButton"}));

    // Paid elsewhere (another device) while this screen still shows it unpaid: the refusal shows.
    const QString other = draft(std::nullopt, true);
    screen = openDetail(other);
    ASSERT_NE(screen, nullptr);
    // The order counts: the screen is opened first, while cancelling is still offered, and the
    // full 82.50 is then paid behind it. Paying first would leave no cancel button to click.
    await(cells->read(invoiceRepositoryProvider)->recordPayment(other, std::nullopt, companyId + "-1000", companyId + "-1200",
                                                                 "cash", 82.5, userId));
    QTest::mouseClick(screen->actionButton("cancelInvoiceButton"), Qt::LeftButton);
    question = paymentDialog(screen);
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
    waitForSnack("Error: Exception: Cannot cancel an invoice that is already paid or cancelled.");
    EXPECT_EQ(invoice(other).status(), "paid");
}

// The totals show every figure that makes the total: delivery and, with a line discount, the
// items before it and the discount, so the rows shown add up to the total.
TEST_F(InvoiceDetailScreenTest, DeliveryAndDiscountRowsShowWhenNotZeroAndAddUpToTheTotal) {
    // Rows without a label are skipped, so comparing the whole list checks which rows exist, their
    // order and their text together.
    auto totals = [](InvoiceDetailScreen* s) {
        QStringList texts;
        for (const char* name : {"subtotalText", "discountText", "deliveryText", "taxText", "totalText"})
            if (auto* l = s->findChild<TextLabel*>(QString::fromLatin1(name))) texts << l->fullText();
        return texts;
    };
    const QString plain = draft();  // 2 x 40 and 2.50 delivery, no tax
    InvoiceDetailScreen* screen = openDetail(plain);
    ASSERT_NE(screen, nullptr);
    // There is no discount row because nothing was discounted, while the tax row stays even at
    // zero.
    EXPECT_EQ(totals(screen), (QStringList{"Subtotal: USD 80.00", "Delivery: USD 2.50", "Tax: USD 0.00",
                                           "Total Amount: USD 82.50"}));

    const QString rate = addTaxRate("GST", 17);
    auto repo = cells->read(invoiceRepositoryProvider);
    const QString discounted = await(repo->create({.companyId = companyId, .createdBy = userId, .currency = "USD",
                                                   .customerId = customer, .deliveryCharges = 0.0,
                                                   .dueDate = "2026-07-15", .invoiceDate = "2026-06-15",
                                                   .lines = {{.description = "Office Chair", .productId = chair,
                                                              .quantity = 3, .unitPrice = 19.99, .discountPct = 12.5}},
                                                   .taxRateId = rate}));
    // 59.97 less 7.50 is 52.47; 17 % of it is 8.92.
    screen = openDetail(discounted);
    ASSERT_NE(screen, nullptr);
    // No delivery row this time, as the charge is zero. The rows add up: 59.97 - 7.50 + 8.92 =
    // 61.39.
    EXPECT_EQ(totals(screen), (QStringList{"Subtotal: USD 59.97", "Discount: -USD 7.50", "Tax: USD 8.92",
                                           "Total Amount: USD 61.39"}));
    const Invoice stored = invoice(discounted);
    // The stored subtotal is already net of the discount, unlike the row on the screen: 52.47 +
    // 7.50 gives the 59.97 shown there.
    EXPECT_DOUBLE_EQ(stored.subtotal(), 52.47);
    EXPECT_DOUBLE_EQ(stored.discountAmount(), 7.5);
    EXPECT_DOUBLE_EQ(stored.total(), 61.39);
}

// Two failures with different outcomes: a failed post leaves a loaded screen that can be used
// again, while an unknown id leaves a screen with a message and no invoice.
TEST_F(InvoiceDetailScreenTest, APostThatFailsSaysWhyAndAnUnknownIdShowsTheError) {
    const QString id = draft();
    auto d = db();
    // Removes the asset accounts after the draft is written, so creating it succeeds and posting
    // is the step that fails for want of the receivable account.
    await(d->run([d](Connection& c) { c.deleteWhere(d->accounts(), d->accounts().type().equals("asset")); }));
    InvoiceDetailScreen* screen = openDetail(id);
    ASSERT_NE(screen, nullptr);
    QTest::mouseClick(screen->actionButton("postButton"), Qt::LeftButton);
    waitForSnack("Error: Exception: Accounts Receivable account not found. Please check your chart of accounts.");
    EXPECT_EQ(invoice(id).status(), "draft");
    // The button must come back after the failure, so that the user can try again once the
    // accounts are put right.
    EXPECT_TRUE(screen->actionButton("postButton")->isEnabled());

    screen = openDetail("no-such-invoice");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->body()->message(), "Error: Bad state: No element");
    QTest::mouseClick(screen->chatButton(), Qt::LeftButton);  // nothing loaded: nothing happens
    // Nothing is expected to appear, so there is no condition to wait for; the pause gives a sheet
    // time to open if one were going to.
    settle(50);
    EXPECT_TRUE(router().view()->findChildren<WhatsAppReminderSheet*>().isEmpty());
}

// Checks the path from the reminder button to the launched link, then that the print button in the
// header brings up the document choices.
TEST_F(InvoiceDetailScreenTest, TheReminderCleansTheNumberOnceAndTheHeaderOpensTheDocuments) {
    const QString id = draft(std::nullopt, true);
    InvoiceDetailScreen* screen = openDetail(id);
    ASSERT_NE(screen, nullptr);
    QTest::mouseClick(screen->actionButton("whatsAppButton"), Qt::LeftButton);
    WhatsAppReminderSheet* sheet = nullptr;
    // Searched from the window rather than from the screen, as the sheet is not looked for among
    // the screen's own children.
    ASSERT_TRUE(waitUntil([&] { return (sheet = router().view()->window()->findChild<WhatsAppReminderSheet*>()) != nullptr; }));
    // The field shows the number as stored; the cleaning appears in the link that is sent.
    EXPECT_EQ(sheet->phoneField()->text(), "0000923001234567");
    QTest::mouseClick(sheet->sendButton(), Qt::LeftButton);
    ASSERT_EQ(fakes.urlLauncher->opened.size(), 1) ;
    // One "00" is removed and no more: 0000923001234567 becomes 00923001234567, which still starts
    // with "00".
    EXPECT_EQ(QUrlQuery(fakes.urlLauncher->opened[0]).queryItemValue("phone"), "00923001234567");

    QTest::mouseClick(screen->printButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        // Tiles can exist without being shown, so a matching title counts when its tile is
        // visible.
        for (auto* t : router().view()->window()->findChildren<DocumentSheetTile*>())
            if (t->isVisible() && t->title() == "80mm Thermal Receipt") return true;
        return false;
    }));
}

// Prepares one invoice for each state and pictures them, then pictures the two questions over the
// sent one. Both questions are dismissed with a no, which keeps that invoice sent for the next
// picture.
TEST_F(InvoiceDetailScreenTest, Screenshots) {
    const BankAccount bank = addBank("Shop Current");
    const QString drafted = draft();
    const QString sent = draft(std::nullopt, true);
    const QString partial = draft(bank.id(), true);
    auto repo = cells->read(invoiceRepositoryProvider);
    await(repo->recordPayment(partial, bank.id(), bank.accountId(), companyId + "-1200", "bank_transfer", 30, userId));
    const QString paid = draft(std::nullopt, true);
    await(repo->recordPayment(paid, std::nullopt, companyId + "-1000", companyId + "-1200", "cash", 82.5, userId));
    // The fourth posted invoice: at two chairs each they take 8 of the 10 in stock, and cancelling
    // this one gives 2 back. Further posted invoices here would draw on what is left.
    const QString cancelled = draft(std::nullopt, true);
    await(repo->cancelInvoice(cancelled, userId));
    // Has a discount, a delivery charge and a tax rate at once, so the picture shows the full set
    // of totals rows.
    const QString discounted = await(repo->create({.companyId = companyId, .createdBy = userId, .currency = "USD",
                                                   .customerId = customer, .deliveryCharges = 5, .dueDate = "2026-07-15",
                                                   .invoiceDate = "2026-06-15",
                                                   .lines = {{.description = "Office Chair", .productId = chair,
                                                              .quantity = 3, .unitPrice = 19.99, .discountPct = 12.5}},
                                                   .taxRateId = addTaxRate("GST", 17)}));
    const std::pair<const char*, QString> shots[] = {
        {"invoice_detail_draft", drafted}, {"invoice_detail_sent", sent}, {"invoice_detail_partial", partial},
        {"invoice_detail_paid", paid},     {"invoice_detail_cancelled", cancelled}, {"invoice_detail_discounted", discounted}};
    for (const auto& [name, id] : shots) {
        shootLooks(QString::fromLatin1(name), [&]() -> QWidget* {
            // Drops the cached detail, so the screen loads the invoice again instead of reusing an
            // earlier result.
            cells->invalidate(invoiceDetailProvider(id));
            return openDetail(id);
        });
    }
    // Answers no to open questions, which closes them without cancelling the invoice. These
    // dialogs sit inside a window, so they are searched for among its children.
    auto closeQuestions = [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            for (ConfirmDialog* d : top->findChildren<ConfirmDialog*>()) d->finish(false);
    };
    shootLooks("invoice_detail_cancel_question", [&]() -> QWidget* {
        // A question left from an earlier run of this builder would otherwise be found in place of
        // the new one.
        closeQuestions();
        cells->invalidate(invoiceDetailProvider(sent));
        InvoiceDetailScreen* screen = openDetail(sent);
        QTest::mouseClick(screen->actionButton("cancelInvoiceButton"), Qt::LeftButton);
        ConfirmDialog* question = paymentDialog(screen);
        // Returns the whole window, so the picture has the question together with the screen
        // behind it.
        return question ? static_cast<QWidget*>(router().view()->window()) : nullptr;
    });
    closeQuestions();
    // The counterpart for the mark-as-paid question, which is itself a top-level widget and so is
    // matched directly instead of through a parent. Rejecting it records no payment.
    auto closePaymentQuestions = [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<MarkPaidDialog*>(top)) d->reject();
    };
    shootLooks("invoice_detail_mark_paid_question", [&]() -> QWidget* {
        closePaymentQuestions();
        cells->invalidate(invoiceDetailProvider(sent));
        InvoiceDetailScreen* screen = openDetail(sent);
        QTest::mouseClick(screen->actionButton("markPaidButton"), Qt::LeftButton);
        return markPaidDialog(screen);
    });
    closePaymentQuestions();
}

// Every line of the items table shows whole in every look, the last one too: the table is as
// tall as its rows once they are laid out in the look's own font.
TEST_F(InvoiceDetailScreenTest, EveryItemRowShowsWholeInEveryLook) {
    const QString desk = addProduct("DK", "Standing Desk With A Rather Long Name For The Column", "product", 120, 5);
    auto repo = cells->read(invoiceRepositoryProvider);
    const QString id = await(repo->create({.companyId = companyId, .createdBy = userId, .currency = "USD", .customerId = customer,
                                           .dueDate = "2026-07-15", .invoiceDate = "2026-06-15",
                                           .lines = {{.description = "Office Chair", .productId = chair, .quantity = 2, .unitPrice = 40},
                                                     {.description = "Standing Desk With A Rather Long Name For The Column",
                                                      .productId = desk, .quantity = 1, .unitPrice = 120}}}));
    shootLooks("invoice_detail_two_lines", [&]() -> QWidget* {
        cells->invalidate(invoiceDetailProvider(id));
        InvoiceDetailScreen* screen = openDetail(id);
        if (!screen) return nullptr;
        // Lets the layout finish before measuring, as the row heights depend on the font of the
        // current look.
        settle(100);
        auto* table = screen->findChild<FigureTable*>("itemsTable");
        auto* viewport = table ? table->findChild<QScrollArea*>("figureTableScroll")->viewport() : nullptr;
        EXPECT_NE(viewport, nullptr);
        // The lambda must return a widget, so a missing viewport is reported by the EXPECT above
        // and the measuring is skipped.
        if (!viewport) return screen;
        const QList<TextLabel*> labels = table->findChildren<TextLabel*>("tableCell");
        // Two lines of four columns each: description, quantity, unit price and amount.
        EXPECT_EQ(labels.size(), 8);
        for (TextLabel* cell : labels) {
            // The cell's rectangle is moved into the viewport's coordinates, because the viewport
            // is what clips the rows. A cell reaching past its edge would be cut off on screen.
            const QRect shown(cell->mapTo(viewport, QPoint()), cell->size());
            EXPECT_TRUE(viewport->rect().contains(shown)) << cell->fullText().toStdString() << " is cut";
            // Lying inside the viewport is not enough: a cell squeezed below its size hint would
            // pass that check and still cut its text, such as the wrapped desk name.
            EXPECT_GE(cell->height(), cell->sizeHint().height()) << cell->fullText().toStdString();
        }
        // The description column holds at most 150 units of text.
        for (TextLabel* cell : labels)
            if (cell->fullText().startsWith("Standing")) {
                EXPECT_LE(cell->width(), 150);
            }
        return screen;
    });
}

}  // namespace
}  // namespace kesto
