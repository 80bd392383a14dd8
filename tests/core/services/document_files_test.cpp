/*
 * Checks that an exported document is saved in a folder the user can find and then handed to the
 * desktop to be opened. The path returned by saving is what opening takes, so the tests follow
 * that order. Folders and share sheet are the fixture's fakes, except in the last test, which
 * installs the real Qt folders.
 */
#include "core/services/document_files.h"

#include "core/platform/platform.h"
#include "core/platform/qt/qt_desktop_services.h"
#include "core/utils/app_exception.h"
#include "kesto_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace kesto;
using namespace kesto::testing;

namespace {

class DocumentFilesTest : public KestoTest {
protected:
    // A file that cannot be opened reads as empty bytes, so a missing document fails the
    // comparison of contents instead of stopping the test.
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(DocumentFilesTest, LandInDownloadsElseDocumentsUnderTheirOwnNameAndAreOpened) {
    const struct {
        bool downloads;
        QString folder;
    } cases[] = {{true, fakes.directories->downloadsPath}, {false, fakes.directories->documentsPath}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.downloads ? "with Downloads" : "without Downloads");
        fakes.directories->downloadsAvailable = c.downloads;
        // The list of shared files outlives a round of the loop; without clearing it the second
        // round would count two entries instead of one.
        fakes.shareSheet->shared.clear();
        // Only the last part of the name counts: a name cannot reach another folder.
        const QString path = saveDocument(QStringLiteral("../../trial_balance_2026-06-15.pdf"), "%PDF-1.4 one");
        EXPECT_EQ(path, QDir(c.folder).filePath(QStringLiteral("trial_balance_2026-06-15.pdf")));
        EXPECT_EQ(read(path), "%PDF-1.4 one");
        // A second export of the same name replaces the first.
        EXPECT_EQ(saveDocument(QStringLiteral("trial_balance_2026-06-15.pdf"), "%PDF-1.4 two"), path);
        EXPECT_EQ(read(path), "%PDF-1.4 two");
        EXPECT_FALSE(QFileInfo::exists(QDir(fakes.directories->temporaryPath).filePath("trial_balance_2026-06-15.pdf")));

        openDocument(path, QStringLiteral("trial balance 2026-06-15"));
        ASSERT_EQ(fakes.shareSheet->shared.size(), 1);
        EXPECT_EQ(fakes.shareSheet->shared[0].path, path);
        EXPECT_EQ(fakes.shareSheet->shared[0].subject, "trial balance 2026-06-15");
    }
}

TEST_F(DocumentFilesTest, NoApplicationToOpenItKeepsTheFileWithoutAnError) {
    // The share sheet now reports that nothing opened the file. The document is already on disk by
    // then, so this must not surface as an error or remove it.
    fakes.shareSheet->opens = false;
    const QString path = saveDocument(QStringLiteral("invoice_INV-1.pdf"), "%PDF-1.4");
    EXPECT_NO_THROW(openDocument(path, QStringLiteral("Invoice INV-1")));
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(DocumentFilesTest, AFolderThatCannotTakeTheFileFailsNamingThePath) {
    fakes.directories->downloadsAvailable = false;
    // A file where the folder should be: nothing can be written under it.
    fakes.directories->documentsPath = root() + QStringLiteral("/not-a-folder");
    QFile blocker(fakes.directories->documentsPath);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Caught by hand because the message is checked as well as the type: it must name the full
    // target path, so the user can tell which folder failed.
    try {
        saveDocument(QStringLiteral("invoice_INV-1.pdf"), "%PDF-1.4");
        ADD_FAILURE() << "no failure";
    } catch (const AppException& e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).contains(QStringLiteral("not-a-folder/invoice_INV-1.pdf"))) << e.what();
    }
}

// The desktop's own folders on a new user's machine: no Downloads folder yet, so Documents.
TEST_F(DocumentFilesTest, AFreshHomeWithoutDownloadsUsesItsDocumentsFolder) {
    auto folders = std::make_shared<QtDirectories>();
    Platform::setDirectories(folders);
    const QString downloads = QDir::home().filePath(QStringLiteral("Downloads"));
    // Deletes the Downloads folder under the current home with everything in it, so the test must
    // run with a throwaway home directory.
    QDir(downloads).removeRecursively();
    const QString path = saveDocument(QStringLiteral("invoice_INV-7.pdf"), "%PDF-1.4");
    EXPECT_EQ(path, QDir(folders->documents()).filePath(QStringLiteral("invoice_INV-7.pdf")));
    EXPECT_FALSE(path.contains(QStringLiteral("/."))) << "not in a hidden folder: " << path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path));

    // The same folders object is used again, so this also proves that Downloads is looked for at
    // each save and not remembered from the first one.
    ASSERT_TRUE(QDir().mkpath(downloads));
    EXPECT_EQ(saveDocument(QStringLiteral("invoice_INV-7.pdf"), "%PDF-1.4"), QDir(downloads).filePath("invoice_INV-7.pdf"));
}

}  // namespace
