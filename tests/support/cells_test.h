// A KestoTest with a cell container whose preferences cell points at the fake store. Tear-down
// disposes the cells and lets the database finish closing before the temporary folder goes.
#pragma once

#include "core/database/app_database.h"
#include "core/state/app_providers.h"
#include "core/state/cell.h"
#include "kesto_test.h"
#include "wait.h"

#include <memory>

namespace kesto::testing {

class CellsTest : public KestoTest {
protected:
    void SetUp() override {
        KestoTest::SetUp();  // installs the fakes the override points at
        cells = std::make_unique<CellContainer>(
            std::vector<CellOverride>{sharedPreferencesProvider.overrideWithValue(fakes.preferences.get())});
    }
    void TearDown() override {
        std::shared_ptr<AppDatabase> db = cells && cells->exists(databaseProvider) ? cells->read(databaseProvider) : nullptr;
        cells.reset();
        if (db) waitUntil([&] { return db.use_count() == 1; });
        db.reset();
        KestoTest::TearDown();
    }

    std::unique_ptr<CellContainer> cells;
};

}  // namespace kesto::testing
