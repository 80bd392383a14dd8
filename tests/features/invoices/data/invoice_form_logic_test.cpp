/*
 * Checks the invoice form's calculations and item handling without any screen: totals with tax and
 * delivery, number texts, stock shortages and scanned codes. Products are inserted into a test
 * database and read back, then put on invoice cards or in a product list handed to the functions.
 * The figures are also checked on documentAmounts(), which rounds each amount to the cent as it
 * arises.
 */
#include "features/invoices/data/invoice_form_logic.h"
#include "core/utils/document_amounts.h"

#include "posting_books.h"

#include <gtest/gtest.h>

namespace kesto {
namespace {

using testing::await;

class InvoiceFormLogicTest : public testing::PostingBooks {
protected:
    // Inserts the row directly, with a cost of 1, and returns it as read back. Only the type
    // "product" is tracked as stock; any other type is not, whatever onHand says.
    Product stocked(const QString& code, const QString& name, const QString& type, double price, double onHand) {
        const QString id = uuid();
        await(db->run([&](Connection& c) {
            c.insert(db->products(), ProductsCompanion::insert({.id = id, .companyId = shop, .code = code, .name = name,
                                                                .type = type, .salePrice = price, .costPrice = 1.0,
                                                                .quantityOnHand = onHand, .isInventory = type == "product"}));
        }));
        return product(id);
    }
};

TEST_F(InvoiceFormLogicTest, TotalsTaxItemsPlusDeliveryAndDeliveryTextFallsBackToZero) {
    const Product tea = stocked("T1", "Tea", "product", 25.0, 10);
    // Two cards of the same product, 50 each, make the subtotal of 100. Delivery is taxed too: 10%
    // of 112.50 is 11.25, which gives 123.75.
    const QList<InvoiceFormItem> items = {{"Tea", tea, 2.0, 25.0}, {"Tea", tea, 2.0, 25.0}};
    EXPECT_EQ(invoiceForm::deliveryOf("abc"), 0.0);
    EXPECT_EQ(invoiceForm::deliveryOf("12.5"), 12.5);
    EXPECT_EQ(invoiceForm::deliveryOf(""), 0.0);
    const InvoiceTotals t = invoiceForm::totals(items, invoiceForm::deliveryOf("12.5"), 10.0);
    EXPECT_DOUBLE_EQ(t.subtotal, 100.0);
    EXPECT_DOUBLE_EQ(t.tax, 11.25);
    EXPECT_DOUBLE_EQ(t.total, 123.75);
    // No rate at all means no tax, while delivery still counts towards the total.
    const InvoiceTotals none = invoiceForm::totals(items, 12.5, std::nullopt);
    EXPECT_EQ(none.tax, 0.0);
    EXPECT_DOUBLE_EQ(none.total, 112.5);
}

// The one computation of a document's figures, to the cent where each figure arises: the cases
// where adding up first and rounding on display showed a cent less than the repository stored.
TEST_F(InvoiceFormLogicTest, DocumentFiguresAreWholeCentsWhereTheyArise) {
    // In the fifth case 1.005 and 0.875 become 1.01 and 0.88 before they are added, so 1.89 and
    // not 1.88. In the last, the discount of 7.49625 becomes 7.50 and the delivery 2.51; 17% of
    // 54.98 is then 9.35, and the total 64.33.
    const struct {
        QList<DocumentLine> lines;
        double delivery;
        std::optional<double> rate;
        double gross, discount, subtotal, tax, total;
    } cases[] = {
        {{{1, 2.50}}, 0, 17, 2.50, 0, 2.50, 0.43, 2.93},
        {{{1, 4.50}}, 0, 5, 4.50, 0, 4.50, 0.23, 4.73},
        {{{1, 5.55}}, 0, 10, 5.55, 0, 5.55, 0.56, 6.11},
        {{{1, 2.05}}, 0, 10, 2.05, 0, 2.05, 0.21, 2.26},
        {{{3, 0.335}, {7, 0.125}}, 0, std::nullopt, 1.89, 0, 1.89, 0, 1.89},
        {{{2, 50, 10}}, 10, 17, 100, 10, 90, 17, 117},
        {{{3, 19.99, 12.5}}, 2.505, 17, 59.97, 7.50, 52.47, 9.35, 64.33},
    };
    for (const auto& k : cases) {
        const DocumentAmounts a = documentAmounts(k.lines, k.delivery, k.rate);
        SCOPED_TRACE(k.total);
        EXPECT_DOUBLE_EQ(a.gross, k.gross);
        EXPECT_DOUBLE_EQ(a.discount, k.discount);
        EXPECT_DOUBLE_EQ(a.subtotal, k.subtotal);
        EXPECT_DOUBLE_EQ(a.tax, k.tax);
        EXPECT_DOUBLE_EQ(a.total, k.total);
        // The parts must add up to the total. The small tolerance is for adding doubles, not for a
        // missing cent.
        EXPECT_NEAR(a.subtotal + a.delivery + a.tax, a.total, 1e-9);
    }
    EXPECT_DOUBLE_EQ(expenseAmount(10.005), 10.01);
}

TEST_F(InvoiceFormLogicTest, PlainDecimalsWriteWholeNumbersWithPointZero) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{17, "17.0"}, {12.5, "12.5"}, {0, "0.0"}, {1, "1.0"}, {0.1, "0.1"}, {-3, "-3.0"}};
    for (const auto& k : cases) EXPECT_EQ(invoiceForm::plainDecimalText(k.value), k.text) << k.value;
}

TEST_F(InvoiceFormLogicTest, StockIsSummedPerProductAgainstTheFirstCardsStockAndServicesPass) {
    const Product rice = stocked("R1", "Rice", "product", 10.0, 5);
    const Product repair = stocked("S1", "Repair", "service", 30.0, 0);
    // Rice is on two cards that would each fit the stock of 5, but together need 7. Repair asks
    // for 100 with none on hand and is passed over.
    QList<InvoiceFormItem> items = {{"Rice", rice, 3.0, 10.0}, {"Repair", repair, 100.0, 30.0}, {"Rice", rice, 4.0, 10.0}};
    const auto shortage = invoiceForm::firstShortage(items);
    ASSERT_TRUE(shortage.has_value());
    EXPECT_EQ(shortage->productName, "Rice");
    EXPECT_EQ(shortage->available, 5.0);
    EXPECT_EQ(shortage->required, 7.0);
    items[2].quantity = 2.0;
    EXPECT_FALSE(invoiceForm::firstShortage(items).has_value()) << "5 of 5 is enough; the service needs none";
}

TEST_F(InvoiceFormLogicTest, ScannedCodesMatchCodeOrNameExactlyInListOrderAndRaiseTheFirstCard) {
    // The stored code ends in a space and one scanned code begins with two, so both sides must be
    // trimmed to match.
    const Product soap = stocked("SOAP-1 ", "Soap", "product", 5.0, 10);
    const Product milk = stocked("M77", "Milk", "product", 10.0, 10);
    const Product named = stocked("X9", "m77", "product", 4.0, 10);  // after Milk in list order
    // Order matters: "m77" is Milk's code and also the next product's name, and the first in the
    // list wins.
    const QList<Product> products = {milk, named, soap};
    const struct {
        const char* code;
        const char* found;  // nullptr: no product
    } cases[] = {{"soap-1", "Soap"}, {"  SOAP-1", "Soap"}, {"MILK", "Milk"}, {"m77", "Milk"}, {"soap", "Soap"},
                 {"SOAP-", nullptr}, {"oap-1", nullptr}, {"", nullptr}};
    for (const auto& k : cases) {
        const auto p = invoiceForm::matchScannedCode(products, k.code);
        if (!k.found)
            EXPECT_FALSE(p.has_value()) << k.code;
        else
            EXPECT_EQ(p ? p->name() : QString(), k.found) << k.code;
    }

    // The second card's price is 4 while its product costs 5, so the total shows which one counts:
    // 20 + 6 + 5 for the bread is 31.
    QList<InvoiceFormItem> items = {{"Milk", milk, 2.0, 10.0}, {"Other", soap, 1.5, 4.0}};
    const Product bread = stocked("B1", "Bread", "product", 5.0, 10);
    auto feedback = invoiceForm::handleScannedCode(items, {milk, bread}, "b1");
    EXPECT_TRUE(feedback.success);
    EXPECT_EQ(feedback.message, "Added: Bread");
    EXPECT_EQ(feedback.itemCount, 4) << "2 + 1.5 + 1 truncated";
    EXPECT_DOUBLE_EQ(feedback.total, 31.0);
    // The second scan finds the bread already on a card and raises it from 1 to 2, with no fourth
    // card.
    feedback = invoiceForm::handleScannedCode(items, {milk, bread}, "B1");
    EXPECT_EQ(items.size(), 3);
    EXPECT_EQ(items[2].quantity, 2.0);
    // An unknown code leaves the cards alone, and the message repeats it as scanned.
    feedback = invoiceForm::handleScannedCode(items, {milk, bread}, "zz");
    EXPECT_FALSE(feedback.success);
    EXPECT_EQ(feedback.message, "Item not found (zz)");
    EXPECT_EQ(items.size(), 3);
}

}  // namespace
}  // namespace kesto
