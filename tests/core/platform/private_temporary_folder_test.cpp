#include "core/platform/qt/qt_desktop_services.h"
#include "kesto_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

using namespace kesto;
using namespace kesto::testing;

namespace {

class PrivateTemporaryFolderTest : public KestoTest {};

int modeOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return -1;
    return int(info.st_mode & 07777);
}

TEST_F(PrivateTemporaryFolderTest, IsTheProgramsOwnFolderReadableByThisUserOnly) {
    const QString folder = QtDirectories().temporary();
    // Inside the user's cache folder (the test's home stands in for it), not the shared one.
    EXPECT_NE(QDir::cleanPath(folder), QDir::cleanPath(QDir::tempPath()));
    EXPECT_TRUE(folder.startsWith(root() + QStringLiteral("/cache/"))) << folder.toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(QtDirectories().temporary(), folder);  // the same folder on every ask
}

TEST_F(PrivateTemporaryFolderTest, AnOpenFolderIsClosedAndWhatIsNotOursIsRefused) {
    const QString open = root() + QStringLiteral("/open");
    ASSERT_TRUE(QDir().mkpath(open));
    ::chmod(QFile::encodeName(open).constData(), 0777);
    EXPECT_EQ(ensurePrivateFolder(open), open);
    EXPECT_EQ(modeOf(open), 0700);

    // A link planted under the name is refused, not followed, and its target stays as it was.
    const QString target = root() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(target));
    ::chmod(QFile::encodeName(target).constData(), 0755);
    const QString link = root() + QStringLiteral("/planted");
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_THROW(ensurePrivateFolder(link), std::runtime_error);
    EXPECT_EQ(modeOf(target), 0755);

    QFile file(root() + QStringLiteral("/a-file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_THROW(ensurePrivateFolder(file.fileName()), std::runtime_error);
}

}  // namespace
