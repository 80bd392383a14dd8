// A column of a screen's own rows: built a batch at a time as it is scrolled (or only what
// fills the view, the rest standing in), replaced whole without losing the reader's place,
// and hosted by a list screen framed as a page.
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

// A layout pass may run before the event loop comes round (one the page still had to run when
// the data changed): the new rows count in it from the start, so the page never shrinks for a
// moment, the reader stays where they were and no batch more is built.
TEST_F(RowColumnTest, ARefreshNeverShrinksThePageForAMoment) {
    auto* column = fill(hostPage(), new RowColumn(600, 10), QSize(600, 400));
    column->setRows(100, rowsNamed("a"));
    scrollToEnd(column);
    scrollToEnd(column);
    ASSERT_EQ(shown(column).size(), 30);
    const int place = column->verticalScrollBar()->value();
    ASSERT_GT(place, 0);

    column->setRows(100, rowsNamed("b"));
    column->rows()->activate();
    EXPECT_GE(column->rows()->parentWidget()->sizeHint().height(), 30 * 60);
    const QStringList rows = shown(column);
    ASSERT_EQ(rows.size(), 30);
    EXPECT_EQ(rows.last(), "b29");
    EXPECT_EQ(column->verticalScrollBar()->value(), place);
}

TEST_F(RowColumnTest, AViewThatGrowsPastItsRowsGetsTheNextBatch) {
    auto* column = fill(hostPage(), new RowColumn(600, 10), QSize(600, 400));
    column->setRows(100, rowsNamed("a"));
    settle(20);
    ASSERT_EQ(column->rowCount(), 10);
    // Ten rows of 60 in 1000 pixels: nothing is left to scroll to that would ask for more.
    column->resize(600, 1000);
    EXPECT_TRUE(waitUntil([&] { return column->rowCount() == 20; }));
    settle(20);
    EXPECT_EQ(column->rowCount(), 20) << "twenty rows reach past the view";
}

// A page of its own rows as a report lays it out (rows, then a closing stretch), paged from
// what fills its view.
struct FilledPage {
    QScrollArea* scroll;
    RowBatches* batches;
    // The page in `scroll`, built in batches of ten from the rows that fill the view.
    static FilledPage in(QScrollArea* scroll) {
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* content = new QWidget;
        auto* rows = new QVBoxLayout(content);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        rows->addStretch(1);
        scroll->setWidget(content);
        return {scroll, new RowBatches(scroll, rows, 10, RowBatches::Start::FillView)};
    }
    QWidget* row(int i) const { return scroll->widget()->findChild<QWidget*>(QStringLiteral("row%1").arg(i)); }
    // The rows built, top to bottom.
    QStringList built() const {
        QStringList out;
        auto* rows = static_cast<QVBoxLayout*>(scroll->widget()->layout());
        for (int i = 0; i < rows->count(); ++i)
            if (auto* label = qobject_cast<TextLabel*>(rows->itemAt(i)->widget())) out << label->fullText();
        return out;
    }
    // Whether row i lies (at least partly) in the part of the page the reader sees.
    bool inView(int i) const {
        const QWidget* r = row(i);
        if (!r || !r->isVisible()) return false;
        const QRect seen(QPoint(0, scroll->verticalScrollBar()->value()), scroll->viewport()->size());
        return seen.intersects(r->geometry());
    }
};

TEST_F(RowColumnTest, APageThatFillsItsViewBuildsWhatItShowsAndTheRestAsTheyComeNear) {
    FilledPage page = FilledPage::in(fill(hostPage(), new QScrollArea, QSize(600, 400)));
    QWidget* content = page.scroll->widget();
    QScrollArea* scroll = page.scroll;
    RowMaker named = [this](int i) -> QWidget* {
        made << QString::number(i);
        auto* row = new TextLabel(QStringLiteral("a") + QString::number(i));
        row->setObjectName(QStringLiteral("row%1").arg(i));
        row->setFixedHeight(60);
        return row;
    };
    page.batches->setRows(100, named);
    ASSERT_TRUE(waitUntil([&] { return page.inView(0); }));
    settle(30);
    // Seven rows of 60 are the first to reach past 400 pixels; no batch of ten.
    EXPECT_EQ(made.size(), 7);
    EXPECT_TRUE(page.inView(6));
    // The rows not built stand in at their height: the page is whole, its scroll bar true.
    EXPECT_EQ(content->height(), 100 * 60);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 100 * 60 - scroll->viewport()->height());

    // Scrolling builds every row that comes into the view, and some ahead; never all.
    for (const int to : {150, 700, 2000}) {
        scroll->verticalScrollBar()->setValue(to);
        EXPECT_TRUE(waitUntil([&] { return page.inView((to + 399) / 60); }));
        settle(30);
        for (int i = to / 60; i <= (to + 399) / 60; ++i) EXPECT_TRUE(page.inView(i)) << "row " << i << " at " << to;
        EXPECT_LT(made.size(), 100);
    }
    // A jump to the end: the last rows show where the view is, every row in order.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    EXPECT_TRUE(waitUntil([&] { return page.inView(99); }));
    settle(30);
    EXPECT_EQ(content->height(), 100 * 60) << "the page kept its height";
    QStringList all;
    for (int i = 0; i < 100; ++i) all << QStringLiteral("a") + QString::number(i);
    EXPECT_EQ(page.built(), all);
    EXPECT_EQ(made.size(), 100) << "each row made once";

    // New rows keep as many as were shown, and fewer rows leave no room standing in.
    made.clear();
    page.batches->setRows(3, named);
    settle(30);
    EXPECT_EQ(made.size(), 3);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
}

TEST_F(RowColumnTest, RowsOfSeveralKindsStandInAtTheHeightOfTheirOwnKind) {
    FilledPage page = FilledPage::in(fill(hostPage(), new QScrollArea, QSize(600, 400)));
    QWidget* content = page.scroll->widget();
    QScrollArea* scroll = page.scroll;
    // A heading 20 high before every nine tiles 60 high.
    auto heading = [](int i) { return i % 10 == 0; };
    page.batches->setKinds([heading](int i) { return heading(i) ? 1 : 0; });
    page.batches->setRows(100, [this, heading](int i) -> QWidget* {
        made << QString::number(i);
        auto* row = new TextLabel(QStringLiteral("a") + QString::number(i));
        row->setObjectName(QStringLiteral("row%1").arg(i));
        row->setFixedHeight(heading(i) ? 20 : 60);
        return row;
    });
    const int whole = 10 * 20 + 90 * 60;
    ASSERT_TRUE(waitUntil([&] { return page.inView(0); }));
    settle(30);
    EXPECT_LT(made.size(), 100);
    // Each row not built stands in at its own kind's height: the page is whole from the start.
    EXPECT_EQ(content->height(), whole);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    EXPECT_TRUE(waitUntil([&] { return page.inView(99); }));
    settle(30);
    EXPECT_EQ(made.size(), 100);
    EXPECT_EQ(content->height(), whole) << "the page kept its height";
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
