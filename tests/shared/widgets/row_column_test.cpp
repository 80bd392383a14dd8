// A column of a screen's own rows: built a batch at a time as it is scrolled, replaced whole
// without losing the reader's place, and hosted by a list screen framed as a page.
#include "core/localization/app_localization.h"
#include "core/state/app_providers.h"
#include "screen_test.h"
#include "wait.h"
#include "shared/widgets/async_view.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/list_screen.h"
#include "shared/widgets/row_column.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/search_field.h"
#include "shared/widgets/text_label.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace kesto {
namespace {

using testing::settle;
using testing::waitUntil;

class RowColumnTest : public testing::ScreenTest {
protected:
    QWidget* hostPage() {
        open<QWidget>(QStringLiteral("/dashboard"));
        return router().currentPage();
    }
    template <typename W>
    W* fill(QWidget* page, W* widget, QSize size = {}) {
        widget->setParent(page);
        widget->setGeometry(QRect(QPoint(0, 0), size.isValid() ? size : page->size()));
        widget->show();
        widget->raise();
        return widget;
    }
    // Rows 60 high, named "<prefix><index>", every index made noted.
    RowMaker rowsNamed(const QString& prefix) {
        return [this, prefix](int i) -> QWidget* {
            made << prefix + QString::number(i);
            auto* row = new TextLabel(prefix + QString::number(i));
            row->setObjectName(QStringLiteral("row"));
            row->setFixedHeight(60);
            return row;
        };
    }
    // The rows shown, in their order down the column (a row put in a shown page shows a moment later).
    static QStringList shown(RowColumn* column) {
        settle(20);
        QStringList out;
        for (int i = 0; i < column->rows()->count(); ++i) {
            auto* label = qobject_cast<TextLabel*>(column->rows()->itemAt(i)->widget());
            if (label && label->isVisibleTo(column)) out << label->fullText();
        }
        return out;
    }
    static void scrollToEnd(RowColumn* column) {
        // The page takes the rows' height first.
        EXPECT_TRUE(waitUntil([&] { return column->widget()->height() >= column->rowCount() * 60; }));
        column->verticalScrollBar()->setValue(column->verticalScrollBar()->maximum());
    }
    QStringList made;
};

TEST_F(RowColumnTest, LongListsComeABatchAtATimeAndARefreshKeepsThePlace) {
    auto* column = fill(hostPage(), new RowColumn(600, 10), QSize(600, 400));
    column->setRows(100, rowsNamed("a"));
    EXPECT_EQ(column->rowCount(), 10);
    EXPECT_EQ(made.size(), 10) << "only the first batch is made";
    scrollToEnd(column);
    EXPECT_EQ(column->rowCount(), 20);
    scrollToEnd(column);
    EXPECT_EQ(column->rowCount(), 30);
    const QStringList first = shown(column);
    ASSERT_EQ(first.size(), 30);
    EXPECT_EQ(first.first(), "a0");
    EXPECT_EQ(first.last(), "a29");

    // New data: the old rows go at once, as many new ones come as the reader had.
    QPointer<QWidget> old = column->findChild<QWidget*>(QStringLiteral("row"));
    made.clear();
    column->setRows(100, rowsNamed("b"));
    EXPECT_TRUE(!old || !old->isVisibleTo(column));
    EXPECT_EQ(made.size(), 30);
    const QStringList second = shown(column);
    ASSERT_EQ(second.size(), 30);
    EXPECT_EQ(second.first(), "b0");
    EXPECT_TRUE(old.isNull()) << "replaced rows are deleted";

    // Fewer rows than shown: only those; scrolling on builds nothing past the end.
    column->setRows(3, rowsNamed("c"));
    EXPECT_EQ(shown(column), (QStringList{"c0", "c1", "c2"}));
    scrollToEnd(column);
    EXPECT_EQ(column->rowCount(), 3);
    column->setRows(0, rowsNamed("d"));
    EXPECT_TRUE(shown(column).isEmpty());
}

TEST_F(RowColumnTest, WithoutABatchEveryRowIsBuiltAtOnce) {
    auto* column = fill(hostPage(), new RowColumn, QSize(600, 400));
    column->setRows(50, rowsNamed("a"));
    EXPECT_EQ(column->rowCount(), 50);
    EXPECT_EQ(shown(column).size(), 50);
}

TEST_F(RowColumnTest, AListFramedAsAPageShowsItsOwnRowsUnderTheStatesOfTheList) {
    QWidget* page = hostPage();
    auto* screen = fill(page, new ListScreen(*cells));
    screen->framePage(&router());
    auto* column = new RowColumn(600);
    screen->setListContent(column);
    auto* above = new TextLabel(QStringLiteral("Buttons"));
    above->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    screen->addAboveList(above, Qt::AlignHCenter);
    screen->pageView()->showContent();
    settle(20);
    EXPECT_FALSE(screen->searchField()->isVisibleTo(screen));
    EXPECT_EQ(screen->list(), nullptr);
    EXPECT_FALSE(screen->header()->backButton()->isVisibleTo(screen)) << "nothing below the first page";
    // Centred at its own width above the rows.
    EXPECT_LT(above->width(), screen->width() / 2);
    EXPECT_NEAR(above->geometry().center().x(), above->parentWidget()->width() / 2, 2);

    screen->listView()->setEmptyText(QStringLiteral("Nothing yet"));
    const auto isEmpty = [](const QList<int>& rows) { return rows.isEmpty(); };
    screen->listView()->show(AsyncValue<QList<int>>::loading(), isEmpty);
    EXPECT_EQ(screen->listView()->shown(), AsyncView::Shown::Busy);
    screen->listView()->show(AsyncValue<QList<int>>::data({}), isEmpty);
    EXPECT_EQ(screen->listView()->message(), "Nothing yet");
    screen->listView()->show(AsyncValue<QList<int>>::data({1, 2}), isEmpty);
    column->setRows(2, rowsNamed("a"));
    EXPECT_TRUE(column->isVisibleTo(screen));
    EXPECT_EQ(shown(column), (QStringList{"a0", "a1"}));

    // The search box's ways into a card list lead nowhere here, and break nothing.
    QTest::keyClick(screen->searchField()->lineEdit(), Qt::Key_Down);
    QTest::keyClick(screen->searchField()->lineEdit(), Qt::Key_Return);
}

TEST_F(RowColumnTest, AListOfTheCompanysRecordsShowsAgainForANewLookOrLanguageAndOnRefresh) {
    addCompany();
    auto* screen = fill(hostPage(), new ListScreen(*cells));
    QStringList seen;
    screen->followCompany(QStringLiteral("no_business"), [&](const Company* company) {
        seen << (company ? company->name() : QStringLiteral("none")) + QLatin1Char('/') + tx("search");
    });
    ASSERT_TRUE(waitUntil([&] { return screen->pageView()->isShowingContent(); }));
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), "Green Valley Traders/Search");
    seen.clear();
    cells->notifier(themeModeProvider).toggle(true);
    ASSERT_TRUE(waitUntil([&] { return !seen.isEmpty(); }));
    seen.clear();
    AppLocalization::instance().setLanguage(QStringLiteral("fr"));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.last(), "Green Valley Traders/" + tx("search"));
    EXPECT_NE(tx("search"), "Search");
    screen->refresh();
    EXPECT_EQ(seen.size(), 2);
    delete screen;  // before `seen` goes
    cells->notifier(themeModeProvider).toggle(false);
}

}  // namespace
}  // namespace kesto
