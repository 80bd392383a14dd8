// A card list of thousands of records builds only the cards near the view, and the keyboard,
// scrolling and lookups by key still reach every record.
#include "features/dashboard/screens/dashboard_screen.h"
#include "screen_test.h"
#include "screenshot.h"
#include "shared/widgets/card_list.h"
#include "shared/widgets/text_label.h"

#include <QApplication>
#include <QMap>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

namespace kesto {
namespace {

using testing::settle;

class CardListLazyTest : public testing::ScreenTest {
protected:
    CardList* showList(int count) {
        // The page's own content loads in the background; once there, it no longer moves the list.
        auto* dashboard = open<DashboardScreen>(QStringLiteral("/dashboard"));
        EXPECT_TRUE(dashboard && testing::waitUntil([&] { return dashboard->shown() != DashboardScreen::Shown::Loading; }));
        QWidget* window = router().view()->window();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        QWidget* page = router().currentPage();
        auto* list = new CardList(page);
        if (page->layout())
            page->layout()->addWidget(list);
        else
            list->setGeometry(page->rect());
        list->show();
        list->resize(600, 600);
        keys.clear();
        for (int i = 0; i < count; ++i) keys << QStringLiteral("k%1").arg(i);
        list->setRows(keys, [this](int i) {
            built << i;
            auto* row = new CardRow(new TextLabel(QStringLiteral("Card %1").arg(i)), keys[i]);
            row->setAccessibleName(keys[i]);
            return row;
        });
        settle(20);
        return list;
    }
    // Built cards lie top to bottom in record order, none over another.
    static void expectInOrder(CardList* list, const QStringList& keys) {
        int lastIndex = -1, lastTop = -1;
        for (CardRow* r : list->rows()) {
            const int index = int(keys.indexOf(r->key()));
            EXPECT_GT(index, lastIndex);
            EXPECT_GT(r->y(), lastTop) << r->key().toStdString();
            lastIndex = index;
            lastTop = r->y();
        }
    }
    QStringList keys;
    QList<int> built;
};

TEST_F(CardListLazyTest, BuildsOnlyTheCardsNearTheView) {
    CardList* list = showList(5000);
    EXPECT_EQ(list->keys().size(), 5000);
    EXPECT_GE(built.size(), CardList::firstBuilt);
    EXPECT_LT(built.size(), 100) << "a screenful and a margin, not every record";
    EXPECT_EQ(list->rows().size(), built.size());
    // Room is kept for every record, so the scroll bar spans the whole list.
    EXPECT_GT(list->verticalScrollBar()->maximum(), 5000 * 20);

    // Scrolled to the end, the last cards are built and placed after the others.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    settle(20);
    ASSERT_TRUE(built.contains(4999));
    EXPECT_LT(built.size(), 200);
    CardRow* last = list->row("k4999");
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->visibleRegion().boundingRect().isValid()) << "the last card is in view";
    expectInOrder(list, keys);

    // Half way down, by the scroll bar as a user drags it: cards fill the view, evenly spaced.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
    settle(20);
    int inView = 0;
    for (CardRow* r : list->rows())
        if (!r->visibleRegion().isEmpty()) ++inView;
    EXPECT_GE(inView, 600 / (list->row("k0")->height() + 1));
    testing::saveScreenshot(*list, QStringLiteral("card_list_lazy_middle"));
}

// A list just given its rows builds the cards in view and no more; the cards beyond come with
// the first scroll, before it is drawn.
TEST_F(CardListLazyTest, AListJustFilledBuildsTheCardsInViewAndAScrollThoseAhead) {
    CardList* list = showList(0);
    QStringList many;
    for (int i = 0; i < 5000; ++i) many << QStringLiteral("r%1").arg(i);
    list->setRows(many, [many](int i) { return new CardRow(new TextLabel(many[i]), many[i]); });
    const auto viewBottom = [list] { return list->verticalScrollBar()->value() + list->viewport()->height(); };
    ASSERT_FALSE(list->rows().isEmpty());
    for (CardRow* row : list->rows()) EXPECT_LT(row->y(), viewBottom()) << row->key().toStdString();
    EXPECT_GE(list->rows().last()->geometry().bottom(), viewBottom()) << "the view is filled";

    list->verticalScrollBar()->setValue(1);
    const QList<CardRow*> cards = list->rows();
    EXPECT_TRUE(std::any_of(cards.cbegin(), cards.cend(), [&](CardRow* row) { return row->y() > viewBottom(); }))
        << "the scroll builds ahead of the view";
}

TEST_F(CardListLazyTest, KeyboardAndLookupsReachRecordsNotBuiltYet) {
    CardList* list = showList(3000);
    // A lookup by key builds that card.
    ASSERT_FALSE(built.contains(1500));
    CardRow* middle = list->row("k1500");
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->key(), "k1500");
    EXPECT_TRUE(built.contains(1500));
    EXPECT_EQ(list->row("nope"), nullptr);

    // End from the first card goes to the last record, Up to the one before, Home back.
    list->focusFirst();
    ASSERT_EQ(QApplication::focusWidget(), list->row("k0"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(static_cast<CardRow*>(QApplication::focusWidget())->key(), "k2999");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(static_cast<CardRow*>(QApplication::focusWidget())->key(), "k2998");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    EXPECT_EQ(static_cast<CardRow*>(QApplication::focusWidget())->key(), "k0");
    expectInOrder(list, keys);

    // Enter on a card far down opens it.
    QStringList opened;
    QObject::connect(list, &CardList::activated, [&](const QString& key) { opened << key; });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    const QString paged = static_cast<CardRow*>(QApplication::focusWidget())->key();
    EXPECT_NE(paged, "k0");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{paged});
}

TEST_F(CardListLazyTest, FocusStaysOnItsRecordWhenTheListIsReplaced) {
    CardList* list = showList(2000);
    CardRow* far = list->row("k1200");
    far->setFocus();
    ASSERT_TRUE(far->hasFocus());
    // The same records again (a refresh after a write): the focused record keeps focus.
    list->setRows(keys, [this](int i) { return new CardRow(new TextLabel(QStringLiteral("Again %1").arg(i)), keys[i]); });
    settle(20);
    auto* focused = qobject_cast<CardRow*>(QApplication::focusWidget());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->key(), "k1200");
    EXPECT_LT(list->rows().size(), 100);
}

// A refresh with stamps keeps the card of every record still listed as it was, builds the
// cards of records that are new or changed, and drops the rest.
TEST_F(CardListLazyTest, StampedCardsAreKeptByKeyAcrossARefresh) {
    CardList* list = showList(0);
    QHash<QString, int> version;
    int made = 0;
    auto fill = [&](const QStringList& shown) {
        list->setRows(
            shown,
            [&, shown](int i) {
                ++made;
                return new CardRow(new TextLabel(shown[i] + " v" + QString::number(version.value(shown[i]))), shown[i]);
            },
            {}, [&, shown](int i) { return size_t(qHash(shown[i]) ^ size_t(version.value(shown[i]))); });
        settle(5);
    };
    fill({"a", "b", "c", "d"});
    ASSERT_EQ(made, 4);
    const QPointer<CardRow> a = list->row("a"), b = list->row("b"), c = list->row("c"), d = list->row("d");
    c->setFocus();

    // "b" changed, "d" is gone, "e" is new, and the order moved: only "b" and "e" are made.
    version["b"] = 1;
    made = 0;
    fill({"e", "c", "a", "b"});
    EXPECT_EQ(made, 2);
    EXPECT_EQ(list->row("a"), a.data());
    EXPECT_EQ(list->row("c"), c.data());
    EXPECT_NE(list->row("b"), b.data());
    EXPECT_TRUE(c->hasFocus()) << "the kept card keeps focus";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull()) << "a card no record took over goes";
    EXPECT_TRUE(b.isNull());
    expectInOrder(list, {"e", "c", "a", "b"});

    // Without stamps every card is made again.
    made = 0;
    list->setRows(QStringList{"a", "c"}, [&](int i) {
        ++made;
        return new CardRow(new TextLabel("plain"), i == 0 ? "a" : "c");
    });
    EXPECT_EQ(made, 2);
}

// A keystroke that leaves the cards in view as they were (or adds records below them) paints
// none of them again: only what changed is drawn (the scroll bar, where it lies over a card).
TEST_F(CardListLazyTest, ARefreshThatKeepsTheCardsInViewPaintsNoneOfThem) {
    CardList* list = showList(0);
    auto fill = [&](const QStringList& shown) {
        list->setRows(
            shown, [shown](int i) { return new CardRow(new TextLabel(shown[i]), shown[i]); }, {},
            [shown](int i) { return size_t(qHash(shown[i])); });
        settle(5);
    };
    QStringList shown;
    for (int i = 0; i < 30; ++i) shown << QStringLiteral("r%1").arg(i);
    fill(shown);
    // What of the cards was painted, on the screen, outside the scroll bar.
    struct Painted : QObject {
        QRect bar;
        QRegion outside;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                auto* widget = static_cast<QWidget*>(watched);
                const QRegion region = static_cast<QPaintEvent*>(event)->region().translated(widget->mapToGlobal(QPoint()));
                outside += region.subtracted(bar);
            }
            return false;
        }
    } painted;
    const QScrollBar* bar = list->verticalScrollBar();
    painted.bar = QRect(bar->mapToGlobal(QPoint()), bar->size());
    QList<CardRow*> inView;
    for (CardRow* row : list->rows())
        if (!row->visibleRegion().isEmpty()) inView << row;
    ASSERT_GE(inView.size(), 3);
    for (CardRow* row : inView) row->installEventFilter(&painted);
    // The first paints of the list (and of the window becoming active, which a loaded machine
    // may deliver late) are over before anything is counted: a quiet moment with no paint.
    for (int tries = 0; tries < 100; ++tries) {
        painted.outside = {};
        settle(30);
        if (painted.outside.isEmpty()) break;
    }
    ASSERT_TRUE(painted.outside.isEmpty()) << "the list never stopped painting";

    fill(shown);
    EXPECT_TRUE(painted.outside.isEmpty()) << "the same rows";
    fill(shown + QStringList{QStringLiteral("new")});
    EXPECT_TRUE(painted.outside.isEmpty()) << "a record added below the view";
    fill(shown.mid(0, 25));
    EXPECT_TRUE(painted.outside.isEmpty()) << "records gone from below the view";
    for (CardRow* row : inView) EXPECT_EQ(list->row(row->key()), row);

    // A card that changes place is drawn where it went.
    fill(shown.mid(1, 24));
    EXPECT_FALSE(painted.outside.isEmpty());
}

TEST_F(CardListLazyTest, ACardWhoseRecordLeftIsShownAgainForANewRecord) {
    CardList* list = showList(0);
    int made = 0;
    QStringList shownOn;
    auto label = [](CardRow* row) { return row->findChild<TextLabel*>()->text(); };
    auto fill = [&](const QStringList& shown) {
        list->setRebinder([&, shown](CardRow* row, int i) {
            row->findChild<TextLabel*>()->setText(shown[i]);
            row->setDeletable(shown[i].startsWith('d'));
            shownOn << shown[i];
            return true;
        });
        list->setRows(
            shown,
            [&, shown](int i) {
                ++made;
                auto* row = new CardRow(new TextLabel(shown[i]), shown[i]);
                row->setDeletable(shown[i].startsWith('d'));
                return row;
            },
            {}, [shown](int i) { return size_t(qHash(shown[i])); });
        settle(5);
    };
    fill({"a", "b", "c"});
    ASSERT_EQ(made, 3);
    const QPointer<CardRow> a = list->row("a"), b = list->row("b"), c = list->row("c");

    // "a" stays; "b" and "c" left, so their cards show "d1" and "e" (no card is made), and
    // "c2" gets a card made for it.
    made = 0;
    fill({"d1", "a", "e", "c2"});
    EXPECT_EQ(made, 1);
    EXPECT_EQ(shownOn.size(), 2);
    EXPECT_EQ(list->row("a"), a.data());
    for (const QString key : {"d1", "a", "e", "c2"}) {
        CardRow* row = list->row(key);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->key(), key);
        EXPECT_EQ(label(row), key);
        EXPECT_EQ(row->isDeletable(), key.startsWith('d'));
    }
    EXPECT_TRUE(list->row("d1") == b.data() || list->row("d1") == c.data());
    QSignalSpy activated(list, &CardList::activated);
    list->row("e")->setFocus();
    QTest::keyClick(list->row("e"), Qt::Key_Return);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.first().first().toString(), "e") << "a card shown again opens its new record";
    expectInOrder(list, {"d1", "a", "e", "c2"});

    // A spare whose record is still listed waits for it, though records before it need cards.
    const QPointer<CardRow> e = list->row("e");
    shownOn.clear();
    made = 0;
    fill({"x", "y", "e"});
    EXPECT_EQ(made, 0);
    EXPECT_EQ(shownOn, (QStringList{"x", "y"})) << "cards whose records left show x and y; e keeps its own";
    EXPECT_EQ(list->row("e"), e.data());
    EXPECT_EQ(label(list->row("e")), "e");
}

// When every record in view is new, each card shows the record of the place it stands in:
// none moves, so no card is drawn whole again for a search that changes every row.
TEST_F(CardListLazyTest, NewRecordsAreShownOnTheCardsWhereTheyStand) {
    CardList* list = showList(0);
    auto label = [](CardRow* row) { return row->findChild<TextLabel*>()->text(); };
    auto fill = [&](const QStringList& shown) {
        list->setRebinder([shown](CardRow* row, int i) {
            row->findChild<TextLabel*>()->setText(shown[i]);
            return true;
        });
        list->setRows(
            shown, [shown](int i) { return new CardRow(new TextLabel(shown[i]), shown[i]); }, {},
            [shown](int i) { return size_t(qHash(shown[i])); });
        settle(5);
    };
    QStringList before, after;
    for (int i = 0; i < 40; ++i) {
        before << QStringLiteral("old%1").arg(i);
        after << QStringLiteral("new%1").arg(i);
    }
    fill(before);
    QMap<int, QPointer<CardRow>> atY;
    for (CardRow* row : list->rows())
        if (!row->visibleRegion().isEmpty()) atY.insert(row->y(), row);
    ASSERT_GE(atY.size(), 3);

    fill(after);
    for (auto it = atY.cbegin(); it != atY.cend(); ++it) {
        ASSERT_FALSE(it.value().isNull());
        EXPECT_EQ(it.value()->y(), it.key()) << "the card stayed where it stood";
        const QString key = it.value()->key();
        EXPECT_TRUE(key.startsWith("new"));
        EXPECT_EQ(label(it.value()), key);
        EXPECT_EQ(list->row(key), it.value().data());
    }
    expectInOrder(list, after);
}

// Rows that overflow the view bring the scroll bar with them, before anything is painted: the
// cards are built at the width they keep, not drawn once at the old width and again beside it.
TEST_F(CardListLazyTest, RowsThatOverflowTheViewComeWithTheScrollBar) {
    CardList* list = showList(0);
    ASSERT_FALSE(list->verticalScrollBar()->isVisible());
    QStringList shown;
    for (int i = 0; i < 40; ++i) shown << QStringLiteral("row%1").arg(i);
    list->setRows(shown, [shown](int i) { return new CardRow(new TextLabel(shown[i]), shown[i]); });
    // No event has been handled since the rows were given.
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
    ASSERT_FALSE(list->rows().isEmpty());
    for (CardRow* row : list->rows()) EXPECT_EQ(row->width(), list->viewport()->width()) << row->key().toStdString();

    // Back to a few rows: the bar goes at once, and the cards take the whole width.
    list->setRows(shown.mid(0, 2), [shown](int i) { return new CardRow(new TextLabel(shown[i]), shown[i]); });
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());
    for (CardRow* row : list->rows()) EXPECT_EQ(row->width(), list->viewport()->width());
}


// A card is laid out once, at the place and width it keeps: shown first at a new widget's size it
// would lay its texts out (and cut them) there for nothing. Only the first card, built before
// the rows tell whether the scroll bar comes, may be laid out again beside it.
TEST_F(CardListLazyTest, ACardIsLaidOutOnceWhereItStands) {
    CardList* list = showList(0);
    struct Resizes : QObject {
        QMap<QString, QList<QSize>> sizes;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Resize)
                sizes[static_cast<CardRow*>(watched)->key()] << static_cast<QResizeEvent*>(event)->size();
            return false;
        }
    } resizes;
    for (const int count : {3, 40}) {
        resizes.sizes.clear();
        QStringList shown;
        for (int i = 0; i < count; ++i) shown << QStringLiteral("row%1-%2").arg(count).arg(i);
        list->setRows(shown, [&](int i) {
            auto* row = new CardRow(new TextLabel(shown[i]), shown[i]);
            row->installEventFilter(&resizes);
            return row;
        });
        settle(20);
        ASSERT_FALSE(list->rows().isEmpty());
        for (CardRow* row : list->rows()) {
            const QList<QSize> got = resizes.sizes.value(row->key());
            ASSERT_FALSE(got.isEmpty()) << row->key().toStdString();
            EXPECT_LE(got.size(), row == list->rows().first() && count > 3 ? 2 : 1) << row->key().toStdString();
            EXPECT_EQ(got.last(), row->size());
        }
    }
}
}  // namespace
}  // namespace kesto
