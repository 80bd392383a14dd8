/*
 * Drives the phone field with simulated keys and checks what it reports through phoneChanged, when
 * its error shows, and how its country picker, mirrored layout and theme colours behave. The
 * fixture builds a field for a country and records its signals, so a test can read the last report
 * or compare counts to prove that nothing was reported. Language and dark mode are shared by the
 * whole process, so the tests that switch them set them back at their end.
 */
#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "screenshot.h"
#include "shared/widgets/phone_input_field.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace kesto {
namespace {

struct Reported {
    QString number;
    bool valid;
};

class PhoneInputFieldTest : public ::testing::Test {
protected:
    // The signal is connected after construction, so reports hold only what is emitted from then
    // on. A second call destroys the earlier field but keeps the reports already gathered.
    void make(const QString& country, const QString& initial = {}) {
        field = std::make_unique<PhoneInputField>(QStringLiteral("Phone"), country, initial);
        QObject::connect(field.get(), &PhoneInputField::phoneChanged,
                         [this](const QString& n, bool v) { reports.append({n, v}); });
        field->resize(360, 110);
        field->show();
    }
    void type(const QString& text) { QTest::keyClicks(field->numberEdit(), text); }
    void backspace(int times) {
        for (int i = 0; i < times; ++i) QTest::keyClick(field->numberEdit(), Qt::Key_Backspace);
    }
    std::unique_ptr<PhoneInputField> field;
    QList<Reported> reports;
};

TEST_F(PhoneInputFieldTest, CompleteNumberReportsTheFullNumber) {
    make(QStringLiteral("PK"));
    type(QStringLiteral("3001234567"));
    ASSERT_FALSE(reports.isEmpty());
    // Nothing while the number was too short to suit Pakistan (9 or 10 digits).
    EXPECT_EQ(reports.size(), 2);
    // The keys arrive one at a time: the ninth digit completes 300123456 and gives the first
    // report, the tenth gives the second.
    EXPECT_EQ(reports.first().number, QStringLiteral("+92300123456"));
    EXPECT_EQ(reports.last().number, QStringLiteral("+923001234567"));
    EXPECT_TRUE(reports.last().valid);
    EXPECT_FALSE(field->errorVisible());
}

TEST_F(PhoneInputFieldTest, TooLongNumberShowsTheErrorAndKeepsTheLastGoodOne) {
    make(QStringLiteral("US"));
    type(QStringLiteral("2125551234"));
    // The tenth digit has been reported by now, so the eleventh must leave both the count and the
    // last number alone: the field holds 21255512345 while the listener keeps +12125551234.
    const int before = reports.size();
    type(QStringLiteral("5"));
    EXPECT_EQ(reports.size(), before);
    EXPECT_EQ(reports.last().number, QStringLiteral("+12125551234"));
    EXPECT_TRUE(field->errorVisible());
    EXPECT_EQ(field->findChild<QLabel*>(QStringLiteral("phoneError"))->text(), QStringLiteral("Enter a valid phone number"));
    EXPECT_FALSE(field->isValid());
    // Letters never reach the number.
    type(QStringLiteral("ab-"));
    EXPECT_EQ(field->nationalNumber(), QStringLiteral("21255512345"));
}

TEST_F(PhoneInputFieldTest, EmptiedFieldClearsTheNumberWithoutAnError) {
    make(QStringLiteral("PK"), QStringLiteral("+923001234567"));
    EXPECT_EQ(field->nationalNumber(), QStringLiteral("3001234567"));
    EXPECT_TRUE(reports.isEmpty());  // showing the stored number is not a change
    // One press for each digit of 3001234567. The lengths passed on the way are not checked, only
    // the end: an empty field reports an empty string, without the dial code, and counts as valid.
    backspace(10);
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.last().number, QString());
    EXPECT_TRUE(reports.last().valid);
    EXPECT_FALSE(field->errorVisible());
}

TEST_F(PhoneInputFieldTest, NoErrorBeforeTheUserTypes) {
    // Two digits are too few for the country, so the field is invalid from the start, yet the
    // error waits for the first edit.
    make(QStringLiteral("PK"), QStringLiteral("12"));
    EXPECT_FALSE(field->isValid());
    EXPECT_FALSE(field->errorVisible());
}

TEST_F(PhoneInputFieldTest, CountryChangeReportsTheNewDialCode) {
    make(QStringLiteral("IN"));
    type(QStringLiteral("3001234567"));
    EXPECT_EQ(reports.last().number, QStringLiteral("+913001234567"));
    // The digits stay and only the code in front changes, from +91 to +92, so a listener must get
    // a new report though no key was pressed.
    field->selectCountry(QStringLiteral("PK"));
    EXPECT_EQ(reports.last().number, QStringLiteral("+923001234567"));
    EXPECT_TRUE(field->countryButton()->text().contains(QStringLiteral("+92")));
    // To a country where the same digits are too many: no report, the error shows.
    const int before = reports.size();
    field->selectCountry(QStringLiteral("FR"));
    EXPECT_EQ(reports.size(), before);
    EXPECT_TRUE(field->errorVisible());
}

TEST_F(PhoneInputFieldTest, PickerSearchesAndPicksWithTheKeyboard) {
    make(QStringLiteral("PK"));
    // The dialog is shown rather than run with exec(), which would block here until it closed;
    // result() and selectedIso() are read after the Return key.
    CountryPickerDialog picker(QStringLiteral("PK"));
    EXPECT_EQ(picker.searchBox()->placeholderText(), QStringLiteral("Search country"));
    EXPECT_EQ(picker.list()->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("PK"));
    picker.show();
    QTest::keyClicks(picker.searchBox(), QStringLiteral("united"));
    ASSERT_GE(picker.list()->count(), 3);
    for (int i = 0; i < picker.list()->count(); ++i)
        EXPECT_TRUE(picker.list()->item(i)->text().contains(QStringLiteral("United"))) << i;
    // Both codes are read before the keys are sent. Typing has put the current row at 0, Down sent
    // to the search box must move it to 1, and Return must accept that row, so the second code is
    // expected.
    const QString first = picker.list()->item(0)->data(Qt::UserRole).toString();
    const QString second = picker.list()->item(1)->data(Qt::UserRole).toString();
    EXPECT_EQ(picker.list()->currentRow(), 0);
    QTest::keyClick(picker.searchBox(), Qt::Key_Down);
    QTest::keyClick(picker.searchBox(), Qt::Key_Return);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.selectedIso(), second);
    // Were the two codes equal, the check above could not tell whether Down had moved the row.
    EXPECT_NE(first, second);
}

TEST_F(PhoneInputFieldTest, RightToLeftPutsTheCaptionOnTheRight) {
    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        make(QStringLiteral("PK"), QStringLiteral("3001234567"));
        field->setLayoutDirection(direction);
        field->resize(360, 110);
        // Lets the pending layout work run, so that the geometries read below belong to the new
        // direction.
        QApplication::processEvents();
        auto* caption = field->findChild<QLabel*>(QStringLiteral("phoneCaption"));
        const QRect c = caption->geometry();
        const QRect button = field->countryButton()->geometry();
        const QRect number = field->numberEdit()->geometry();
        if (direction == Qt::LeftToRight) {
            // 8 from the surface, which starts inside the raised box's shadow band.
            EXPECT_EQ(c.left(), NeumorphicBox::shadowMargin + 8);
            EXPECT_LT(button.center().x(), number.center().x());
        } else {
            // QRect::right() is the last pixel inside the rectangle, hence the extra 1: in a field
            // 360 wide, a caption ending at pixel 349 leaves 360 - 1 - 349 = 10 pixels.
            EXPECT_EQ(field->width() - 1 - c.right(), NeumorphicBox::shadowMargin + 8);
            EXPECT_GT(button.center().x(), number.center().x());
        }
    }
}

TEST_F(PhoneInputFieldTest, Screenshots) {
    struct Shot {
        const char* name;
        Qt::LayoutDirection direction;
        bool dark;
    };
    for (const Shot& shot : {Shot{"phone_field_light", Qt::LeftToRight, false},
                             Shot{"phone_field_dark", Qt::LeftToRight, true},
                             Shot{"phone_field_rtl", Qt::RightToLeft, false}}) {
        QWidget page;
        NeumorphicTheme::setDark(shot.dark);
        page.setPalette(NeumorphicTheme::current());
        page.setFont(NeumorphicTheme::font());
        page.setAutoFillBackground(true);
        page.setLayoutDirection(shot.direction);
        // The right-to-left shot speaks Arabic, as the callers pass the translated caption.
        AppLocalization::instance().setLanguage(shot.direction == Qt::RightToLeft ? QStringLiteral("ar") : QStringLiteral("en"));
        // The text is looked up once, here, so the language has to be set before this line.
        const QString label = tx("phone");
        auto* layout = new QVBoxLayout(&page);
        layout->setContentsMargins(24, 24, 24, 24);
        auto* good = new PhoneInputField(label, QStringLiteral("PK"), QStringLiteral("+923001234567"));
        auto* bad = new PhoneInputField(label, QStringLiteral("AE"));
        layout->addWidget(good);
        layout->addWidget(bad);
        layout->addStretch(1);
        page.resize(420, 260);
        page.show();
        // Four digits are too few for this country, so the second field shows its error beside the
        // good one.
        QTest::keyClicks(bad->numberEdit(), QStringLiteral("5012"));
        EXPECT_TRUE(bad->errorVisible());
        const auto boxes = page.findChildren<NeumorphicBox*>();
        ASSERT_EQ(boxes.size(), 2);
        for (NeumorphicBox* box : boxes) EXPECT_TRUE(box->isPressed());
        // A picture taken during an animation would differ from run to run, so both boxes must
        // come to rest first.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return std::none_of(boxes.begin(), boxes.end(), [](NeumorphicBox* b) { return b->isAnimating(); });
        }));
        EXPECT_FALSE(testing::saveScreenshot(page, QString::fromLatin1(shot.name)).isEmpty());
    }
    // The last shot leaves the language at Arabic; it goes back before the picker is built, and
    // for the tests that follow.
    AppLocalization::instance().setLanguage(QStringLiteral("en"));
    NeumorphicTheme::setDark(false);
    CountryPickerDialog picker(QStringLiteral("PK"));
    picker.show();
    QTest::keyClicks(picker.searchBox(), QStringLiteral("an"));
    EXPECT_FALSE(testing::saveScreenshot(picker, QStringLiteral("phone_country_picker")).isEmpty());
}

}  // namespace
}  // namespace kesto

namespace kesto {
namespace {

TEST(PhoneInputFieldTheme, TheDigitsFollowALiveThemeSwitch) {
    NeumorphicTheme::setDark(false);
    NeumorphicTheme::apply(*qApp);
    PhoneInputField field(QStringLiteral("Phone"), QStringLiteral("PK"), QStringLiteral("3001234567"));
    field.show();
    EXPECT_EQ(field.numberEdit()->palette().color(QPalette::Text), NeumorphicPalette::light().textPrimary);
    // The same field stays alive across the switch, so a colour fixed when it was built would fail
    // the check below.
    NeumorphicTheme::setDark(true);
    NeumorphicTheme::apply(*qApp);
    QApplication::processEvents();
    EXPECT_EQ(field.numberEdit()->palette().color(QPalette::Text), NeumorphicPalette::dark().textPrimary)
        << "light digits on the dark surface";
    // The palette was applied to the whole application, so resetting the flag is not enough: it
    // has to be applied again.
    NeumorphicTheme::setDark(false);
    NeumorphicTheme::apply(*qApp);
}

}  // namespace
}  // namespace kesto
