// The kit's logo picker asks for the image itself: a chosen file is shown in the circle and
// handed back, a cancel changes nothing.
#include "screen_test.h"
#include "shared/widgets/logo_picker.h"

#include <QDir>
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

}  // namespace
}  // namespace kesto
