#include "core/utils/heap_memory.h"
#include "kesto_test.h"
#include "wait.h"

#include <QThread>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace kesto;
using namespace kesto::testing;

namespace {

class HeapMemoryTest : public KestoTest {};

TEST_F(HeapMemoryTest, RequestsFromAnyThreadEndInOneReleaseAfterAQuietMoment) {
    ASSERT_TRUE(waitUntil([] { return !heapMemory::isReleaseScheduled(); }, heapMemory::quietMs * 3));
    const int before = heapMemory::releaseCount();
    std::thread worker([] {
        for (int i = 0; i < 100; ++i) heapMemory::releaseSoon();
    });
    worker.join();
    // The worker's requests reach the UI thread's one timer.
    ASSERT_TRUE(waitUntil([] { return heapMemory::releaseDueInMs() >= 0; }));
    ASSERT_TRUE(waitUntil([] { return heapMemory::releaseDueInMs() < heapMemory::quietMs / 2; }, heapMemory::quietMs * 2));
    // The timer still runs, so nothing was released before the quiet moment.
    EXPECT_EQ(heapMemory::releaseCount(), before);
    heapMemory::releaseSoon();  // a later request puts the release back by a whole quiet moment
    EXPECT_GT(heapMemory::releaseDueInMs(), heapMemory::quietMs / 2);
    EXPECT_EQ(heapMemory::releaseCount(), before);
    EXPECT_TRUE(waitUntil([&] { return heapMemory::releaseCount() > before; }, heapMemory::quietMs * 3));
    // Nothing is left to run: every request ended in that one release.
    EXPECT_TRUE(waitUntil([] { return !heapMemory::isReleaseScheduled(); }));
    EXPECT_EQ(heapMemory::releaseCount(), before + 1);
}

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
double residentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

TEST_F(HeapMemoryTest, AReleaseGivesBackPagesThatFreedRowsLeftBetweenKeptOnes) {
    // Rows of a large read, most of them freed, a few kept: the heap's top cannot shrink, so
    // only a release returns the pages in between.
    std::vector<char*> blocks(400000);
    for (char*& b : blocks) {
        b = new char[200];
        std::fill_n(b, 200, 'x');
    }
    for (size_t i = 0; i < blocks.size(); ++i)
        if (i % 64 != 0) {
            delete[] blocks[i];
            blocks[i] = nullptr;
        }
    const double held = residentMb();
    heapMemory::releaseNow();
    const double after = residentMb();
    EXPECT_GT(held - after, 40.0) << "held " << held << " MB, after the release " << after << " MB";
    for (char* b : blocks) delete[] b;
}
#endif

}  // namespace
