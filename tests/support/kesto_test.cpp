/*
 * Points HOME and the XDG variables into a new temporary folder, then builds the fakes on that
 * folder. Tearing down goes the other way, with the fakes released before the folder is deleted.
 */
#include "kesto_test.h"

#include <QDir>
#include <QStandardPaths>

namespace kesto::testing {

void KestoTest::SetUp() {
    m_home = std::make_unique<QTemporaryDir>();
    // A failed assertion returns from SetUp() at once, before the environment is changed.
    ASSERT_TRUE(m_home->isValid());
    const QString home = m_home->path();
    for (const char* sub : {"config", "data", "cache", "runtime"}) QDir().mkpath(home + '/' + sub);
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (home + "/cache").toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (home + "/Documents").toUtf8());
    qputenv("XDG_DOWNLOAD_DIR", (home + "/Downloads").toUtf8());
    Platform::reset();
    fakes = installFakePlatform(home);
}

void KestoTest::TearDown() {
    Platform::reset();
    fakes = {};
    m_home.reset();
}

}  // namespace kesto::testing
