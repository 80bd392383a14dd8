/*
 * Drives one drop-down field through loading, failed and listed rows by calling showRows with an
 * AsyncValue, the member that holds a row's text and the id to select. The call answers whether
 * the rows are listed, and the fixture turns what the widget displays into one string to compare.
 * Rows are counted in the list that was given, with -1 for no row, so a leading choice shifts the
 * drop-down's entries but not the row numbers. Several calls on the same field check that an
 * earlier state leaves nothing behind.
 */
#include "shared/widgets/async_combo_field.h"

#include "screen_test.h"
#include "shared/widgets/combo_field.h"
#include "shared/widgets/frame_hold.h"
#include "shared/widgets/text_label.h"

#include <QComboBox>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

namespace kesto {
namespace {

// Callers pass only the name member to showRows, so the field has to find the selected row through
// id() by itself.
struct Row {
    QString key;
    QString name;
    QString id() const { return key; }
};
using Rows = AsyncValue<QList<Row>>;

class AsyncComboFieldTest : public testing::ScreenTest {
protected:
    // What the field shows: "loading", the error text, or the drop-down's entries with the
    // current one marked by "*".
    static QString shown(const AsyncComboField& f) {
        // Visibility is asked relative to the field because some tests never show it, and
        // isVisible() would then be false for every child. Loading is tested first, then the
        // error, then the list, so the first that applies names the state.
        if (f.findChild<QProgressBar*>()->isVisibleTo(&f)) return QStringLiteral("loading");
        if (!f.errorText().isEmpty()) return f.errorText();
        if (!f.field()->isVisibleTo(&f)) return QStringLiteral("nothing");
        QStringList entries;
        for (int i = 0; i < f.comboBox()->count(); ++i)
            entries << (i == f.comboBox()->currentIndex() ? "*" : "") + f.comboBox()->itemText(i);
        return entries.join(QLatin1Char(','));
    }
};

TEST_F(AsyncComboFieldTest, ShowsEachStateOfTheRowsAndKeepsTheSelectionById) {
    const QList<Row> rows{{"s1", "Karachi Wholesale"}, {"s2", "Lahore Mills"}};
    struct Case {
        const char* name;
        Rows value;
        QString selectedId;
        bool listed;
        QString shown;
        int selectedRow;
    } cases[] = {
        {"loading", Rows::loading(), "s2", false, "loading", -1},
        {"failed", Rows::error(QStringLiteral("disk full")), "s2", false, "Error: disk full", -1},
        {"selected by id", Rows::data(rows), "s2", true, "Karachi Wholesale,*Lahore Mills", 1},
        {"a reload keeps the rows", Rows::loading(rows), "s1", true, "*Karachi Wholesale,Lahore Mills", 0},
        {"id no longer listed", Rows::data({rows[0]}), "s2", true, "Karachi Wholesale", -1},
        {"nothing chosen", Rows::data(rows), {}, true, "Karachi Wholesale,Lahore Mills", -1},
    };
    AsyncComboField field;
    // One field takes the cases in order, so "failed" must remove the loading bar and "selected by
    // id" must remove the error text. When "s2" is missing from a list of only "s1", the result is
    // no mark and row -1, not a fall back to row 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(field.showRows(c.value, &Row::name, c.selectedId), c.listed);
        EXPECT_EQ(shown(field), c.shown);
        // Without a list the selected row is not compared, so the -1 in the first two cases is
        // only a filler.
        if (c.listed) {
            EXPECT_EQ(field.selectedRow(), c.selectedRow);
        }
    }
}

TEST_F(AsyncComboFieldTest, ALeadingChoiceStandsForNoRowAndChoicesAreReportedAsRows) {
    AsyncComboField field(QStringLiteral("Applicable Tax"));
    field.setLeadingChoice(QStringLiteral("No tax"));
    const QList<Row> rates{{"t1", "GST (17.0%)"}, {"t2", "VAT (5.0%)"}};
    ASSERT_TRUE(field.showRows(Rows::data(rates), &Row::name, QStringLiteral("gone")));
    EXPECT_EQ(shown(field), "*No tax,GST (17.0%),VAT (5.0%)");
    EXPECT_EQ(field.selectedRow(), -1);
    // "t2" is entry 2 of the drop-down because "No tax" takes entry 0, yet it is row 1 of the
    // rates. The unknown id before it fell back to entry 0, which counts as row -1.
    field.showRows(Rows::data(rates), &Row::name, QStringLiteral("t2"));
    EXPECT_EQ(field.selectedRow(), 1);

    // The user's choices, by keyboard, name the row in the list given (the leading one is -1).
    QSignalSpy chosen(&field, &AsyncComboField::activated);
    field.resize(400, 90);
    field.show();
    field.comboBox()->setFocus();
    // From entry 2 the first Up reaches entry 1, reported as row 0, and the second reaches entry
    // 0, reported as -1.
    QTest::keyClick(field.comboBox(), Qt::Key_Up);
    QTest::keyClick(field.comboBox(), Qt::Key_Up);
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen[0][0].toInt(), 0);
    EXPECT_EQ(chosen[1][0].toInt(), -1);
    // Shown again, the leading text follows a new language.
    field.setLeadingChoice(QStringLiteral("بدون ضريبة"));
    EXPECT_EQ(field.comboBox()->itemText(0), QStringLiteral("بدون ضريبة"));
}

// Its loading bar holds the window's frames as a spinner does: entries that come at once are
// drawn without the bar, a failure or the entries let the window draw again.
TEST_F(AsyncComboFieldTest, ItsLoadingBarHoldsTheWindowsFramesUntilTheRowsCome) {
    QWidget window;
    window.resize(400, 120);
    auto* field = new AsyncComboField(QStringLiteral("Supplier"), &window);
    const QList<Row> rows{{"s1", "Karachi Wholesale"}};
    field->showRows(Rows::data(rows), &Row::name, {});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(frameHold::isHolding(&window));
    // Each round starts loading without rows, which brings the bar and the hold back even though
    // the round before ended with a list.
    for (const Rows& outcome : {Rows::data(rows), Rows::error(QStringLiteral("disk full"))}) {
        field->showRows(Rows::loading(), &Row::name, {});
        EXPECT_TRUE(frameHold::isHolding(&window));
        field->showRows(outcome, &Row::name, {});
        EXPECT_FALSE(frameHold::isHolding(&window));
    }
    field->showRows(Rows::loading(), &Row::name, {});
    ASSERT_TRUE(frameHold::isHolding(&window));
    // The window outlives the field here, so the field must release its hold as it is destroyed or
    // the window would stay undrawn. Deleting a child also takes it off its parent, so it is not
    // deleted twice.
    delete field;
    EXPECT_FALSE(frameHold::isHolding(&window)) << "a field gone while loading holds nothing";
}

TEST_F(AsyncComboFieldTest, AFailureCanBeNamedByTheFieldsOwnWord) {
    AsyncComboField field;
    // The word takes the place of "Error" before the colon, and the failure's own text still
    // follows it.
    field.setErrorWord(QStringLiteral("Error loading accounts"));
    EXPECT_FALSE(field.showRows(Rows::error(QStringLiteral("disk full")), &Row::name, {}));
    EXPECT_EQ(shown(field), "Error loading accounts: disk full");
    // Rows that come after the failure replace it.
    EXPECT_TRUE(field.showRows(Rows::data({{"a1", "3100 - Owner Drawings"}}), &Row::name, {}));
    EXPECT_EQ(shown(field), "3100 - Owner Drawings");
}

}  // namespace
}  // namespace kesto
