// A callback run on its context's thread when a future finishes: the value and the failure
// reach it there, the fulfilling thread posts nothing to the context, and a context gone
// first is told nothing while the chained future fails with a reason.
#include "core/state/when_finished.h"

#include "queued_calls.h"
#include "wait.h"

#include <QPromise>
#include <memory>
#include <string>
#include <thread>
#include <gtest/gtest.h>

namespace kesto {
namespace {

// What a finished future holds, as text; "no result" for one cancelled without a reason.
template <typename T>
std::string outcomeOf(QFuture<T> future) {
    try {
        future.waitForFinished();
    } catch (...) {
        return failureText(std::current_exception()).toStdString();
    }
    if (future.resultCount() == 0) return "no result";
    return std::to_string(future.result());
}

TEST(WhenFinishedTest, TheValueOrFailureReachesTheCallbackOnTheContextsThread) {
    enum class Form { Future, Value };
    struct Case {
        const char* name;
        Form form;
        bool fails;
        std::string seen;    // what the callback was given; empty when it was not called
        std::string result;  // the chained future
    } cases[] = {
        {"future form, value", Form::Future, false, "7", "14"},
        {"future form, failure", Form::Future, true, "Exception: disk full", "Exception: disk full"},
        {"value form, value", Form::Value, false, "7", "14"},
        {"value form, failure: skipped, passed on", Form::Value, true, "", "Exception: disk full"},
    };
    for (const Case& c : cases) {
        for (const bool elsewhere : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (elsewhere ? ", fulfilled on another thread" : ", finished already"));
            auto promise = std::make_shared<QPromise<int>>();
            promise->start();
            const auto fulfil = [promise, fails = c.fails] {
                if (fails)
                    promise->setException(std::make_exception_ptr(AppException("disk full")));
                else
                    promise->addResult(7);
                promise->finish();
            };
            if (!elsewhere) fulfil();

            QObject context;
            testing::QueuedCalls posted;
            context.installEventFilter(&posted);
            std::string seen;
            QThread* ranOn = nullptr;
            QFuture<int> result;
            if (c.form == Form::Future) {
                result = whenFinished(promise->future(), &context, [&](const QFuture<int>& done) {
                    ranOn = QThread::currentThread();
                    seen = outcomeOf(done);
                    return done.result() * 2;
                });
            } else {
                result = whenFinished(promise->future(), &context, [&](int value) {
                    ranOn = QThread::currentThread();
                    seen = std::to_string(value);
                    return value * 2;
                });
            }
            // A future finished already needs no event loop.
            if (elsewhere) {
                EXPECT_FALSE(result.isFinished());
                std::thread(fulfil).join();
                ASSERT_TRUE(testing::waitUntil([&] { return result.isFinished(); }));
            }
            ASSERT_TRUE(result.isFinished());
            EXPECT_EQ(seen, c.seen);
            if (!seen.empty()) {
                EXPECT_EQ(ranOn, QThread::currentThread());
            }
            EXPECT_EQ(outcomeOf(result), c.result);
            EXPECT_EQ(posted.count, 0) << "the fulfilling thread posted to the context";
        }
    }
}

// Widgets go whenever a page goes, with work of theirs still running on the database worker.
TEST(WhenFinishedTest, AContextGoneFirstIsToldNothingAndTheChainedFutureFailsWithAReason) {
    auto promise = std::make_shared<QPromise<int>>();
    promise->start();
    bool called = false;
    auto* context = new QObject;
    const QFuture<int> result = whenFinished(promise->future(), context, [&](int value) {
        called = true;
        return value;
    });
    delete context;
    std::thread([promise] {
        promise->addResult(1);
        promise->finish();
    }).join();
    ASSERT_TRUE(testing::waitUntil([&] { return result.isFinished(); }));
    testing::settle();
    EXPECT_FALSE(called);
    // An awaiting coroutine reads a cancelled future with no result as a value.
    EXPECT_EQ(outcomeOf(result), ("Exception: " + contextGoneMessage).toStdString());
}

}  // namespace
}  // namespace kesto
