// The next settled value of a cell as a future: at once, later, as a failure, and when the
// container goes before the value settles.
#include "core/state/cell_future.h"

#include "core/utils/app_exception.h"
#include "wait.h"

#include <QPromise>
#include <gtest/gtest.h>

namespace kesto {
namespace {

std::vector<std::shared_ptr<QPromise<int>>> pending;
inline const FutureCell<int> slowProvider{"slowProvider", [](CellRef) {
                                              auto p = std::make_shared<QPromise<int>>();
                                              p->start();
                                              pending.push_back(p);
                                              return p->future();
                                          }};

QString failureOf(QFuture<int> future) {
    try {
        future.waitForFinished();
        future.result();
    } catch (...) {
        return failureText(std::current_exception());
    }
    return {};
}

TEST(CellFutureTest, SettlesWithTheFirstValueOrFailureOfTheCell) {
    struct Case {
        const char* name;
        std::function<void(QPromise<int>&)> answer;
        std::optional<int> value;
        QString failure;
    } cases[] = {
        {"value", [](QPromise<int>& p) { p.addResult(7); }, 7, {}},
        {"failure", [](QPromise<int>& p) { p.setException(std::make_exception_ptr(AppException("disk full"))); }, std::nullopt,
         "Exception: disk full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pending.clear();
        CellContainer cells;
        QFuture<int> future = cellFuture(cells, slowProvider);
        EXPECT_FALSE(future.isFinished());
        ASSERT_EQ(pending.size(), 1u);
        c.answer(*pending[0]);
        pending[0]->finish();
        ASSERT_TRUE(testing::waitUntil([&] { return future.isFinished(); }));
        if (c.value) {
            EXPECT_FALSE(future.isCanceled());
            EXPECT_EQ(future.result(), *c.value);
        }
        EXPECT_EQ(failureOf(future), c.failure);
        // Once settled, the cell's value is handed over at once.
        if (c.value) {
            QFuture<int> again = cellFuture(cells, slowProvider);
            EXPECT_TRUE(again.isFinished());
            EXPECT_EQ(again.result(), *c.value);
        }
    }
}

TEST(CellFutureTest, AContainerGoneBeforeTheValueEndsTheFutureWithAFailure) {
    pending.clear();
    QFuture<int> value;
    {
        CellContainer cells;
        value = cellFuture(cells, slowProvider);
        EXPECT_FALSE(value.isFinished());
    }
    ASSERT_TRUE(testing::waitUntil([&] { return value.isFinished(); }));
    // A failure the caller can show, not a future that ends with neither a value nor a reason.
    EXPECT_EQ(failureOf(value), "Exception: " + cellGoneMessage);
    // A late answer to the dropped cell changes nothing.
    pending[0]->addResult(3);
    pending[0]->finish();
    EXPECT_EQ(value.resultCount(), 0);
}

}  // namespace
}  // namespace kesto
