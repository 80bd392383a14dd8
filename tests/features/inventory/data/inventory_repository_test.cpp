/*
 * Tests the inventory repository against a fresh database for each test, together with the rules
 * that turn edit-field text into values, filter items into tabs and round numbers for display.
 * Most tests create an item, change its stock or price through the repository, then read back both
 * the product row and its movement log, because the two have to agree. The edit tests chain the
 * rules with the repository, going from stored row to field text to parsed values to write. The
 * last test watches the same writes through provider cells. Dates and times come from a fake
 * clock.
 */
#include "features/inventory/data/inventory_providers.h"
#include "features/inventory/data/inventory_repository.h"
#include "features/inventory/data/inventory_rules.h"
#include "core/utils/app_exception.h"
#include "kesto_test.h"
#include "wait.h"

using namespace kesto;
using namespace kesto::testing;

namespace {

class InventoryRepositoryTest : public KestoTest {
protected:
    void SetUp() override {
        KestoTest::SetUp();
        db = std::make_unique<AppDatabase>();
        repo = std::make_unique<InventoryRepository>(*db);
    }
    // The repository holds a reference to the database, so it goes first. The database is then
    // closed, and the close awaited, before it is destroyed.
    void TearDown() override {
        repo.reset();
        await(db->close());
        db.reset();
        KestoTest::TearDown();
    }
    // Creates an item and returns it as stored.
    Product make(const QString& name, const QString& type = "product", double price = 10, double quantity = 0,
                 bool tracked = true, const QString& code = "C-1", const QString& company = "c1") {
        // The cost is fixed at 4.0, which later tests expect on the product and on its movements.
        // The item is found again by name and company, so a name may be used only once per company
        // within a test; codes may repeat, and by default they do.
        await(repo->create(code, company, name, type, price, 4.0, quantity, tracked));
        const auto& t = db->products();
        return await(db->get(Select(t).where(t.name().equals(name) && t.companyId().equals(company)))).first();
    }
    // Takes one snapshot from a live query. The got flag tells an empty log from a query that has
    // not answered yet. The subscription and its receiver are local, so watching stops on return
    // and the callback cannot write to variables that are gone. On a timeout the test fails and
    // the list is empty.
    QList<StockMovement> movements(const QString& productId) {
        QList<StockMovement> rows;
        bool got = false;
        QObject receiver;
        auto sub = repo->watchMovements(productId, &receiver, [&](const QList<StockMovement>& r) {
            rows = r;
            got = true;
        });
        EXPECT_TRUE(waitUntil([&] { return got; }));
        return rows;
    }
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<InventoryRepository> repo;
};

TEST_F(InventoryRepositoryTest, CreateSetsOpeningStockOnlyForTrackedItemsAndLogsNothing) {
    struct Case {
        const char* type;
        bool tracked;
        double opening;
        double stored;
    };
    // The tracked flag decides, not the type: an untracked product opened with 7 stores 0, while a
    // tracked other_income item keeps its 2.5.
    const Case cases[] = {{"service", false, 1, 0.0}, {"product", true, 1, 1.0}, {"product", false, 7, 0.0}, {"other_income", true, 2.5, 2.5}};
    int n = 0;
    for (const auto& c : cases) {
        const Product p = make(QString("Item %1").arg(n++), c.type, 99.5, c.opening, c.tracked, "  code ");
        EXPECT_EQ(p.quantityOnHand(), c.stored) << c.type << " tracked " << c.tracked;
        EXPECT_EQ(p.type(), c.type);
        EXPECT_EQ(p.isInventory(), c.tracked);
        EXPECT_EQ(p.code(), "  code ") << "stored as typed";
        EXPECT_EQ(p.salePrice(), 99.5);
        EXPECT_EQ(p.costPrice(), 4.0);
        EXPECT_EQ(p.unit(), "unit");
        EXPECT_FALSE(p.description());
        EXPECT_EQ(p.costingMethod(), "average");
    }
    // Opening stock is set on the product row alone, so the log is empty even after two items
    // started with stock. The log therefore does not add up to the quantity on hand by itself.
    EXPECT_TRUE(await(db->get(Select(db->stockMovements()))).isEmpty());
}

TEST_F(InventoryRepositoryTest, ManualAdjustmentLogsTheDifference) {
    struct Case {
        double from, to;
        const char* type;  // nullptr: no movement
        double quantity;
    };
    // The logged quantity is the size of the change, and the type carries its direction: 10 to 7
    // is "out" 3, and -2 to 1 is "in" 3. Setting the same quantity logs nothing, although the
    // price is still written.
    const Case cases[] = {{10, 7, "out", 3}, {7, 7, nullptr, 0}, {0, 12.5, "in", 12.5}, {3, 0, "out", 3}, {-2, 1, "in", 3}};
    int n = 0;
    for (const auto& c : cases) {
        const Product p = make(QString("Adjusted %1").arg(n++), "product", 10, c.from);
        // The quantity passed is the new total on hand, not a change to add.
        await(repo->updateProduct(p.id(), c.to, 12.0));
        const Product after = await(repo->getById(p.id()));
        EXPECT_EQ(after.quantityOnHand(), c.to);
        EXPECT_EQ(after.salePrice(), 12.0);
        EXPECT_EQ(after.costPrice(), 4.0) << "no other column is written";
        const auto logged = movements(p.id());
        if (!c.type) {
            EXPECT_TRUE(logged.isEmpty()) << c.from << " -> " << c.to;
            continue;
        }
        ASSERT_EQ(logged.size(), 1) << c.from << " -> " << c.to;
        const StockMovement& m = logged.first();
        EXPECT_EQ(m.type(), c.type);
        EXPECT_EQ(m.quantity(), c.quantity);
        EXPECT_EQ(m.unitCost(), 4.0);
        EXPECT_EQ(m.notes(), "Manual adjustment");
        // Both stamps rely on the fake clock standing at 10:00 on 15 June 2026; the movement date
        // keeps only the day.
        EXPECT_EQ(m.movementDate(), "2026-06-15");
        EXPECT_EQ(m.createdAt(), "2026-06-15T10:00:00.000");
        // A manual adjustment has no source document, so both reference fields stay unset.
        EXPECT_FALSE(m.referenceType() || m.referenceId());
    }
}

TEST_F(InventoryRepositoryTest, UnknownProductFailsAndWritesNothing) {
    EXPECT_THROW(await(repo->getById("nope")), AppException);
    // The failure has to come before a movement is logged, or the log would hold a row for a
    // product that does not exist.
    EXPECT_THROW(await(repo->updateProduct("nope", 5, 1)), AppException);
    EXPECT_TRUE(await(db->get(Select(db->stockMovements()))).isEmpty());
}

// Stock goes 0 to 5 on 14 June, then 5 to 2 and 2 to 6 on 15 June. The last two share a date, so
// only their creation times, 8:00 and 9:00, can order them.
TEST_F(InventoryRepositoryTest, MovementsNewestDateThenNewestCreatedFirst) {
    const Product p = make("Tea", "product", 10, 0);
    fakes.clock->current = QDateTime(QDate(2026, 6, 14), QTime(9, 0));
    await(repo->updateProduct(p.id(), 5, 10));  // earlier date
    fakes.clock->current = QDateTime(QDate(2026, 6, 15), QTime(8, 0));
    await(repo->updateProduct(p.id(), 2, 10));
    fakes.clock->current = QDateTime(QDate(2026, 6, 15), QTime(9, 0));
    await(repo->updateProduct(p.id(), 6, 10));
    QStringList order;
    for (const auto& m : movements(p.id())) order << m.type() + " " + QString::number(m.quantity());
    EXPECT_EQ(order, (QStringList{"in 4", "out 3", "in 5"}));
}

TEST_F(InventoryRepositoryTest, PriceOnlyEditKeepsFractionalStock) {
    const Product p = make("Rice", "product", 10, 2.5);
    // The field shows whole units, so 2.5 appears as "3". Handing that same text back must count
    // as untouched; taken literally it would raise the stock to 3 and log half a unit that nobody
    // received.
    EXPECT_EQ(quantityFieldText(p), "3");
    EXPECT_EQ(priceFieldText(p), "10.00");
    const ItemEditValues values = itemEditValues(p, "12", quantityFieldText(p));
    await(repo->updateProduct(p.id(), values.quantityOnHand, values.salePrice));
    const Product after = await(repo->getById(p.id()));
    EXPECT_EQ(after.quantityOnHand(), 2.5);
    EXPECT_EQ(after.salePrice(), 12.0);
    EXPECT_TRUE(movements(p.id()).isEmpty()) << "no movement invented by display rounding";
}

TEST_F(InventoryRepositoryTest, PriceOnlyEditAfterASaleKeepsTheSoldStock) {
    // The detail filled its fields from this row; then a sale of 5 was posted elsewhere.
    const Product shown = make("Soap", "product", 10, 20);
    // Recording a movement also changes the product's stock, here from 20 to 15. It works on the
    // caller's connection, so it is part of the same transaction.
    await(db->transaction([&](Connection& c) {
        repo->recordMovement(c, StockMove{.productId = shown.id(), .type = "out", .quantity = 5, .movementDate = "2026-06-15",
                                          .referenceType = QStringLiteral("invoice"), .referenceId = QStringLiteral("i1"),
                                          .createdAt = "2026-06-15T10:00:00.000"});
    }));
    // The cases run in order on one product and build on each other. The second still expects a
    // price of 12 because "10.00" matches the row as it was shown, so the 12 written by the first
    // case is left alone. The movement count includes the sale.
    struct Case {
        const char* price;
        const char* quantity;
        double salePrice, quantityOnHand;
        int movements;
    } cases[] = {
        {"12", "20", 12, 15, 1},     // price only: the sale's stock stays, no adjustment logged
        {"10.00", "20", 12, 15, 1},  // nothing edited against what was shown: nothing written
        {"12", "18", 12, 18, 2},     // a typed stock is the user's: written, logged against the real stock
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price + std::string(" / ") + c.quantity);
        // Edits are judged against the row the fields were filled from, not the current one. The
        // two ToWrite values then pass on only what the user changed, so a stale 20 does not
        // overwrite the 15.
        const ItemEditValues v = itemEditValues(shown, c.price, c.quantity);
        await(repo->updateProduct(shown.id(), v.quantityToWrite(), v.priceToWrite()));
        const Product after = await(repo->getById(shown.id()));
        EXPECT_EQ(after.quantityOnHand(), c.quantityOnHand);
        EXPECT_EQ(after.salePrice(), c.salePrice);
        EXPECT_EQ(movements(shown.id()).size(), c.movements);
    }
    // The sale and the adjustment carry the same date and creation time, so their order in the
    // list says nothing; the adjustment is picked out by its note.
    const auto logged = movements(shown.id());
    ASSERT_EQ(logged.size(), 2);
    // 15 -> 18: three in, not the two that the stale 20 would give.
    for (const StockMovement& m : logged)
        if (m.notes() == std::optional<QString>("Manual adjustment")) {
            EXPECT_EQ(m.quantity(), 3);
        }
}

TEST_F(InventoryRepositoryTest, EditValuesKeepUntouchedFieldsAndRefuseWhatIsNoNumber) {
    // The fields for this item read "99.50" and "3", the texts that count as untouched in the
    // cases below.
    const Product p = make("Flour", "product", 99.5, 2.5);
    struct Case {
        const char* price;
        const char* quantity;
        double salePrice, quantityOnHand;
        const char* priceError;
        const char* quantityError;
    };
    // Each field is judged on its text. Text equal to what was shown keeps the exact stored value,
    // so "3" stays 2.5, but "3.0" is an edit and gives 3. Spaces around a number are accepted and
    // an empty quantity means 0. Grouped digits, decimal commas and values that are not finite are
    // refused, and a bad price does not stop a good quantity from being read.
    const Case cases[] = {
        {"99.50", "3", 99.5, 2.5, "", ""},   // both as filled
        {"99.50", "4", 99.5, 4, "", ""},
        {"99.50", "", 99.5, 0, "", ""},      // cleared: no stock
        {"99.50", "3.0", 99.5, 3, "", ""},   // retyped differently is an edit
        {"99.50", " 7 ", 99.5, 7, "", ""},
        // Refused on their field; the stored value stays.
        {"nan", "3", 99.5, 2.5, "field_not_a_number", ""},
        {"inf", "1e400", 99.5, 2.5, "field_not_a_number", "field_not_a_number"},
        {"abc", " 7 ", 99.5, 7, "field_not_a_number", ""},
        {"1,000", "3", 99.5, 2.5, "field_not_a_number", ""},
        {"12,50", "12,5", 99.5, 2.5, "field_not_a_number", "field_not_a_number"},
        {"ten", "1O", 99.5, 2.5, "field_not_a_number", "field_not_a_number"},
        {"-10", "-1", 99.5, 2.5, "field_not_negative", "field_not_negative"},
        {"1e12", "3", 99.5, 2.5, "field_beyond_books", ""},
        {"99.50", "1e11", 99.5, 2.5, "", "field_beyond_books"},  // 1e11 at 99.50 is beyond the books
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.price) + " / " + c.quantity);
        const ItemEditValues v = itemEditValues(p, c.price, c.quantity);
        EXPECT_EQ(v.priceError, QString::fromLatin1(c.priceError));
        EXPECT_EQ(v.quantityError, QString::fromLatin1(c.quantityError));
        // An empty error text means the field was accepted; one refused field is enough to make
        // the whole edit not ok.
        EXPECT_EQ(v.ok(), !*c.priceError && !*c.quantityError);
        // Checked for refused input too: the field then holds the stored value, not a zero or a
        // partly parsed number.
        EXPECT_EQ(v.salePrice, c.salePrice);
        EXPECT_EQ(v.quantityOnHand, c.quantityOnHand);
    }
}

TEST_F(InventoryRepositoryTest, SearchAppliesToEveryTabInNameOrder) {
    make("Apple Juice", "product", 1, 1, true, "AJ-1");
    make("Delivery", "service", 1, 0, false, "SRV-APPLE");
    make("banana", "product", 1, 1, true, "BN");
    make("Donation", "other_income", 1, 0, false, "DN");
    // Its type belongs to no tab, so it must not turn up in any of them, even though its code
    // matches the search for "apple".
    make("Odd", "rental", 1, 0, false, "APPLE-R");
    make("Apple Pie", "product", 1, 1, true, "AP", "c2");
    QList<Product> all;
    QObject receiver;
    auto sub = repo->watchAll("c1", &receiver, [&](const QList<Product>& rows) { all = rows; });
    // Six items were created, but one belongs to company c2, so five rows mean that the company
    // filter works and the list is complete.
    ASSERT_TRUE(waitUntil([&] { return all.size() == 5; }));

    // Filters the rows already loaded, without another query, so every case runs on the same list.
    auto tab = [&](const QString& type, const QString& search) {
        QStringList names;
        for (const auto& p : itemsOfType(all, type, search)) names << p.name();
        return names;
    };
    struct Case {
        const char* search;
        QStringList products, services, other;
    };
    // The search looks in both name and code and ignores case: "apple" finds Delivery through its
    // code SRV-APPLE. The text is used as typed, so a leading space matches nothing here.
    const Case cases[] = {
        {"", {"Apple Juice", "banana"}, {"Delivery"}, {"Donation"}},
        {"apple", {"Apple Juice"}, {"Delivery"}, {}},
        {"APPLE", {"Apple Juice"}, {"Delivery"}, {}},
        {"aj-", {"Apple Juice"}, {}, {}},
        {"n", {"banana"}, {}, {"Donation"}},
        {" apple", {}, {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tab(productType, c.search), c.products) << c.search;
        EXPECT_EQ(tab(serviceType, c.search), c.services) << c.search;
        EXPECT_EQ(tab(otherIncomeType, c.search), c.other) << c.search;
    }
}

TEST(InventoryRules, WholeNumbers) {
    // Halves round away from zero, so 2.5 gives "3" and -2.5 gives "-3". A small negative such as
    // -0.4 must read "0", without a minus sign, and thousands get no separator.
    const std::pair<double, const char*> cases[] = {{2.5, "3"}, {99.5, "100"}, {0, "0"}, {-0.4, "0"}, {-2.5, "-3"}, {1250, "1250"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(wholeNumberText(value), text) << value;
}

TEST_F(InventoryRepositoryTest, ItemCellFollowsEveryWriteToTheProduct) {
    // The cells use the fixture's own database. The fixture keeps ownership, so the shared pointer
    // has a deleter that does nothing; a normal one would destroy the database a second time. The
    // container is local and is gone before TearDown closes the database.
    CellContainer cells({databaseProvider.overrideWith([this](CellRef) {
        return std::shared_ptr<AppDatabase>(db.get(), [](AppDatabase*) {});
    })});
    const Product p = make("Salt", "product", 10, 1);
    const auto& item = inventoryItemProvider(p.id());
    ASSERT_TRUE(waitUntil([&] { return !cells.read(item).isLoading(); }));
    EXPECT_EQ(cells.read(item).value().quantityOnHand(), 1);
    await(repo->updateProduct(p.id(), 9, 11));
    // The cell may have no value for a moment while it updates, so hasValue is checked before the
    // value is read.
    ASSERT_TRUE(waitUntil([&] { return cells.read(item).hasValue() && cells.read(item).value().quantityOnHand() == 9; }))
        << "follows the write without a refresh";
    EXPECT_DOUBLE_EQ(cells.read(item).value().salePrice(), 11);
    // A sale posted elsewhere moves the stock the same way.
    await(db->run([&](Connection& c) {
        // A second repository on the same database records this sale, so the cell has to follow
        // the data and not the object that wrote it. Stock goes from 9 to 5.
        InventoryRepository(*db).recordMovement(c, {.productId = p.id(), .type = QStringLiteral("out"), .quantity = 4,
                                                    .movementDate = QStringLiteral("2026-06-15"),
                                                    .createdAt = QStringLiteral("2026-06-15T10:00:00.000")});
    }));
    ASSERT_TRUE(waitUntil([&] { return cells.read(item).value().quantityOnHand() == 5; }));

    const auto& moves = stockMovementsProvider(p.id());
    ASSERT_TRUE(waitUntil([&] { return cells.read(moves).hasValue(); }));
    // The adjustment from 1 to 9 and the sale; the opening stock of 1 left no movement.
    EXPECT_EQ(cells.read(moves).value().size(), 2);
    await(repo->updateProduct(p.id(), 2, 11));
    ASSERT_TRUE(waitUntil([&] { return cells.read(moves).valueOr({}).size() == 3; })) << "movements are live";

    const auto& missing = inventoryItemProvider("nope");
    // An unknown id must end in an error, not in endless loading.
    EXPECT_TRUE(waitUntil([&] { return cells.read(missing).hasError(); }));
}

}  // namespace
