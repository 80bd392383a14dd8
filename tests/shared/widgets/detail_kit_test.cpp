// The detail-page kit: the page's record state, the header card, the figure table with its
// sums and the action rows, on the real router and theme, left to right and right to left.
#include "screen_test.h"
#include "shared/widgets/action_row.h"
#include "shared/widgets/async_view.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/chip.h"
#include "shared/widgets/detail_card.h"
#include "shared/widgets/figure_table.h"
#include "shared/widgets/scroll_page.h"
#include "shared/widgets/text_label.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kesto {
namespace {

using testing::settle;

// The tests take a page from page(), fill its column and settle before they measure, since widths
// and positions are real only once the layout has run.
class DetailKitTest : public testing::ScreenTest {
protected:
    // A detail page over the shown page, sized as the router's pages are.
    ScrollPage* page(int width = 680) {
        // The dashboard is opened first so that there is a current page to be the parent and give
        // the size. As its child, the new page is deleted with it, so no test deletes it.
        open<QWidget>(QStringLiteral("/dashboard"));
        QWidget* below = router().currentPage();
        auto* p = new ScrollPage(*cells, width, below);
        p->setGeometry(below->rect());
        p->show();
        return p;
    }
    // The x of w's left edge in the coordinates of in, which must be an ancestor of w, as mapTo
    // requires.
    static int left(const QWidget* w, const QWidget* in) { return w->mapTo(in, QPoint()).x(); }
};

TEST_F(DetailKitTest, ThePageWaitsForItsFirstRecordThenKeepsItInViewWhileItReloads) {
    ScrollPage* p = page();
    auto* view = p->pageView();
    EXPECT_TRUE(view->isShowingContent()) << "a page that loads nothing shows its column";
    // The flag says whether a record is already on screen. Loading with nothing drawn gives the
    // spinner.
    view->showDrawn(AsyncValue<int>::loading(), false);
    EXPECT_TRUE(view->isBusy());
    // A cached value arriving as "loading" is not drawn yet: still the spinner.
    view->showDrawn(AsyncValue<int>::loading(7), false);
    EXPECT_TRUE(view->isBusy());
    view->showDrawn(AsyncValue<int>::data(7), true);
    EXPECT_TRUE(view->isShowingContent());
    // The same value and state as the spinner case above; only the flag differs, and it alone
    // keeps the record in view.
    view->showDrawn(AsyncValue<int>::loading(7), true);
    EXPECT_TRUE(view->isShowingContent());
    view->showDrawn(AsyncValue<int>::error(QStringLiteral("Bad state: No element")), true);
    EXPECT_EQ(view->message(), "Error: Bad state: No element");

    // Each render builds the page again: what the last one built is gone.
    QPointer<TextLabel> first = ScrollPage::heading("Items");
    // Adding to the layout gives the heading its parent, so the next freshContent() can delete it.
    // No events run before the null check, so a deleteLater() would fail it.
    p->freshContent()->addWidget(first);
    auto* second = ScrollPage::heading("Items");
    p->freshContent()->addWidget(second);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(p->column()->parentWidget()->isAncestorOf(second));
}

TEST_F(DetailKitTest, APageThatFillsItsHeightLeavesTheRestToItsList) {
    ScrollPage* p = page(976);
    p->setFillsHeight(true);
    auto* card = new DetailCard(56);
    p->column()->addWidget(card);
    auto* list = new CardList;
    // The stretch of 1 against the card's default 0 gives the list the spare height.
    p->column()->addWidget(list, 1);
    settle(20);
    const QWidget* viewport = p->scrollArea()->viewport();
    EXPECT_GE(list->mapTo(viewport, QPoint(0, list->height())).y(), viewport->height() - 40) << "the list reaches the foot";
    EXPECT_EQ(p->scrollArea()->verticalScrollBar()->maximum(), 0) << "the page itself does not scroll";
}

TEST_F(DetailKitTest, TheHeaderCardShowsItsTitleChipFactsAndOneMark) {
    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        setLook(false, language);
        ScrollPage* p = page();
        auto* card = new DetailCard(56);
        card->title()->setText("INV-2026-0002");
        QPointer<QWidget> oldMark = new LetterAvatar("A", Qt::blue, 28, 0.15);
        // The card deletes this mark inside the next setMark(), so a caller must not keep a plain
        // pointer to a replaced mark.
        card->setMark(oldMark);
        card->setMark(new LetterAvatar("B", Qt::blue, 28, 0.15));
        EXPECT_TRUE(oldMark.isNull()) << "a new mark replaces the one before";
        Chip* chip = card->setChip("SENT", Qt::blue);
        // The same pointer comes back, so one kept from the first call stays valid when the state
        // changes.
        EXPECT_EQ(card->setChip("PAID", Qt::green), chip) << "one chip, told its new state";
        EXPECT_EQ(chip->text(), "PAID");
        card->addDivider();
        TextLabel* value = card->addFact("Customer", "Ayesha Khan", "customerName");
        p->column()->addWidget(card);
        settle(20);
        EXPECT_EQ(value->fullText(), "Ayesha Khan");
        // The value stands at the end side, the chip at the end of the title's row.
        const bool rtl = QString(language) == "ar";
        // Comparing with rtl checks both directions in one line: in English the value is right of
        // the title, so false equals false; in Arabic it is left, so true equals true.
        EXPECT_EQ(left(value, card) < left(card->title(), card), rtl);
        EXPECT_EQ(left(chip, card) < left(card->title(), card), rtl);
        EXPECT_EQ(left(card->mark(), card) > left(card->title(), card), rtl);
        const QSize hint = chip->sizeHint();
        chip->setPadding(16, 5);
        // The hint was read just before the change and must follow the new padding at once,
        // without a layout pass.
        EXPECT_EQ(chip->sizeHint(), hint + QSize(8, 2));
        // Without a mark, the chip is as tall as the title's line.
        auto* plain = new DetailCard;
        plain->title()->setText("BILL-2026-0001");
        Chip* status = plain->setChip("Pending", Qt::red);
        p->column()->addWidget(plain);
        settle(20);
        EXPECT_EQ(status->height(), plain->title()->height());
        // Taller than its own hint, so the height comes from the title's line and not from the
        // chip's text.
        EXPECT_GT(status->height(), status->sizeHint().height());
        EXPECT_EQ(card->title()->font().pixelSize(), 20) << "beside a mark";
        EXPECT_EQ(DetailCard().title()->font().pixelSize(), 22) << "alone";
    }
}

TEST_F(DetailKitTest, TheFigureTableKeepsEveryRowInViewAndScrollsOnlySideways) {
    ScrollPage* p = page();
    auto* table = new FigureTable({"Item", "Qty", "Price", "Total"});
    const QString longName = "Extra wide ergonomic office chair with lumbar support";
    table->addRow({longName, "2", "40.00", "80.00"});
    table->addRow({"Desk", "1", "120.00", "120.00"});
    p->column()->addWidget(table);
    p->column()->addWidget(sumLine("Subtotal: USD 200.00", "subtotalText"));
    TextLabel* total = sumLine("Total: USD 200.00", "totalText", SumStyle::Total, Qt::blue);
    p->column()->addWidget(total);
    TextLabel* due = sumLine("Amount Due: USD 20.00", "dueText", SumStyle::Note);
    p->column()->addWidget(due);
    settle(20);
    EXPECT_EQ(table->rows(), (QList<QStringList>{{longName, "2", "40.00", "80.00"}, {"Desk", "1", "120.00", "120.00"}}));
    // Two rows of four cells, found row by row: index 3 is the first row's total and index 4 is
    // "Desk". The count of 8 shows that the headings do not carry this name.
    const QList<TextLabel*> shown = table->findChildren<TextLabel*>("tableCell");
    ASSERT_EQ(shown.size(), 8);
    EXPECT_LE(shown[0]->width(), 150) << "a long description is cut";
    EXPECT_TRUE(shown[3]->font().bold()) << "the line total stands out";
    EXPECT_GT(total->font().pixelSize(), due->font().pixelSize());
    EXPECT_EQ(total->color(), QColor(Qt::blue));
    EXPECT_EQ(due->color(), NeumorphicTheme::colors().textSecondary);

    // With room, the first column takes up to its width; a fixed one holds it for short names too.
    table->setFirstColumnWidth(260);
    settle(20);
    EXPECT_GT(shown[0]->width(), 150);
    EXPECT_LE(shown[0]->width(), 260);
    // With true the width is no longer just an upper limit: "Desk" needs less than 150 but gets
    // all of it.
    table->setFirstColumnWidth(150, true);
    settle(20);
    EXPECT_EQ(shown[0]->width(), 150);
    EXPECT_EQ(shown[4]->width(), 150) << "Desk";

    // Narrower than its columns: it scrolls sideways and grows by the bar, so no row is cut.
    auto* sideways = table->findChild<QScrollArea*>("figureTableScroll");
    ASSERT_NE(sideways, nullptr);
    // The height is taken while there is nothing to scroll, as the zero maximum below confirms, to
    // compare with the height once the bar takes space.
    const int wide = sideways->height();
    EXPECT_EQ(sideways->horizontalScrollBar()->maximum(), 0);
    p->resize(300, p->height());
    settle(20);
    EXPECT_GT(sideways->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(sideways->height(), wide);
    // The viewport excludes the scroll bar, so this holds only if the bar's height was added to
    // the table and not taken from its rows.
    EXPECT_GE(sideways->viewport()->height(), sideways->widget()->sizeHint().height());
}

TEST_F(DetailKitTest, ActionRowsShareTheirWidthAndAreOffTogether) {
    ScrollPage* p = page();
    auto* actions = new ActionRow;
    EXPECT_TRUE(actions->isEmpty());
    QPushButton* remind = actions->addButton("Send WhatsApp Reminder", Qt::green, ActionRow::Filled, "whatsAppButton");
    // The last argument is the row: these two share row 1, below the reminder, which is given
    // none.
    QPushButton* paid = actions->addButton("Mark as Paid", Qt::darkGreen, ActionRow::Filled, "markPaidButton", 1);
    QPushButton* cancel = actions->addButton("Cancel Invoice", Qt::red, ActionRow::Outlined, "cancelInvoiceButton", 1);
    p->column()->addWidget(actions);
    settle(20);
    EXPECT_EQ(actions->button("markPaidButton"), paid);
    EXPECT_EQ(actions->button("nothing"), nullptr);
    EXPECT_LT(remind->mapTo(actions, QPoint()).y(), paid->mapTo(actions, QPoint()).y());
    EXPECT_EQ(paid->mapTo(actions, QPoint()).y(), cancel->mapTo(actions, QPoint()).y());
    EXPECT_LE(std::abs(paid->width() - cancel->width()), 1);
    // Two halves and their gap make the full width: for example, at 600 with a gap of 10 each half
    // is 295, and 600 is more than 588.
    EXPECT_GT(remind->width(), paid->width() * 2 - 2) << "alone in its row, a button spans it";
    actions->setButtonsEnabled(false);
    for (QPushButton* b : {remind, paid, cancel}) EXPECT_FALSE(b->isEnabled());
    actions->setButtonsEnabled(true);
    for (QPushButton* b : {remind, paid, cancel}) EXPECT_TRUE(b->isEnabled());
}

}  // namespace
}  // namespace kesto
