#include "features/invoices/screens/invoices_list_screen.h"

#include "features/invoices/data/invoice_list.h"

#include "selling_screen_test.h"
#include "shared/widgets/card_content.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/search_field.h"
#include "shared/widgets/state_stack.h"
#include "shared/widgets/text_label.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>

namespace kesto {
namespace {

using testing::await;
using testing::settle;
using testing::waitUntil;

class InvoicesListScreenTest : public testing::SellingScreenTest {
protected:
    InvoicesListScreen* openList() {
        auto* list = open<InvoicesListScreen>("/invoices");
        EXPECT_NE(list, nullptr);
        if (list) {
            EXPECT_TRUE(waitUntil([&] { return list->body()->isShowingContent() && !list->page(0)->isBusy(); }));
        }
        return list;
    }
    ConfirmDialog* confirmation(QWidget* screen) {
        ConfirmDialog* found = nullptr;
        waitUntil([&] { return (found = ConfirmDialog::of(screen)) != nullptr && found->isVisible(); });
        return found;
    }
    // Seeds one invoice of each kind; today is 2026-06-15 on the fake clock.
    void seedBooks() {
        ayesha = addCustomer("Ayesha");
        draftId = addInvoice("INV-2026-0001", "draft", ayesha, 10);
        sentLate = addInvoice("INV-2024-0007", "sent", ayesha, 20, "2026-06-01");
        sentDue = addInvoice("INV-2026-0003", "sent", ayesha, 30, "2026-06-15");
        partialLate = addInvoice("INV-2026-0004", "partial", ayesha, 40, "2026-05-01", 10);
        addInvoice("INV-2026-0005", "paid", ayesha, 50, "2026-01-01", 50);
        addInvoice("INV-2026-0006", "cancelled", ayesha, 60, "2026-01-01");
    }
    QString ayesha, draftId, sentLate, sentDue, partialLate;
};

TEST_F(InvoicesListScreenTest, TabsSplitByStatusAndOverdueIsByDueDate) {
    openShop();
    seedBooks();
    InvoicesListScreen* list = openList();
    ASSERT_NE(list, nullptr);
    const QStringList labels = {"All", "Draft", "Unpaid", "Paid", "Overdue", "Cancelled"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(list->tabs()->tabText(i), labels[i]);
    auto sorted = [&](int tab) {
        QStringList n = list->shownNumbers(tab);
        n.sort();
        return n;
    };
    EXPECT_EQ(list->shownNumbers(0).size(), 6);
    EXPECT_EQ(sorted(1), QStringList{"INV-2026-0001"});
    EXPECT_EQ(sorted(2), (QStringList{"INV-2024-0007", "INV-2026-0003"})) << "unpaid is status sent";
    EXPECT_EQ(sorted(3), QStringList{"INV-2026-0005"});
    EXPECT_EQ(sorted(4), (QStringList{"INV-2024-0007", "INV-2026-0004"})) << "sent or partial, due before today";
    EXPECT_EQ(sorted(5), QStringList{"INV-2026-0006"});

    // One search over every tab, kept in the app-wide cell.
    QTest::keyClicks(list->searchField()->lineEdit(), "inv-2024");
    EXPECT_EQ(cells->read(invoiceSearchProvider), "inv-2024");
    EXPECT_EQ(list->shownNumbers(0), QStringList{"INV-2024-0007"});
    EXPECT_EQ(list->shownNumbers(4), QStringList{"INV-2024-0007"});
    EXPECT_EQ(list->page(3)->message(), "No invoices found");
    list->searchField()->clear();
    EXPECT_EQ(list->shownNumbers(0).size(), 6);

    // Clicking a row opens its detail on top of the list.
    list->tabs()->setCurrentIndex(2);
    CardRow* row = list->list(2)->row(sentLate);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isDeletable());
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/invoices/detail/" + sentLate; }));
    QWidget* detail = router().currentPage();
    detail->setFocus();
    QTest::keyClick(detail, Qt::Key_Left, Qt::AltModifier);  // back, as the header's arrow
    ASSERT_TRUE(waitUntil([&] { return router().currentLocation() == "/invoices"; }));
}

// The hint says the search takes a customer: the name finds that customer's invoices in every
// tab they belong to, and a card still listed after a keystroke is the same card, not a new one.
TEST_F(InvoicesListScreenTest, ACustomersNameFindsTheirInvoices) {
    openShop();
    seedBooks();
    const QString bilal = addCustomer("Bilal Traders");
    const QString bilalSent = addInvoice("INV-2026-0011", "sent", bilal, 70);
    InvoicesListScreen* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->searchField()->hint(), "Search by invoice number or customer");
    const QPointer<CardRow> card = list->list(0)->row(bilalSent);
    ASSERT_FALSE(card.isNull());

    QTest::keyClicks(list->searchField()->lineEdit(), "BIL");
    EXPECT_EQ(list->shownNumbers(0), QStringList{"INV-2026-0011"});
    EXPECT_EQ(list->shownNumbers(2), QStringList{"INV-2026-0011"}) << "unpaid: it is sent";
    EXPECT_EQ(list->page(1)->message(), "No invoices found");
    EXPECT_EQ(list->list(0)->row(bilalSent), card.data()) << "kept across the keystrokes";
    QTest::keyClicks(list->searchField()->lineEdit(), "al tr");
    EXPECT_EQ(list->shownNumbers(0), QStringList{"INV-2026-0011"});
    list->tabs()->setCurrentIndex(2);
    EXPECT_NE(list->list(2)->row(bilalSent), nullptr);

    // Ayesha's name finds hers alone, in any case.
    list->searchField()->clear();
    QTest::keyClicks(list->searchField()->lineEdit(), "ayESHA");
    QStringList sent = list->shownNumbers(2);
    sent.sort();
    EXPECT_EQ(sent, (QStringList{"INV-2024-0007", "INV-2026-0003"}));
    EXPECT_EQ(list->shownNumbers(0).size(), 6);
}

// Typing on searches only what the shorter text found; every tab still lists what the rule
// lists after each key, a deleted character and an invoice written while a search stands.
TEST_F(InvoicesListScreenTest, EveryTabListsWhatTheRuleListsAsTheSearchChanges) {
    openShop();
    seedBooks();
    addInvoice("INV-2025-0100", "sent", ayesha, 80, "2026-07-01");
    addInvoice("INV-2019-0002", "paid", ayesha, 5, "2019-02-01", 5);  // found again once "inv-202" loses its 2
    InvoicesListScreen* list = openList();
    ASSERT_NE(list, nullptr);
    QLineEdit* field = list->searchField()->lineEdit();
    auto expectTabsFollowTheRule = [&](const char* step) {
        const QList<InvoiceListRow> rows = await(db()->run([this](Connection& c) { return invoiceList::read(c, companyId); }));
        const QStringList filters = invoiceList::filters();
        for (int t = 0; t < InvoicesListScreen::tabCount; ++t) {
            QStringList expected;
            for (int i : invoiceList::filter(rows, filters[t], field->text(), "2026-06-15")) expected << rows[i].invoiceNumber;
            EXPECT_EQ(list->shownNumbers(t).join(u' ').toStdString(), expected.join(u' ').toStdString()) << step << ", tab " << t;
        }
    };
    for (const char ch : QByteArray("inv-202")) {
        QTest::keyClicks(field, QString(QChar(ch)));
        expectTabsFollowTheRule(field->text().toUtf8().constData());
    }
    EXPECT_FALSE(list->shownNumbers(0).contains("INV-2019-0002"));
    QTest::keyClick(field, Qt::Key_Backspace);
    expectTabsFollowTheRule("a character deleted");
    EXPECT_TRUE(list->shownNumbers(3).contains("INV-2019-0002"));
    QTest::keyClicks(field, "5");
    expectTabsFollowTheRule("inv-205");
    // A new invoice that the standing search finds, and another key after it.
    addInvoice("INV-2050-0001", "draft", ayesha, 90);
    ASSERT_TRUE(waitUntil([&] { return list->shownNumbers(1).contains("INV-2050-0001"); }));
    expectTabsFollowTheRule("an invoice written");
    QTest::keyClicks(field, "0");
    expectTabsFollowTheRule("inv-2050");
    EXPECT_EQ(list->shownNumbers(0), QStringList{"INV-2050-0001"});
}

// A keystroke may show an invoice on the card of one that left the list: every card shows
// its own invoice's number, status and whether it can be deleted, whichever card it was.
TEST_F(InvoicesListScreenTest, EveryCardShowsItsOwnInvoiceAfterASearch) {
    openShop();
    seedBooks();
    InvoicesListScreen* list = openList();
    ASSERT_NE(list, nullptr);
    const QHash<QString, QPair<QString, QString>> expected = {
        {"INV-2026-0001", {"DRAFT", "draft"}}, {"INV-2024-0007", {"SENT", "sent"}},
        {"INV-2026-0003", {"SENT", "sent"}},   {"INV-2026-0004", {"PARTIAL", "partial"}},
        {"INV-2026-0005", {"PAID", "paid"}},   {"INV-2026-0006", {"CANCELLED", "cancelled"}}};
    for (const char* search : {"0005", "0001", "2024", "000", "0006", "0003"}) {
        list->searchField()->clear();
        QTest::keyClicks(list->searchField()->lineEdit(), search);
        settle(5);
        const QList<CardRow*> cards = list->list(0)->rows();
        ASSERT_EQ(cards.size(), list->shownNumbers(0).size()) << search;
        for (CardRow* card : cards) {
            const QString number = card->findChild<CardContent*>()->text("invoiceNumber");
            ASSERT_TRUE(expected.contains(number)) << search << ": " << number.toStdString();
            EXPECT_TRUE(list->shownNumbers(0).contains(number)) << search;
            EXPECT_EQ(card->accessibleName(), number);
            // The status word on its chip (painted by the card) and for a screen reader; the
            // tile takes the chip's colour.
            const CardContent* face = card->findChild<CardContent*>();
            EXPECT_EQ(face->chipText(), expected[number].first) << number.toStdString();
            EXPECT_EQ(face->accessibleDescription(), expected[number].first) << number.toStdString();
            EXPECT_EQ(face->tile().color, face->chipColor()) << number.toStdString();
            EXPECT_EQ(card->isDeletable(), expected[number].second == "draft") << number.toStdString();
        }
    }
    // The card found by the draft's key opens the draft.
    list->searchField()->clear();
    QTest::keyClicks(list->searchField()->lineEdit(), "0001");
    CardRow* draft = list->list(0)->row(draftId);
    ASSERT_NE(draft, nullptr);
    EXPECT_EQ(draft->findChild<CardContent*>()->text("invoiceNumber"), "INV-2026-0001");
    QTest::mouseClick(draft, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return router().currentLocation() == "/invoices/detail/" + draftId; }));
}

TEST_F(InvoicesListScreenTest, ADraftIsDeletedOnlyAfterConfirmation) {
    openShop();
    seedBooks();
    InvoicesListScreen* list = openList();
    ASSERT_NE(list, nullptr);
    list->tabs()->setCurrentIndex(1);
    CardRow* row = list->list(1)->row(draftId);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isDeletable());

    row->setFocus();
    QTest::keyClick(row, Qt::Key_Delete);
    ConfirmDialog* dialog = confirmation(list);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), "Delete draft INV-2026-0001?");
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return list->list(1)->row(draftId) != nullptr; })) << "kept: the card comes back";
    EXPECT_EQ(invoices().size(), 6);

    row = list->list(1)->row(draftId);
    row->setFocus();
    QTest::keyClick(row, Qt::Key_Delete);
    dialog = confirmation(list);
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return invoices().size() == 5 && list->shownNumbers(1).isEmpty(); }));
    EXPECT_EQ(list->page(1)->message(), "No invoices found");
}

TEST_F(InvoicesListScreenTest, AnEmptyCompanyAndNoCompanySayWhatIsMissing) {
    auto* list = open<InvoicesListScreen>("/invoices");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitUntil([&] { return list->body()->message() == tx("no_business_found"); }));
    openShop();
    list = openList();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(list->page(i)->message(), "No invoices found") << i;
}

TEST_F(InvoicesListScreenTest, Screenshots) {
    openShop();
    seedBooks();
    shootLooks("invoices_list_all", [&]() -> QWidget* { return openList(); });
    shootLooks("invoices_list_overdue", [&]() -> QWidget* {
        InvoicesListScreen* list = openList();
        list->tabs()->setCurrentIndex(4);
        return list;
    });
    // Cards shown again for other invoices after a search, then for the first ones again.
    shootLooks("invoices_list_searched", [&]() -> QWidget* {
        InvoicesListScreen* list = openList();
        QTest::keyClicks(list->searchField()->lineEdit(), "0005");
        list->searchField()->clear();
        QTest::keyClicks(list->searchField()->lineEdit(), "2026-000");
        return list;
    });
}

// A shop's year of invoices: the list opens on its first cards and shows whole cards when it
// is scrolled far down, in every look.
TEST_F(InvoicesListScreenTest, ALongListScrolledFarDown) {
    openShop();
    ayesha = addCustomer("Ayesha");
    auto d = db();
    await(d->run([&](Connection& c) {
        c.transaction([&](Connection& t) {
            for (int i = 0; i < 3000; ++i)
                t.insert(d->invoices(),
                         InvoicesCompanion::insert({.id = QStringLiteral("bulk-%1").arg(i), .companyId = companyId,
                                                    .invoiceNumber = QStringLiteral("INV-2026-%1").arg(i, 4, 10, QLatin1Char('0')),
                                                    .customerId = ayesha, .invoiceDate = "2026-06-10", .dueDate = "2026-07-15",
                                                    .status = i % 3 ? "paid" : "sent", .subtotal = 100.0 + i, .total = 100.0 + i,
                                                    .amountPaid = i % 3 ? 100.0 + i : 0.0, .currency = "USD",
                                                    .createdBy = userId, .createdAt = "2026-06-10T09:00:00.000"}));
        });
    }));
    shootLooks("invoices_list_long_scrolled", [&]() -> QWidget* {
        InvoicesListScreen* list = openList();
        CardList* all = list->list(0);
        EXPECT_EQ(all->keys().size(), 3000);
        EXPECT_LT(all->rows().size(), 200) << "cards are built as they come into view";
        // Once the list is laid out, so that it has somewhere to scroll to.
        EXPECT_TRUE(waitUntil([&] { return all->verticalScrollBar()->maximum() > 100000; }));
        all->verticalScrollBar()->setValue(all->verticalScrollBar()->maximum() * 2 / 3);
        settle(20);
        return list;
    });
}

}  // namespace
}  // namespace kesto
