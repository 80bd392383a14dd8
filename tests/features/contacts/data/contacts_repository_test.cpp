/*
 * Runs the contacts repository and its cells against an AppDatabase that is created for each test.
 * Beyond the returned objects, the tests read the stored columns themselves, because NULL and an
 * empty text are different results here. Calls return futures that await() finishes, while the
 * watched lists arrive later through the event loop and need waitUntil().
 */
#include "features/contacts/data/contacts_providers.h"
#include "features/contacts/data/contacts_repository.h"
#include "core/utils/app_exception.h"
#include "kesto_test.h"
#include "wait.h"

using namespace kesto;
using namespace kesto::testing;

namespace {

// The repository works on a reference to the database, so db has to be created first and destroyed
// last.
class ContactsRepositoryTest : public KestoTest {
protected:
    void SetUp() override {
        KestoTest::SetUp();
        db = std::make_unique<AppDatabase>();
        repo = std::make_unique<ContactsRepository>(*db);
    }
    void TearDown() override {
        repo.reset();
        // The close is awaited while the object still exists; only then may db be reset, and the
        // base class cleans up after that.
        await(db->close());
        db.reset();
        KestoTest::TearDown();
    }
    // Which of the customer's texts are NULL, "" or a value, read straight from the file.
    QStringList storedForm(const QString& table, const QString& id, const QStringList& columns) {
        // Captures by value, as the work is handed to the database to run. Table and column names
        // are joined into the SQL as text, so pass fixed names; the id is bound.
        return await(db->run([=](Connection& c) {
            QStringList out;
            for (const QString& col : columns) {
                const auto rows = c.select("SELECT " + col + " FROM " + table + " WHERE id = ?", {SqlValue::text(id)});
                // The row must exist: first() on an empty result is not allowed.
                const auto& v = rows.first().at(0);
                // The quotes keep an empty text, '', apart from the word NULL.
                out << (isNull(v) ? QStringLiteral("NULL") : "'" + std::get<QString>(v) + "'");
            }
            return out;
        }));
    }
    // Serves customers and suppliers alike, as both rows have name().
    template <typename Row>
    QStringList names(const QList<Row>& rows) {
        QStringList out;
        for (const auto& r : rows) out << r.name();
        return out;
    }
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<ContactsRepository> repo;
};

TEST_F(ContactsRepositoryTest, ListsAreTheCompanysOwnInByteOrderAndFollowWrites) {
    QList<Customer> customers;
    int emissions = 0;
    QObject receiver;
    // The subscription object is kept in a variable for the whole test, as is the receiver,
    // because later writes must still reach the callback.
    auto sub = repo->watchCustomers("c1", &receiver, [&](const QList<Customer>& rows) {
        customers = rows;
        ++emissions;
    });
    // The first list comes without any write, so a screen can tell "none" from "still loading".
    ASSERT_TRUE(waitUntil([&] { return emissions == 1; }));
    EXPECT_TRUE(customers.isEmpty()) << "no customers is an empty list, not an error";

    for (const char* name : {"bob", "Alice", "Zed"}) await(repo->createCustomer("c1", name));
    await(repo->createCustomer("c2", "Other company"));
    // Four customers were written by now; the one of c2 must not be among the three.
    ASSERT_TRUE(waitUntil([&] { return customers.size() == 3; }));
    // Capital letters have lower byte values than small ones: Z is 0x5A and b is 0x62, so Zed
    // comes before bob.
    EXPECT_EQ(names(customers), (QStringList{"Alice", "Zed", "bob"}));

    QList<Supplier> suppliers;
    auto subS = repo->watchSuppliers("c1", &receiver, [&](const QList<Supplier>& rows) { suppliers = rows; });
    await(repo->createSupplier("c1", "beta"));
    await(repo->createSupplier("c1", "Acme"));
    await(repo->createSupplier("c2", "Elsewhere"));
    ASSERT_TRUE(waitUntil([&] { return suppliers.size() == 2; }));
    EXPECT_EQ(names(suppliers), (QStringList{"Acme", "beta"}));

    // The first supplier is Acme; the delete alone has to bring a new, shorter list.
    await(repo->deleteSupplier(suppliers.first().id()));
    ASSERT_TRUE(waitUntil([&] { return suppliers.size() == 1; }));
    EXPECT_EQ(names(suppliers), QStringList{"beta"});
}

TEST_F(ContactsRepositoryTest, AbsentTextsAreNullAndBlankTextsStayEmpty) {
    const QStringList customerTexts{"email", "phone", "address", "billing_address", "delivery_address"};
    const Customer bare = await(repo->createCustomer("c1", "Only Name"));
    EXPECT_EQ(storedForm("customers", bare.id(), customerTexts), (QStringList{"NULL", "NULL", "NULL", "NULL", "NULL"}));
    EXPECT_EQ(bare.creditLimit(), 0.0);
    EXPECT_TRUE(bare.isActive());
    // An exact time can match only while the clock stands still.
    EXPECT_EQ(bare.createdAt(), "2026-06-15T10:00:00.000");
    // The id has to parse as a random (version 4) UUID.
    EXPECT_EQ(QUuid::fromString(bare.id()).version(), QUuid::Random);

    // What the create form passes for a customer with only a name typed.
    const Customer blank = await(repo->createCustomer("c1", "   ", {.email = "", .phone = "", .billingAddress = "", .deliveryAddress = ""}));
    EXPECT_EQ(blank.name(), "   ") << "stored as typed";
    // address was not passed and stays NULL, while the four texts passed as "" are stored as such.
    EXPECT_EQ(storedForm("customers", blank.id(), customerTexts), (QStringList{"''", "''", "NULL", "''", "''"}));

    await(repo->createSupplier("c1", "Supplier", QString(""), QString("+923001234567")));
    // Read back from the table, because the values checked next are those stored, including the 30
    // days of payment terms that the call did not give.
    const auto suppliers = await(db->get(Select(db->suppliers())));
    ASSERT_EQ(suppliers.size(), 1);
    const Supplier& s = suppliers.first();
    EXPECT_EQ(storedForm("suppliers", s.id(), {"email", "phone", "address"}), (QStringList{"''", "'+923001234567'", "NULL"}));
    EXPECT_EQ(s.paymentTerms(), 30);
    EXPECT_TRUE(s.isActive());
}

TEST_F(ContactsRepositoryTest, ByIdReadsFailForUnknownAndDeletedRows) {
    EXPECT_THROW(await(repo->getSupplierById("missing")), AppException);
    const Customer c = await(repo->createCustomer("c1", "Gone soon"));
    EXPECT_EQ(await(repo->getCustomerById(c.id())).name(), "Gone soon");
    await(repo->deleteCustomer(c.id()));
    // The same id was readable just before, so the failure comes from the delete.
    EXPECT_THROW(await(repo->getCustomerById(c.id())), AppException);
    EXPECT_NO_THROW(await(repo->deleteCustomer(c.id()))) << "deleting a missing id is a no-op";
}

TEST_F(ContactsRepositoryTest, OneWalkInCustomerPerCompanyEver) {
    // Overlapping first calls, queued before either finished.
    auto first = repo->getOrCreateWalkInCustomer("c1");
    // If both calls looked for the customer before either had inserted it, there would be two
    // rows. Equal ids and the count of one below rule that out.
    auto second = repo->getOrCreateWalkInCustomer("c1");
    const Customer a = await(first);
    const Customer b = await(second);
    const Customer c = await(repo->getOrCreateWalkInCustomer("c1"));
    EXPECT_EQ(a.id(), b.id());
    EXPECT_EQ(a.id(), c.id());
    EXPECT_EQ(a.name(), "Walk-in Customer");
    EXPECT_EQ(storedForm("customers", a.id(), {"email", "phone", "billing_address", "delivery_address"}),
              (QStringList{"NULL", "NULL", "NULL", "NULL"}));
    auto& t = db->customers();
    EXPECT_EQ(await(db->run([&](Connection& conn) { return Select(t).where(t.companyId().equals("c1")).count(conn); })), 1);

    // A customer the user named exactly so is taken; a different letter case is not.
    const Customer typed = await(repo->createCustomer("c2", "Walk-in Customer", {.phone = "123"}));
    // The lookup goes by the exact name within the company, so this row is reused although it has
    // a phone.
    EXPECT_EQ(await(repo->getOrCreateWalkInCustomer("c2")).id(), typed.id());
    const Customer lower = await(repo->createCustomer("c3", "walk-in customer"));
    EXPECT_NE(await(repo->getOrCreateWalkInCustomer("c3")).id(), lower.id());
    // One row for c1, the typed one for c2, and for c3 both the small-letter customer and the new
    // walk-in one.
    EXPECT_EQ(await(db->run([&](Connection& conn) { return Select(t).count(conn); })), 4);
}

TEST_F(ContactsRepositoryTest, CellsListAndReadByKind) {
    CellContainer cells({databaseProvider.overrideWith([this](CellRef) {
        // The fixture owns the database, so the shared pointer gets a deleter that does nothing;
        // the default one would delete db a second time.
        return std::shared_ptr<AppDatabase>(db.get(), [](AppDatabase*) {});
    })});
    await(repo->createCustomer("c1", "Cara"));
    await(repo->createSupplier("c1", "Sam"));
    const auto suppliers = await(db->get(Select(db->suppliers())));

    // Reading the cell starts the load; the value arrives on a later turn of the event loop.
    ASSERT_TRUE(waitUntil([&] { return cells.read(customersStreamProvider("c1")).hasValue(); }));
    EXPECT_EQ(names(cells.read(customersStreamProvider("c1")).value()), QStringList{"Cara"});

    const auto& supplier = contactProvider({suppliers.first().id(), "supplier"});
    ASSERT_TRUE(waitUntil([&] { return !cells.read(supplier).isLoading(); }));
    EXPECT_EQ(cells.read(supplier).value().name, "Sam");
    // A supplier's id looked up as a customer finds no row, even though the id itself exists.
    const auto& asCustomer = contactProvider({suppliers.first().id(), "customer"});
    ASSERT_TRUE(waitUntil([&] { return !cells.read(asCustomer).isLoading(); }));
    EXPECT_TRUE(cells.read(asCustomer).hasError()) << "the kind picks the table";
}

}  // namespace
