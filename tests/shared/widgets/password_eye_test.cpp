// The kit field's password eye: hidden at first, shown and hidden again, its icon saying which.
#include "screen_test.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/text_input_field.h"

#include <QLineEdit>
#include <QTest>

namespace kesto {
namespace {

class PasswordEyeTest : public testing::ScreenTest {};

TEST_F(PasswordEyeTest, TheEyeShowsAndHidesTheCharacters) {
    TextInputField field(QStringLiteral("Password"), AppIcon::Lock);
    IconButton* eye = field.addPasswordEye();
    ASSERT_NE(eye, nullptr);
    EXPECT_TRUE(field.isAncestorOf(eye));
    QLineEdit* edit = field.lineEdit();
    field.setText(QStringLiteral("secret"));
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(eye->appIcon(), AppIcon::Eye);
    // Each entry is the state expected after one more click, so their order matters: from the
    // hidden start the first click shows the text, the second hides it and the third shows it
    // again. The third proves the eye goes on toggling.
    const struct {
        QLineEdit::EchoMode mode;
        AppIcon icon;
    } clicks[] = {{QLineEdit::Normal, AppIcon::EyeOff}, {QLineEdit::Password, AppIcon::Eye}, {QLineEdit::Normal, AppIcon::EyeOff}};
    for (const auto& after : clicks) {
        eye->click();
        EXPECT_EQ(edit->echoMode(), after.mode);
        EXPECT_EQ(eye->appIcon(), after.icon);
    }
    // Clicking changes only how the characters are drawn; the text set before the clicks must come
    // back unaltered.
    EXPECT_EQ(field.text(), QStringLiteral("secret"));
}

}  // namespace
}  // namespace kesto
