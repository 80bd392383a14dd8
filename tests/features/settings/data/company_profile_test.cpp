// The profile form writes its ten columns of the business's row and nothing else.
#include "cells_test.h"
#include "core/database/app_database.h"
#include "features/settings/data/company_profile.h"
#include "wait.h"

#include <gtest/gtest.h>

namespace kesto::testing {
namespace {

// Holds two companies that differ only in their id, so a write that reaches too far shows up in
// the second one.
class CompanyProfileTest : public CellsTest {
protected:
    void SetUp() override {
        CellsTest::SetUp();
        db = cells->read(databaseProvider);
        // The job takes its own share of the database, because it needs the table description
        // while it runs.
        await(db->run([d = db](Connection& c) {
            for (const char* id : {"c1", "c2"})
                c.insert(d->companies(),
                         CompaniesCompanion::insert({.id = id, .name = "Old", .industry = std::optional<QString>("Retail"),
                                                     .address = std::optional<QString>("Street 1"),
                                                     .taxNumber = std::optional<QString>("NTN-9"), .baseCurrency = "USD",
                                                     .invoicePrefix = "INV", .billPrefix = "BILL",
                                                     .createdAt = "2026-01-01T09:00:00"}));
        }));
    }
    void TearDown() override {
        // Gives up the fixture's share before the base class takes down the rest.
        db.reset();
        CellsTest::TearDown();
    }
    Company company(const QString& id) {
        // Reads the row afresh from the database, so the checks see what was stored. It needs an
        // id that exists, as first() must not be called on an empty list.
        return await(db->get(Select(db->companies()).where(db->companies().id().equals(id)))).first();
    }
    std::shared_ptr<AppDatabase> db;
};

TEST_F(CompanyProfileTest, SavingWritesTheTenColumnsOfThatRowOnly) {
    // The fields are filled by position, and nearly all are texts, so two swapped ones would still
    // compile. Each value is different, which lets the checks below catch a value that lands in
    // the wrong column.
    CompanyProfile p{"Green Valley", "Amina", "Grocery", "Kenya", "a@b.co", "+254700000000", "Nairobi",
                     "KES", std::optional<QString>("/tmp/logo.png"), "Thank you"};
    await(CompanyProfileRepository::saveProfile(*db, "c1", p));
    const Company c = company("c1");
    EXPECT_EQ(c.name(), "Green Valley");
    EXPECT_EQ(c.ownerName(), std::optional<QString>("Amina"));
    EXPECT_EQ(c.businessType(), std::optional<QString>("Grocery"));
    EXPECT_EQ(c.country(), "Kenya");
    EXPECT_EQ(c.email(), std::optional<QString>("a@b.co"));
    EXPECT_EQ(c.phone(), std::optional<QString>("+254700000000"));
    EXPECT_EQ(c.location(), std::optional<QString>("Nairobi"));
    EXPECT_EQ(c.baseCurrency(), "KES");
    EXPECT_EQ(c.logoPath(), std::optional<QString>("/tmp/logo.png"));
    EXPECT_EQ(c.invoiceFooterNote(), std::optional<QString>("Thank you"));
    // Untouched columns keep their values.
    EXPECT_EQ(c.industry(), std::optional<QString>("Retail"));
    EXPECT_EQ(c.address(), std::optional<QString>("Street 1"));
    EXPECT_EQ(c.taxNumber(), std::optional<QString>("NTN-9"));
    EXPECT_EQ(c.invoicePrefix(), "INV");
    EXPECT_EQ(c.billPrefix(), "BILL");
    // The other company keeps its old name, which shows that the update was limited to one id.
    EXPECT_EQ(company("c2").name(), "Old");
}

TEST_F(CompanyProfileTest, EmptyTextsAreStoredAsEmptyAndNoLogoStaysNone) {
    // An empty text is stored as an empty string and not as NULL. Only the logo path is passed as
    // absent here, and it must read back as absent.
    await(CompanyProfileRepository::saveProfile(*db, "c1", CompanyProfile{"", "", "", "Pakistan", "", "", "", "PKR", std::nullopt, ""}));
    const Company c = company("c1");
    EXPECT_EQ(c.ownerName(), std::optional<QString>(""));
    EXPECT_EQ(c.email(), std::optional<QString>(""));
    EXPECT_EQ(c.logoPath(), std::nullopt);
}

TEST_F(CompanyProfileTest, BaseCurrencyChangesOnlyThatColumnAndAMissingRowFails) {
    await(CompanyProfileRepository::saveBaseCurrency(*db, "c1", "EUR"));
    EXPECT_EQ(company("c1").baseCurrency(), "EUR");
    EXPECT_EQ(company("c1").name(), "Old");
    // An update that matches no row is not an error in SQL itself, so the repository has to report
    // it. The exception travels in the future and is thrown again by await.
    EXPECT_THROW(await(CompanyProfileRepository::saveBaseCurrency(*db, "nope", "EUR")), std::exception);
    EXPECT_THROW(await(CompanyProfileRepository::saveProfile(*db, "nope", CompanyProfile{})), std::exception);
}

}  // namespace
}  // namespace kesto::testing
