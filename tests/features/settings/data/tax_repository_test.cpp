/*
 * Runs the tax repository against a real database and checks that a watch on one company delivers
 * a new list after its rates are created or deleted. Each delivered list is appended to a record,
 * and the test waits on that record because deliveries arrive through the event loop.
 */
#include "features/settings/data/tax_repository.h"

#include "kesto_test.h"
#include "wait.h"

namespace kesto {
namespace {

using testing::await;

class TaxRepositoryTest : public testing::KestoTest {
protected:
    void SetUp() override {
        KestoTest::SetUp();
        db = std::make_unique<AppDatabase>();
        taxes = std::make_unique<TaxRepository>(*db);
    }
    void TearDown() override {
        await(db->close());
        KestoTest::TearDown();
    }
    // The repository is built on a reference to the database. Members are destroyed in reverse
    // order, so declared second it goes first.
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<TaxRepository> taxes;
};

TEST_F(TaxRepositoryTest, RatesStreamByNameAndFollowEveryWrite) {
    QList<QList<TaxRate>> seen;
    QObject receiver;
    Subscription s = taxes->watchAll(QStringLiteral("c1"), &receiver, [&](const QList<TaxRate>& rows) { seen.append(rows); });
    // The empty first list has to arrive before anything is written, or it could already hold
    // rates.
    ASSERT_TRUE(testing::waitUntil([&] { return seen.size() == 1; }));
    EXPECT_TRUE(seen.last().isEmpty());

    await(taxes->create(QStringLiteral("c1"), QStringLiteral("Sales Tax"), 17));
    await(taxes->create(QStringLiteral("c1"), QStringLiteral("Federal Excise"), 7.5));
    await(taxes->create(QStringLiteral("c2"), QStringLiteral("Another company's"), 5));
    // Waits for the content of the latest list, not for a number of deliveries. The rate of c2
    // must not appear in it.
    ASSERT_TRUE(testing::waitUntil([&] { return seen.last().size() == 2; }));

    // A copy, because later deliveries append to the record while these rates are still used after
    // the deletion.
    const QList<TaxRate> rates = seen.last();
    EXPECT_EQ(rates[0].name(), QStringLiteral("Federal Excise"));
    EXPECT_EQ(rates[1].name(), QStringLiteral("Sales Tax"));
    const TaxRate& gst = rates[1];
    EXPECT_EQ(gst.companyId(), QStringLiteral("c1"));
    EXPECT_EQ(gst.rate(), 17.0);
    EXPECT_EQ(gst.type(), QStringLiteral("percentage"));
    EXPECT_FALSE(gst.taxAccountId());
    EXPECT_TRUE(gst.isActive());
    EXPECT_EQ(QUuid::fromString(gst.id()).version(), QUuid::Random);
    // The label shows one decimal even for a whole rate, 17 as "17.0%", and the type in capitals.
    EXPECT_EQ(taxRateLabel(gst), QStringLiteral("17.0% - PERCENTAGE"));
    EXPECT_EQ(taxRateLabel(rates[0]), QStringLiteral("7.5% - PERCENTAGE"));

    await(taxes->deleteTaxRate(rates[0].id()));
    ASSERT_TRUE(testing::waitUntil([&] { return seen.last().size() == 1; }));
    EXPECT_EQ(seen.last().first().id(), gst.id());
}

}  // namespace
}  // namespace kesto
