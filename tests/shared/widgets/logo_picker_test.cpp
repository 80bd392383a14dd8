// The kit's logo picker asks for the image itself: a chosen file is shown in the circle and
// handed back, a cancel changes nothing.
#include "screen_test.h"
#include "core/services/document_paint.h"
#include "shared/widgets/logo_picker.h"
#include "shared/widgets/snack_bar.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace kesto {
namespace {

class LogoPickerTest : public testing::ScreenTest {};

TEST_F(LogoPickerTest, AChosenImageIsShownAndReturnedACancelChangesNothing) {
    const QString path = QDir(root()).filePath(QStringLiteral("logo.png"));
    QImage logo(40, 40, QImage::Format_ARGB32);
    logo.fill(QColor(0xFF0E9F6E));
    ASSERT_TRUE(logo.save(path));

    LogoPicker picker(100, QStringLiteral("Logo"));
    fakes.fileDialogs->answers = {std::nullopt, path, std::nullopt};
    EXPECT_EQ(picker.pickImage(QStringLiteral("Business Profile")), std::nullopt);
    EXPECT_FALSE(picker.hasImage());
    EXPECT_EQ(picker.pickImage(QStringLiteral("Business Profile")), path);
    EXPECT_TRUE(picker.hasImage());
    // Cancelling a second pick keeps the first logo.
    EXPECT_EQ(picker.pickImage(QStringLiteral("Business Profile")), std::nullopt);
    EXPECT_TRUE(picker.hasImage());
    ASSERT_EQ(fakes.fileDialogs->calls.size(), 3);
    EXPECT_EQ(fakes.fileDialogs->calls.front().kind, QStringLiteral("image"));
    EXPECT_EQ(fakes.fileDialogs->calls.front().title, QStringLiteral("Business Profile"));
}

// A pick the program cannot read as an image (a type this build has no reader for, or no image
// at all) is refused at once with a message naming the types it reads; the logo stays as it was.
TEST_F(LogoPickerTest, AnUnreadablePickIsRefusedWithAMessage) {
    const QString good = QDir(root()).filePath(QStringLiteral("logo.png"));
    QImage logo(40, 40, QImage::Format_ARGB32);
    logo.fill(QColor(0xFF0E9F6E));
    ASSERT_TRUE(logo.save(good));
    const QString notImage = QDir(root()).filePath(QStringLiteral("logo.webp"));
    {
        QFile f(notImage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF....WEBPVP8 not really an image");
    }
    QWidget window;
    window.resize(400, 300);
    auto* picker = new LogoPicker(100, QStringLiteral("Logo"), &window);
    window.show();
    fakes.fileDialogs->answers = {good, notImage};
    ASSERT_EQ(picker->pickImage(QStringLiteral("Business Profile")), good);
    EXPECT_EQ(picker->pickImage(QStringLiteral("Business Profile")), std::nullopt);
    EXPECT_TRUE(picker->hasImage());  // the first logo stays
    const QList<SnackBar*> bars = window.findChildren<SnackBar*>();
    ASSERT_EQ(bars.size(), 1);
    EXPECT_EQ(bars.first()->kind(), SnackBar::Kind::Error);
    EXPECT_TRUE(bars.first()->text().startsWith(QStringLiteral("This file is not an image the program can read.")))
        << bars.first()->text().toStdString();
    EXPECT_TRUE(bars.first()->text().contains(QStringLiteral("PNG")));
    // The types offered are the ones this build reads: each reads back an image written in it.
    const QStringList offered = docpaint::logoImageSuffixes();
    EXPECT_TRUE(offered.contains(QStringLiteral("png")));
    EXPECT_TRUE(offered.contains(QStringLiteral("jpg")));
    for (const QString& suffix : offered) {
        const QString path = QDir(root()).filePath(QStringLiteral("sample.") + suffix);
        if (!logo.save(path, suffix.toLatin1().constData())) continue;  // read-only formats (gif)
        EXPECT_TRUE(docpaint::loadLogo(path).has_value()) << suffix.toStdString();
    }
}

}  // namespace
}  // namespace kesto
