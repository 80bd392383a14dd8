// The start's gate: open unless held, held once per process, and opening fulfils what waits.
#include "core/state/startup_gate.h"
#include "wait.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace kesto {
namespace {

TEST(StartupGateTest, HeldOnceUntilOpenedAndWaitersHearIt) {
    ASSERT_FALSE(startupGate::isHeld());
    EXPECT_TRUE(startupGate::opened().isFinished());

    startupGate::hold();
    EXPECT_TRUE(startupGate::isHeld());
    const QFuture<void> first = startupGate::opened(), second = startupGate::opened();
    QCoreApplication::processEvents();
    EXPECT_FALSE(first.isFinished());
    EXPECT_FALSE(second.isFinished());

    startupGate::open();
    EXPECT_FALSE(startupGate::isHeld());
    EXPECT_TRUE(testing::waitUntil([&] { return first.isFinished() && second.isFinished(); }));

    // The start held it already: a later visit home holds nothing.
    startupGate::hold();
    EXPECT_FALSE(startupGate::isHeld());
    EXPECT_TRUE(startupGate::opened().isFinished());
}

}  // namespace
}  // namespace kesto
