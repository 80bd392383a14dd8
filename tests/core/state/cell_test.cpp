/*
 * Exercises a CellContainer through a small graph of cells that watch one another, checking when
 * each one is built, rebuilt, disposed and heard. The cells are shared constants while their
 * values live in a container, so each test makes its own containers and starts from nothing built.
 * What a build does is seen from outside through globals: the counters in calls, and the promises
 * and sinks that async builds hand out so a test can finish them by hand. Those globals outlive a
 * test, so they are reset before use, and exact counts and indexes such as promises[1] depend on
 * that. A changed cell ends the builds that depend on it at once, but is recomputed at once only
 * if someone listens.
 */
#include "core/state/cell.h"

#include "queued_calls.h"
#include "wait.h"

#include <QPromise>
#include <QTimer>
#include <map>
#include <thread>
#include <gtest/gtest.h>

namespace kesto {
namespace {

// Counters the cells below bump, so tests see when a computation really ran.
struct Calls {
    // One base counter serves two cells: baseProvider counts its builds here and failingProvider
    // its attempts. No test reads both, so the counts never mix.
    int base = 0, doubled = 0, reader = 0, disposed = 0;
    std::vector<std::string> disposals;
};
Calls calls;

// The root of the graph and the state the tests set. With 1 here doubledProvider gives 2 and
// quadrupledProvider 4; with 5 they give 10 and 20.
inline const StateCell<int> baseProvider{"baseProvider", [](CellRef) {
                                             ++calls.base;
                                             return 1;
                                         }};
inline const Cell<int> doubledProvider{"doubledProvider", [](CellRef ref) {
                                           ++calls.doubled;
                                           // Registered before the watch, so the callback is in
                                           // place by the time the build depends on anything. It
                                           // writes to a global and captures nothing, so it can
                                           // still run while the container is being destroyed.
                                           ref.onDispose([] { calls.disposals.push_back("doubled"); });
                                           return ref.watch(baseProvider) * 2;
                                       }};
inline const Cell<int> quadrupledProvider{"quadrupledProvider", [](CellRef ref) {
                                              ref.onDispose([] { calls.disposals.push_back("quadrupled"); });
                                              return ref.watch(doubledProvider) * 2;
                                          }};
// Uses read where the cells above use watch, so no dependency is recorded: built while the base is
// 1 it gives 101, and it still gives 101 after the base becomes 5.
inline const Cell<int> readerProvider{"readerProvider", [](CellRef ref) {
                                          ++calls.reader;
                                          return ref.read(baseProvider) + 100;
                                      }};

class CellTest : public ::testing::Test {
protected:
    // Clears what earlier tests left, including disposals recorded when their containers were
    // destroyed. failingProvider also needs the zero, since it throws by comparing calls.base with
    // 3.
    void SetUp() override { calls = Calls(); }
};

TEST_F(CellTest, CellsAreBuiltLazilyOnceAndRebuiltWhenWhatTheyWatchChanges) {
    CellContainer cells;
    EXPECT_FALSE(cells.exists(doubledProvider));
    EXPECT_EQ(calls.doubled, 0);

    // Reading the far end builds the whole chain, 1 to 2 to 4. The two reads after it find values
    // already held, which is why doubled has run only once.
    EXPECT_EQ(cells.read(quadrupledProvider), 4);
    EXPECT_EQ(cells.read(quadrupledProvider), 4);
    EXPECT_EQ(cells.read(doubledProvider), 2);
    EXPECT_EQ(calls.doubled, 1);
    EXPECT_EQ(cells.read(readerProvider), 101);

    cells.set(baseProvider, 5);
    // The old builds end: the cell's own watchers first, then theirs.
    EXPECT_EQ(calls.disposals, (std::vector<std::string>{"doubled", "quadrupled"}));
    // Nobody listens, so nothing is recomputed until it is read.
    EXPECT_EQ(calls.doubled, 1);
    // This read recomputes the chain from the new base: 5 * 2 * 2 = 20, with one further build of
    // doubledProvider.
    EXPECT_EQ(cells.read(quadrupledProvider), 20);
    EXPECT_EQ(calls.doubled, 2);
    // read() does not subscribe.
    EXPECT_EQ(cells.read(readerProvider), 101);
    EXPECT_EQ(calls.reader, 1);

    // Setting an equal state changes nothing.
    cells.set(baseProvider, 5);
    EXPECT_EQ(cells.read(quadrupledProvider), 20);
    EXPECT_EQ(calls.doubled, 2);
}

TEST_F(CellTest, ListenersHearEveryChangeOfTheCellAndOfWhatItWatches) {
    CellContainer cells;
    std::vector<int> heard;
    QObject owner;
    // The final true asks for the current value at once, so heard starts with 4 before anything is
    // set. Bases 2 and 3 then add 8 and 12.
    cells.listen(quadrupledProvider, &owner, [&](int v) { heard.push_back(v); }, true);
    cells.set(baseProvider, 2);
    cells.set(baseProvider, 3);
    EXPECT_EQ(heard, (std::vector<int>{4, 8, 12}));
    EXPECT_EQ(calls.doubled, 3);  // rebuilt at once because someone listens

    // A cancelled subscription and a destroyed context both stop the calls.
    std::vector<int> direct;
    // With a null context no object's lifetime ends this subscription, so it has to be cancelled
    // by hand. It hears 4 and, once cancelled, misses the 6 and 7 set later.
    auto sub = cells.listen(baseProvider, nullptr, [&](int v) { direct.push_back(v); });
    EXPECT_TRUE(sub.active());
    cells.set(baseProvider, 4);
    sub.cancel();
    EXPECT_FALSE(sub.active());
    {
        QObject shortLived;
        // Pushes negated values so the two listeners can be told apart in direct: base 6 arrives
        // here as -12. The context dies at the end of the block, so base 7 adds nothing.
        cells.listen(doubledProvider, &shortLived, [&](int v) { direct.push_back(-v); });
        cells.set(baseProvider, 6);
    }
    cells.set(baseProvider, 7);
    EXPECT_EQ(direct, (std::vector<int>{4, -12}));
    // The first listener is untouched by the other two ending: 7 * 2 * 2 = 28.
    EXPECT_EQ(heard.back(), 28);
}

TEST_F(CellTest, InvalidateRebuildsTheCellAndItsDependants) {
    CellContainer cells;
    int heard = 0;
    QObject owner;
    // Listening builds the chain even without asking for the current value, so base has run once
    // while heard is still 0.
    cells.listen(quadrupledProvider, &owner, [&](int) { ++heard; });
    EXPECT_EQ(calls.base, 1);
    cells.invalidate(baseProvider);
    EXPECT_EQ(calls.base, 2);
    EXPECT_EQ(calls.doubled, 2);
    // The rebuilt chain comes to 4 again, yet the listener is called. An invalidation is announced
    // even when the value is equal, unlike setting an equal state, which does nothing.
    EXPECT_EQ(heard, 1);
    cells.invalidate(readerProvider);  // never created: nothing happens
    EXPECT_FALSE(cells.exists(readerProvider));
}

TEST_F(CellTest, DisposingTheContainerEndsEveryBuildNewestFirst) {
    {
        CellContainer cells;
        cells.read(doubledProvider);
        cells.read(quadrupledProvider);
        EXPECT_TRUE(calls.disposals.empty());
    }
    // Builds end in the reverse of the order they were made, so quadrupledProvider goes before the
    // cell it watches. A changed base ends them the other way round, as the first test shows.
    EXPECT_EQ(calls.disposals, (std::vector<std::string>{"quadrupled", "doubled"}));
}

TEST_F(CellTest, OverridesReplaceACellInOneContainerOnly) {
    CellContainer plain;
    // Has to be declared after plain, because root() is expected to give this container. The
    // override sits at the bottom of the chain, so the cells above it compute from it unchanged:
    // 10 * 2 * 2 = 40.
    CellContainer overridden({baseProvider.overrideWithValue(10), readerProvider.overrideWith([](CellRef) { return -1; })});
    EXPECT_EQ(CellContainer::root().read(quadrupledProvider), 40);  // the newest container is the root
    EXPECT_EQ(overridden.read(readerProvider), -1);
    EXPECT_EQ(plain.read(quadrupledProvider), 4);
    EXPECT_EQ(calls.base, 1);  // only the plain container ran the real computation
}

// Throws on attempts 1 and 2 and returns 7 on the third. Each read must therefore run the build
// again; a remembered failure would never reach 7.
inline const Cell<int> failingProvider{"failingProvider", [](CellRef) -> int {
                                           if (++calls.base < 3) throw std::runtime_error("not yet");
                                           return 7;
                                       }};
// Watches itself while it is still being built. The container has to notice the cycle and throw
// std::logic_error, as plain recursion would never end.
inline const Cell<int> selfProvider{"selfProvider", [](CellRef ref) -> int { return ref.watch(selfProvider); }};

TEST_F(CellTest, FailuresPropagateToTheReaderAndAreRetried) {
    CellContainer cells;
    EXPECT_THROW(cells.read(failingProvider), std::runtime_error);
    EXPECT_THROW(cells.read(failingProvider), std::runtime_error);
    EXPECT_EQ(cells.read(failingProvider), 7);
    EXPECT_THROW(cells.read(selfProvider), std::logic_error);

    // A ref kept after its build cannot watch; once rebuilt it is unmounted.
    std::optional<CellRef> kept;
    // The override keeps its ref in a variable declared before the container, so the variable
    // outlives each build that writes to it.
    CellContainer other({doubledProvider.overrideWith([&](CellRef ref) {
        kept = ref;
        return ref.watch(baseProvider);
    })});
    other.read(doubledProvider);
    EXPECT_TRUE(kept->mounted());
    EXPECT_THROW(kept->watch(baseProvider), std::logic_error);
    // Reading through the ref still works after the build has returned, as long as that build is
    // current. Only watching is limited to the build itself.
    EXPECT_EQ(kept->read(baseProvider), 1);
    other.set(baseProvider, 2);
    // Nothing listens, so the set ends the old build without starting a new one. A new build would
    // have replaced kept with a mounted ref and this check would fail.
    EXPECT_FALSE(kept->mounted());
    EXPECT_THROW(kept->read(baseProvider), std::logic_error);
}

// ---- async cells -------------------------------------------------------------------------------

std::vector<std::shared_ptr<QPromise<int>>> promises;
// Each build appends one promise, so promises[n] belongs to build n counted from 0. The vector's
// copy keeps the promise alive after the build returns, since a QPromise destroyed unfinished
// cancels its future.
inline const FutureCell<int> futureProvider{"futureProvider", [](CellRef ref) {
                                                ref.watch(baseProvider);
                                                auto p = std::make_shared<QPromise<int>>();
                                                p->start();
                                                promises.push_back(p);
                                                return p->future();
                                            }};

TEST_F(CellTest, FutureCellsGoFromLoadingToDataOrErrorAndIgnoreStaleResults) {
    promises.clear();
    CellContainer cells;
    std::vector<AsyncValue<int>::State> states;
    QObject owner;
    // Does not ask for the current value, so the first Loading is not recorded and states begins
    // with Data.
    cells.listen(futureProvider, &owner, [&](const AsyncValue<int>& v) { states.push_back(v.state()); });
    EXPECT_TRUE(cells.read(futureProvider).isLoading());
    promises[0]->addResult(5);
    promises[0]->finish();
    // The result is not expected to be there as soon as the promise finishes, so the test waits
    // for the cell to show it.
    ASSERT_TRUE(testing::waitUntil([&] { return cells.read(futureProvider).hasValue(); }));
    EXPECT_EQ(cells.read(futureProvider).value(), 5);

    // Rebuilt: loading again but still holding 5; the first rebuild's late result is dropped.
    cells.set(baseProvider, 2);
    ASSERT_EQ(promises.size(), 2u);
    auto reloading = cells.read(futureProvider);
    EXPECT_TRUE(reloading.isLoading());
    EXPECT_EQ(reloading.value(), 5);
    // Supersedes the build that owns promises[1] before it has finished. The 99 is then delivered
    // to a build that has ended, and must show up neither as a value nor in states.
    cells.set(baseProvider, 3);
    promises[1]->addResult(99);
    promises[1]->finish();
    promises[2]->setException(std::make_exception_ptr(std::runtime_error("disk full")));
    promises[2]->finish();
    ASSERT_TRUE(testing::waitUntil([&] { return cells.read(futureProvider).hasError(); }));
    testing::settle();
    auto failed = cells.read(futureProvider);
    EXPECT_EQ(failed.errorMessage(), "disk full");
    // A failure does not hold on to the earlier value, whereas reloading above still gave 5 while
    // it was loading.
    EXPECT_FALSE(failed.hasValue());
    using S = AsyncValue<int>::State;
    // In order: the 5 arriving, the rebuilds for bases 2 and 3, then the failure. A 99 let through
    // would show as an extra Data.
    EXPECT_EQ(states, (std::vector<S>{S::Data, S::Loading, S::Loading, S::Error}));

    // A job dropped unfinished (its promise let go) fails the cell; it never reads as a value.
    cells.set(baseProvider, 4);
    ASSERT_EQ(promises.size(), 4u);
    // This was the last owner, the build's own copy having gone when it returned, so the promise
    // is destroyed here and its future is cancelled without a result.
    promises[3].reset();
    ASSERT_TRUE(testing::waitUntil([&] { return !cells.read(futureProvider).isLoading(); }));
    auto dropped = cells.read(futureProvider);
    EXPECT_TRUE(dropped.hasError());
    EXPECT_FALSE(dropped.hasValue());

    CellContainer overridden({futureProvider.overrideWithValue(8)});
    EXPECT_EQ(overridden.read(futureProvider).value(), 8);  // a ready future needs no event loop
}

// A plain pointer to an object that goes with the cell's build. The cell below watches nothing, so
// no change can rebuild it and the pointer stays good while the test's container lives.
QObject* workerCellContext = nullptr;
std::shared_ptr<QPromise<int>> workerCellPromise;
inline const FutureCell<int> workerFutureProvider{"workerFutureProvider", [](CellRef ref) {
                                                      workerCellContext = ref.context();
                                                      workerCellPromise = std::make_shared<QPromise<int>>();
                                                      workerCellPromise->start();
                                                      return workerCellPromise->future();
                                                  }};

// A value fulfilled on another thread (as the database worker fulfils its jobs) reaches the
// cell without that thread posting anything to the cell's context: the context is deleted on
// this thread whenever the cell is rebuilt, and a post racing that deletion writes into freed
// memory.
TEST_F(CellTest, AFutureFulfilledOnAnotherThreadPostsNothingToTheCellsContext) {
    CellContainer cells;
    EXPECT_TRUE(cells.read(workerFutureProvider).isLoading());
    ASSERT_NE(workerCellContext, nullptr);
    testing::QueuedCalls posted;
    workerCellContext->installEventFilter(&posted);
    // The thread takes its own copy of the shared pointer, so the promise stays alive for as long
    // as the thread uses it.
    std::thread worker([promise = workerCellPromise] {
        promise->addResult(42);
        promise->finish();
    });
    worker.join();
    ASSERT_TRUE(testing::waitUntil([&] { return cells.read(workerFutureProvider).hasValue(); }));
    EXPECT_EQ(cells.read(workerFutureProvider).value(), 42);
    // Checked after the wait, because an event filter sees a posted event only when it is
    // delivered on this thread.
    EXPECT_EQ(posted.count, 0) << "the fulfilling thread posted to the cell's context";
}

// One sink per build, in build order, so sinks[0] is the stale one once the cell has been rebuilt.
std::vector<StreamSink<QString>> sinks;
inline const StreamCell<QString> streamProvider{"streamProvider", [](CellRef ref, StreamSink<QString> sink) {
                                                     ref.watch(baseProvider);
                                                     sinks.push_back(sink);
                                                 }};
// Turns loading and errors into length 0 through the empty default, so each change of the stream's
// state can be followed as a number.
inline const Cell<int> lengthProvider{"lengthProvider", [](CellRef ref) {
                                          return int(ref.watch(streamProvider).valueOr(QString()).size());
                                      }};

TEST_F(CellTest, StreamCellsDeliverEveryValueAndDropOldSinksOnRebuild) {
    sinks.clear();
    CellContainer cells;
    std::vector<int> lengths;
    QObject owner;
    cells.listen(lengthProvider, &owner, [&](int n) { lengths.push_back(n); }, true);
    EXPECT_TRUE(cells.read(streamProvider).isLoading());
    sinks[0].add("ab");
    sinks[0].add("abcd");
    // Values added on this thread are readable straight away; no wait is needed between add and
    // read.
    EXPECT_EQ(cells.read(streamProvider).value(), "abcd");

    cells.set(baseProvider, 2);
    ASSERT_EQ(sinks.size(), 2u);
    EXPECT_FALSE(sinks[0].active());
    sinks[0].add("stale");  // ignored
    EXPECT_EQ(cells.read(streamProvider).value(), "abcd");
    sinks[1].addError(QStringLiteral("gone"));
    EXPECT_EQ(cells.read(streamProvider).errorMessage(), "gone");
    sinks[1].add("x");
    // Traced: 0 while loading, 2 for "ab", 4 for "abcd", 4 again when the rebuild is loading but
    // still holds "abcd", 0 for the error, 1 for "x". The error does not close the sink, and
    // "stale" would have added a 5.
    EXPECT_EQ(lengths, (std::vector<int>{0, 2, 4, 4, 0, 1}));

    CellContainer overridden({streamProvider.overrideWithValue("fixed")});
    EXPECT_EQ(overridden.read(lengthProvider), 5);
}

// A screen that closes lets go of its list: the value and its watch go when nothing else
// listens or watches, and the next read builds it afresh; otherwise the value stays.
TEST_F(CellTest, ReleasingTheLastListenerDropsTheValueAndTheNextReadBuildsAfresh) {
    sinks.clear();
    CellContainer cells;
    QObject screen, other;
    CellSubscription shown = cells.listen(streamProvider, &screen, [](const AsyncValue<QString>&) {});
    sinks[0].add("rows");
    // Joins the build already running and makes no second one: sinks holds a single entry until
    // the cell is read again after both releases.
    CellSubscription kept = cells.listen(streamProvider, &other, [](const AsyncValue<QString>&) {});
    shown.release();
    EXPECT_EQ(cells.read(streamProvider).value(), "rows") << "another listener keeps it";
    EXPECT_TRUE(sinks[0].active());

    kept.release();
    EXPECT_FALSE(sinks[0].active()) << "its build ended";
    EXPECT_EQ(sinks.size(), 1u) << "not built again until read";
    const AsyncValue<QString> reopened = cells.read(streamProvider);
    EXPECT_TRUE(reopened.isLoading());
    // Differs from a rebuild caused by a watched cell, which goes on showing the old value while
    // it loads.
    EXPECT_FALSE(reopened.hasValue()) << "the old rows are gone";
    ASSERT_EQ(sinks.size(), 2u);
    sinks[1].add("read again");
    EXPECT_EQ(cells.read(streamProvider).value(), "read again");

    // A cell watching it keeps it too.
    CellSubscription watched = cells.listen(streamProvider, &screen, [](const AsyncValue<QString>&) {});
    // Builds lengthProvider, which nobody listens to; its watch alone is enough to hold the
    // stream's value when the listener is released. "read again" has 10 characters.
    EXPECT_EQ(cells.read(lengthProvider), 10);
    watched.release();
    EXPECT_EQ(cells.read(streamProvider).value(), "read again");
    EXPECT_EQ(sinks.size(), 2u);
}

// ---- notifiers and families --------------------------------------------------------------------

class CounterNotifier : public StateNotifier<int> {
public:
    explicit CounterNotifier(int start) : StateNotifier(start) {}
    // Counts destroyed notifiers, which is how the test sees that a rebuild lets go of the old
    // object.
    ~CounterNotifier() override { ++calls.disposed; }
    void increment() { setState(state() + 1); }
};
inline const NotifierCell<CounterNotifier> counterProvider{
    "counterProvider", [](CellRef ref) { return std::make_unique<CounterNotifier>(ref.watch(baseProvider) * 10); }};

inline const CellFamily<Cell<QString>, QString> greetingProvider{
    "greetingProvider", [](CellRef ref, const QString& name) {
        return name + QString::number(ref.watch(counterProvider));
    }};

TEST_F(CellTest, NotifiersAndFamilies) {
    CellContainer cells;
    EXPECT_EQ(&greetingProvider("a"), &greetingProvider("a"));
    EXPECT_NE(&greetingProvider("a"), &greetingProvider("b"));

    EXPECT_EQ(cells.read(greetingProvider("a")), "a10");
    // Changes the state inside the same notifier, 10 to 11. Cells watching it are recomputed, but
    // the notifier is not replaced, so disposed stays 0.
    cells.notifier(counterProvider).increment();
    EXPECT_EQ(cells.read(counterProvider), 11);
    EXPECT_EQ(cells.read(greetingProvider("a")), "a11");
    EXPECT_EQ(cells.read(greetingProvider("b")), "b11");
    EXPECT_EQ(calls.disposed, 0);

    // The notifier is made anew when a cell it was built from changes.
    cells.set(baseProvider, 3);
    EXPECT_EQ(calls.disposed, 1);
    // The new notifier starts from 3 * 10, so the earlier increment is lost with the old one.
    EXPECT_EQ(cells.read(greetingProvider("a")), "a30");

    // The override covers the whole family, including "zz", an argument not used before the
    // container was made. It gets the argument but watches nothing, so no counter appears in the
    // result.
    CellContainer overridden({greetingProvider.overrideWith([](CellRef, const QString& name) { return name.toUpper(); })});
    EXPECT_EQ(overridden.read(greetingProvider("a")), "A");
    EXPECT_EQ(overridden.read(greetingProvider("zz")), "ZZ");
}

// A family member counts its builds per argument; a reader of two members counts its own.
std::map<QString, int> familyBuilds;
int pairBuilds = 0;
// The build number is part of the value: "a1" from the first build, "a2" from the second, so a
// result shows which builds it was made from.
inline const CellFamily<Cell<QString>, QString> stampProvider{"stampProvider", [](CellRef, const QString& name) {
                                                                  return name + QString::number(++familyBuilds[name]);
                                                              }};
inline const Cell<QString> pairProvider{"pairProvider", [](CellRef ref) {
                                            ++pairBuilds;
                                            return ref.watch(stampProvider("a")) + ref.watch(stampProvider("b"));
                                        }};

TEST_F(CellTest, InvalidatingAFamilyRebuildsEveryMemberAndTheirReadersOnce) {
    familyBuilds.clear();
    pairBuilds = 0;
    CellContainer cells;
    QStringList heard;
    cells.listen(pairProvider, nullptr, [&](const QString& v) { heard << v; });
    EXPECT_EQ(cells.read(stampProvider("c")), "c1");
    EXPECT_EQ(cells.read(doubledProvider), 2);
    const int doubledBefore = calls.doubled;

    cells.invalidate(stampProvider);
    // Had the reader been rebuilt after each member in turn, "a2b1" would have been heard first
    // and pairBuilds would be 3.
    EXPECT_EQ(heard, QStringList{"a2b2"});  // one rebuild of the reader for both members
    EXPECT_EQ(pairBuilds, 2);
    EXPECT_EQ(cells.read(stampProvider("c")), "c2");
    EXPECT_EQ(calls.doubled, doubledBefore);  // cells outside the family are left alone
    // A member never created in this container is not created by the invalidation.
    CellContainer other;
    other.invalidate(stampProvider);
    EXPECT_FALSE(other.exists(stampProvider("a")));
}

}  // namespace
}  // namespace kesto
