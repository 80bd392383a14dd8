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
    enum class Fate { Value, Fails, Dropped };  // dropped: its promise let go unfinished
    struct Case {
        const char* name;
        Form form;
        Fate fate;
        std::string seen;    // what the callback was given; empty when it was not called
        std::string result;  // the chained future
    } cases[] = {
        {"future form, value", Form::Future, Fate::Value, "7", "14"},
        {"future form, failure", Form::Future, Fate::Fails, "Exception: disk full", "Exception: disk full"},
        {"future form, dropped: resultOf fails", Form::Future, Fate::Dropped, "no result",
         "Exception: " + stoppedMessage.toStdString()},
        {"value form, value", Form::Value, Fate::Value, "7", "14"},
        {"value form, failure: skipped, passed on", Form::Value, Fate::Fails, "", "Exception: disk full"},
        {"value form, dropped: skipped, passed on", Form::Value, Fate::Dropped, "", "no result"},
    };
    for (const Case& c : cases) {
        for (const bool elsewhere : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (elsewhere ? ", fulfilled on another thread" : ", finished already"));
            auto promise = std::make_shared<QPromise<int>>();
            promise->start();
            const auto fulfil = [&promise, fate = c.fate] {
                if (fate == Fate::Dropped) {
                    promise.reset();
                    return;
                }
                if (fate == Fate::Fails)
                    promise->setException(std::make_exception_ptr(AppException("disk full")));
                else
                    promise->addResult(7);
                promise->finish();
            };
            const QFuture<int> source = promise->future();
            if (!elsewhere) fulfil();

            QObject context;
            testing::QueuedCalls posted;
            context.installEventFilter(&posted);
            std::string seen;
            QThread* ranOn = nullptr;
            QFuture<int> result;
            if (c.form == Form::Future) {
                result = whenFinished(source, &context, [&](const QFuture<int>& done) {
                    ranOn = QThread::currentThread();
                    seen = outcomeOf(done);
                    return resultOf(done) * 2;
                });
            } else {
                result = whenFinished(source, &context, [&](int value) {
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
