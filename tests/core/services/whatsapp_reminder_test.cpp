/*
 * Checks a payment reminder from its text to the link that opens WhatsApp. Message tests seed a
 * document and compare the complete text, while the phone and link tests call the service's static
 * functions with plain strings and need no database. The last test joins the steps: send cleans
 * the number, refuses it if too short, and otherwise hands a link to the fake URL launcher, which
 * records it and answers as the case tells it to.
 */
#include "core/services/whatsapp_reminder_service.h"
#include "document_rows.h"
#include "kesto_test.h"
#include "wait.h"

#include <QUrlQuery>

using namespace kesto;
using namespace kesto::testing;

namespace {

// Only tests derived from this fixture have the database and the fake launcher; the plain TEST
// cases below work without either.
class WhatsAppReminderTest : public KestoTest {
protected:
    void SetUp() override {
        KestoTest::SetUp();
        db = std::make_unique<AppDatabase>();
    }
    // The close is awaited before the pointer is reset, so no database work is still running when
    // the base fixture goes down.
    void TearDown() override {
        await(db->close());
        db.reset();
        KestoTest::TearDown();
    }
    QString message(const DocumentRows& r) {
        return WhatsAppReminderService::buildReminderMessage(r.bank, r.company, r.customer, r.invoice);
    }
    std::unique_ptr<AppDatabase> db;
};

// Names and the phone are seeded with blanks around them, and the expected text has them trimmed.
// Because part is paid, the total and the paid amount get their own lines, and the amount due is
// 1234.50 - 1000.00 = 234.50.
TEST_F(WhatsAppReminderTest, MessageWithBankAndCompanyContacts) {
    const auto rows = seedDocument(*db, {.company = {.name = QString("  Northwind Traders "),
                                                     .phone = QString(" +92 300 1234567 "),
                                                     .email = QString("billing@northwind.test")},
                                         .customer = {.name = QString("  Acme Retail  ")},
                                         .invoice = {.status = QString("partial"), .total = 1234.5, .amountPaid = 1000.0}});
    // The whole string is compared, so the blank lines between sections and the lack of a line
    // break at the end are part of the contract.
    EXPECT_EQ(message(rows),
              "INVOICE REMINDER\n"
              "================\n"
              "Dear Acme Retail,\n"
              "\n"
              "This is a courteous reminder regarding Invoice #INV-2026-0042 from Northwind Traders.\n"
              "\n"
              "Invoice Date: 2026-06-15\n"
              "Due Date: 2026-07-15\n"
              "Invoice Total: USD 1234.50\n"
              "Amount Paid: USD 1000.00\n"
              "Total Amount Due: USD 234.50\n"
              "\n"
              "Payment Details:\n"
              "Bank: Meezan Bank\n"
              "Account: PK36MEZN0001\n"
              "\n"
              "Please let us know once the payment has been completed.\n"
              "Thank you for your business.\n"
              "\n"
              "Regards,\n"
              "Northwind Traders\n"
              "Phone: +92 300 1234567\n"
              "Email: billing@northwind.test");
}

// An absent phone and an email of blanks are treated alike: neither leaves a label behind. Without
// a bank the "Payment Details" heading goes too, and with nothing paid only the amount due is
// printed.
TEST_F(WhatsAppReminderTest, MessageWithoutBankEndsWithTheCompanyName) {
    const auto rows = seedDocument(*db, {.company = {.phone = std::optional<QString>(), .email = QString("   ")},
                                         .withBank = false});
    EXPECT_EQ(message(rows),
              "INVOICE REMINDER\n"
              "================\n"
              "Dear Acme Retail,\n"
              "\n"
              "This is a courteous reminder regarding Invoice #INV-2026-0042 from Northwind Traders.\n"
              "\n"
              "Invoice Date: 2026-06-15\n"
              "Due Date: 2026-07-15\n"
              "Total Amount Due: USD 90.00\n"
              "\n"
              "Please let us know once the payment has been completed.\n"
              "Thank you for your business.\n"
              "\n"
              "Regards,\n"
              "Northwind Traders");
}

// Separators and letters are dropped first, then one leading "+" or "00". So "  (0092)
// 300-123-4567 " becomes "00923001234567" and then "923001234567". A single leading zero stays, as
// no country code is guessed, and "000123" loses just two of its three zeros.
TEST(WhatsAppPhone, CleaningTable) {
    const std::pair<const char*, const char*> cases[] = {
        {"+92 300 1234567", "923001234567"},
        {"0092 300 1234567", "923001234567"},
        {"  (0092) 300-123-4567 ", "923001234567"},
        {"+1 (555) 123-4567", "15551234567"},
        {"03001234567", "03001234567"},
        {"++15551234567", "+15551234567"},  // only one prefix goes
        {"000123", "0123"},
        {"92+300", "92+300"},  // an inner plus stays
        {"abc", ""},
        {"", ""},
        {"+", ""},
        {"٠٣٠٠", ""},  // only ASCII digits count
    };
    // Both sides are decoded from UTF-8 because one row holds digits outside ASCII, which take
    // several bytes each.
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(WhatsAppReminderService::cleanPhoneNumber(QString::fromUtf8(typed)), QString::fromUtf8(expected)) << typed;
}

TEST(WhatsAppLink, BytesAreFullyPercentEncoded) {
    const QUrl link = WhatsAppReminderService::sendLink("923001234567", "Hi Tom & Jerry + Co\n1+1=2 ü é?#(ok)*!~'._-");
    // Comparing encoded bytes shows what really leaves the program: a blank is %20 and not "+",
    // the line break is %0A, and ü becomes its two UTF-8 bytes, %C3%BC. An unescaped "&" or "#"
    // would cut the text short.
    EXPECT_EQ(link.toEncoded(),
              QByteArray("https://api.whatsapp.com/send?phone=923001234567&text=Hi%20Tom%20%26%20Jerry%20%2B%20Co%0A"
                         "1%2B1%3D2%20%C3%BC%20%C3%A9%3F%23(ok)*!~'._-"));
    const QUrlQuery query(link);
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 2) << "a '&' in the text adds no key";
    // Decoding has to give back the original message, so the escaping is neither missing nor
    // applied twice.
    EXPECT_EQ(query.queryItemValue("text", QUrl::FullyDecoded), "Hi Tom & Jerry + Co\n1+1=2 ü é?#(ok)*!~'._-");

    // An inner "+" of a typed number is sent as a plus, not read as a blank.
    EXPECT_EQ(WhatsAppReminderService::sendLink("92+300", "x").toEncoded(),
              QByteArray("https://api.whatsapp.com/send?phone=92%2B300&text=x"));
}

TEST_F(WhatsAppReminderTest, SendRefusesShortNumbersAndReportsTheOpener) {
    struct Case {
        const char* phone;
        bool openerSucceeds;
        WhatsAppReminderService::SendOutcome outcome;
    };
    using O = WhatsAppReminderService::SendOutcome;
    // The limit counts digits after cleaning: "+12345" leaves five and is refused, while
    // "00123456" leaves "123456", six, and is opened.
    const Case cases[] = {
        {"", true, O::invalidPhone},
        {"+12345", true, O::invalidPhone},   // five digits
        {"+123456", true, O::opened},        // six
        {"00123456", true, O::opened},
        {"+92 300 1234567", false, O::couldNotOpen},
    };
    for (const Case& c : cases) {
        // The launcher keeps what earlier cases opened, so it is emptied for the count below to be
        // about this case alone.
        fakes.urlLauncher->opened.clear();
        fakes.urlLauncher->openAnswer = c.openerSucceeds;
        const auto result = WhatsAppReminderService::send(QString::fromUtf8(c.phone), "Hello");
        EXPECT_EQ(result.outcome, c.outcome) << c.phone;
        // A refused number does not reach the launcher at all, whereas a launcher that fails has
        // still been asked once.
        EXPECT_EQ(fakes.urlLauncher->opened.size(), c.outcome == O::invalidPhone ? 0 : 1) << c.phone;
    }
    // The double-zero and the plus forms give the same link.
    fakes.urlLauncher->opened.clear();
    // The last case of the table left the launcher answering false, so the answer is set again
    // before the two forms are compared.
    fakes.urlLauncher->openAnswer = true;
    WhatsAppReminderService::send("0044 20 7946 0000", "Hello");
    WhatsAppReminderService::send("+44 20 7946 0000", "Hello");
    ASSERT_EQ(fakes.urlLauncher->opened.size(), 2);
    EXPECT_EQ(fakes.urlLauncher->opened[0], fakes.urlLauncher->opened[1]);
    EXPECT_EQ(fakes.urlLauncher->opened[0].toEncoded(), QByteArray("https://api.whatsapp.com/send?phone=442079460000&text=Hello"));
}

}  // namespace
