#include "core/theme/neumorphic_style.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/tab_strip.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace kesto {
namespace {

class NeumorphicStyleTest : public ::testing::Test {
protected:
    void SetUp() override { look(false); }
    void TearDown() override { look(false); }
    static void look(bool dark) {
        NeumorphicTheme::setDark(dark);
        NeumorphicTheme::apply(*qApp);
    }
    // A shown window around `w`, laid out at `size`.
    template <typename W>
    W* host(W* w, QSize size = {320, 120}) {
        m_window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(m_window.get());
        column->addWidget(w);
        m_window->resize(size);
        m_window->show();
        QApplication::processEvents();
        return w;
    }
    static QImage shot(QWidget* w) { return w->grab().toImage(); }
    static bool near(const QColor& a, const QColor& b, int tolerance = 12) {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
               std::abs(a.blue() - b.blue()) <= tolerance;
    }
    // `top` laid over an opaque `under`.
    static QColor over(const QColor& top, const QColor& under) {
        const qreal a = top.alphaF();
        return QColor::fromRgbF(top.redF() * a + under.redF() * (1 - a), top.greenF() * a + under.greenF() * (1 - a),
                                top.blueF() * a + under.blueF() * (1 - a));
    }
    std::unique_ptr<QWidget> m_window;
};

// The application draws its controls with the theme's style and no style sheet; a theme switch
// makes a new style, which every open widget hears, and a page made at once after the switch
// already takes the new colours from its window.
TEST_F(NeumorphicStyleTest, ASwitchMakesANewStyleAndAPageMadeAtOnceTakesItsColours) {
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    auto* style = qobject_cast<NeumorphicStyle*>(qApp->style());
    ASSERT_NE(style, nullptr);
    EXPECT_FALSE(style->isDark());
    struct Listener : QLabel {
        int styleChanges = 0;
        void changeEvent(QEvent* e) override {
            if (e->type() == QEvent::StyleChange) ++styleChanges;
            QLabel::changeEvent(e);
        }
    };
    auto* open = host(new Listener);
    look(true);
    const auto* dark = qobject_cast<NeumorphicStyle*>(qApp->style());
    ASSERT_NE(dark, nullptr);
    EXPECT_TRUE(dark->isDark());
    EXPECT_GE(open->styleChanges, 1);
    // Applying the same theme again keeps the style.
    look(true);
    EXPECT_EQ(qApp->style(), dark);
    QApplication::processEvents();
    EXPECT_EQ(open->palette().color(QPalette::WindowText), NeumorphicPalette::dark().textPrimary);
    // No event loop between the switch and the new page.
    look(false);
    auto* made = new QLabel(m_window.get());
    EXPECT_EQ(made->palette().color(QPalette::WindowText), NeumorphicPalette::light().textPrimary);
    EXPECT_EQ(open->palette().color(QPalette::WindowText), NeumorphicPalette::light().textPrimary);
}

// A framed field pads its text by the hairline and 10 x 7; a frameless one (on a surface of the
// kit) takes exactly its text and draws nothing of its own.
TEST_F(NeumorphicStyleTest, FieldsPadTheirTextAndAFramelessOneDrawsNothing) {
    auto* framed = new QLineEdit;
    auto* frameless = new QLineEdit;
    frameless->setFrame(false);
    auto* area = new QPlainTextEdit;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    for (QWidget* w : {static_cast<QWidget*>(framed), static_cast<QWidget*>(frameless), static_cast<QWidget*>(area)})
        column->addWidget(w);
    host(page, {360, 260});
    EXPECT_EQ(framed->sizeHint().height() - frameless->sizeHint().height(), 2 * (1 + 7));
    EXPECT_EQ(framed->sizeHint().width() - frameless->sizeHint().width(), 2 * (1 + 10));
    EXPECT_EQ(area->viewport()->geometry().topLeft(), QPoint(11, 8));
    EXPECT_EQ(area->rect().right() - area->viewport()->geometry().right(), 11);

    const QColor field = NeumorphicStyle::fieldColor();
    EXPECT_TRUE(near(shot(framed).pixelColor(framed->width() / 2, 4), field));
    EXPECT_TRUE(near(shot(area).pixelColor(area->width() / 2, 4), field));
    // Frameless: what lies under it shows (the window's colour, not the field's).
    const QColor under = shot(frameless).pixelColor(frameless->width() - 3, frameless->height() / 2);
    EXPECT_FALSE(near(under, field, 2)) << under.name().toStdString();
    // Focused, the hairline turns to the brand colour.
    framed->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return framed->hasFocus(); }));
    const QImage focused = shot(framed);
    EXPECT_TRUE(near(focused.pixelColor(framed->width() / 2, 0), NeumorphicTheme::colors().brand, 40));
}

// Buttons: the brand fill with white semi-bold text (the hairline colour when disabled), no
// fill when flat, and a look of their own when asked: filled in a colour, or outlined in it.
TEST_F(NeumorphicStyleTest, ButtonsFillOutlineAndGreyOut) {
    const auto& c = NeumorphicTheme::colors();
    const QColor red(Qt::red);
    struct Case {
        const char* name;
        std::function<void(QPushButton*)> make;
        std::optional<QColor> middle;     // 6 px in from the left edge, half way down
        std::optional<QColor> edge;       // on the left edge
        std::optional<QColor> notMiddle;  // what must not fill it
    } cases[] = {
        {"brand", [](QPushButton*) {}, c.brand, c.brand, std::nullopt},
        {"disabled", [](QPushButton* b) { b->setEnabled(false); }, over(NeumorphicStyle::hairline(), c.background), std::nullopt,
         c.brand},
        {"flat", [](QPushButton* b) { b->setFlat(true); }, std::nullopt, std::nullopt, c.brand},
        {"own colour", [&](QPushButton* b) { styleLook::setButton(b, red, styleLook::Filled, 12); }, red, red, std::nullopt},
        {"outlined", [&](QPushButton* b) { styleLook::setButton(b, red, styleLook::Outlined, 12); }, std::nullopt, red, red},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto* button = new QPushButton(QStringLiteral("Save changes"));
        k.make(button);
        host(button, {320, 80});
        button->setFixedHeight(46);
        QApplication::processEvents();
        const QImage img = shot(button);
        const int y = img.height() / 2;
        const QColor middle = img.pixelColor(6, y), edge = img.pixelColor(0, y);
        if (k.middle) {
            EXPECT_TRUE(near(middle, *k.middle, 6)) << middle.name().toStdString();
        }
        if (k.edge) {
            EXPECT_TRUE(near(edge, *k.edge, 40)) << edge.name().toStdString();
        }
        if (k.notMiddle) {
            EXPECT_FALSE(near(middle, *k.notMiddle, 40)) << middle.name().toStdString();
        }
    }
    // The padding around the text: 18 x 8, the text measured in the weight it is drawn in.
    QPushButton plain(QStringLiteral("Save changes"));
    QFont bold = plain.font();
    bold.setWeight(QFont::DemiBold);
    const QSize text = QFontMetrics(bold).size(Qt::TextShowMnemonic, plain.text());
    EXPECT_EQ(plain.sizeHint().width(), text.width() + 36);
}

// Scroll bars are a rounded handle in a 10 px lane (6 px in the narrow ones) with no arrows; the
// handle is as long as the share of the page shown, and never shorter than its least.
TEST_F(NeumorphicStyleTest, ScrollBarsAreAHandleWithoutArrows) {
    auto* area = new QScrollArea;
    auto* inner = new QWidget;
    inner->setMinimumSize(100, 2000);
    area->setWidget(inner);
    host(area, {300, 420});
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->width(), 10);
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = Qt::Vertical;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.pageStep = bar->pageStep();
    opt.sliderPosition = opt.sliderValue = bar->value();
    QStyle* style = bar->style();
    EXPECT_TRUE(style->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarAddLine, bar).isEmpty());
    EXPECT_TRUE(style->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSubLine, bar).isEmpty());
    const QRect handle = style->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
    const int lane = bar->height() - 4;
    EXPECT_NEAR(handle.height(), lane * bar->pageStep() / double(bar->maximum() + bar->pageStep()), 1.5);
    EXPECT_EQ(handle.width(), 6);
    // At the end, the handle ends at the lane's end.
    opt.sliderPosition = opt.sliderValue = bar->maximum();
    EXPECT_EQ(style->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar).bottom(), bar->height() - 3);
    // A very long page: the least handle.
    inner->setMinimumSize(100, 200000);
    QApplication::processEvents();
    opt.maximum = bar->maximum();
    opt.pageStep = bar->pageStep();
    opt.sliderPosition = opt.sliderValue = 0;
    EXPECT_EQ(style->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar).height(), 28);
    // The narrow kind.
    styleLook::setNarrowScrollBars(area);
    QApplication::processEvents();
    EXPECT_EQ(bar->width(), 6);
}

// The list that drops down from a combo box: rows of at least 30 px on the field colour.
TEST_F(NeumorphicStyleTest, AComboPopupHasTallRowsOnTheFieldColour) {
    auto* box = new QComboBox;
    box->setView(new QListView(box));
    box->addItems({QStringLiteral("Savings"), QStringLiteral("Current")});
    host(box);
    box->showPopup();
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }));
    EXPECT_GE(view->visualRect(view->model()->index(0, 0)).height(), 30);
    EXPECT_EQ(view->palette().color(QPalette::Base), NeumorphicStyle::fieldColor());
    box->hidePopup();
}

// Tabs paint themselves: the selected one in the brand colour over a 3 px bar, each as wide as
// its text and its padding.
TEST_F(NeumorphicStyleTest, TabsPaintTheSelectedOneOverABar) {
    auto* tabs = new TabStrip;
    for (const char* t : {"All", "Draft", "Unpaid"}) tabs->addTab(QString::fromLatin1(t));
    host(tabs, {400, 80});
    const QRect first = tabs->tabRect(0);
    EXPECT_EQ(first.width(), QFontMetrics(tabs->font()).size(Qt::TextShowMnemonic, QStringLiteral("All")).width() + 36);
    const QImage img = shot(tabs);
    const QColor brand = NeumorphicTheme::colors().brand;
    EXPECT_TRUE(near(img.pixelColor(first.center().x(), first.bottom() - 1), brand, 8));
    const QRect second = tabs->tabRect(1);
    EXPECT_FALSE(near(img.pixelColor(second.center().x(), second.bottom() - 1), brand, 40));
    tabs->setTabPadding(14, 8);
    EXPECT_EQ(tabs->tabRect(0).width(), first.width() - 8);
}

// A tab's text is drawn from a shaping kept for every strip, exactly where and as the painter
// draws it centred in the tab: Latin, Arabic, and a text with a mnemonic (left to the painter).
TEST_F(NeumorphicStyleTest, TabTextsAreDrawnAsThePainterDrawsThem) {
    auto* tabs = new TabStrip;
    const QStringList texts{QStringLiteral("Unpaid"), QStringLiteral("فواتير مدفوعة"), QStringLiteral("Saved && sent")};
    for (const QString& t : texts) tabs->addTab(t);
    host(tabs, {520, 80});
    auto picture = [&](const std::function<void(QPainter&)>& draw) {
        QImage image(tabs->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        draw(p);
        return image;
    };
    for (int round = 0; round < 2; ++round) {  // the second round draws from the kept shapings
        SCOPED_TRACE(round);
        const QImage mine = picture([&](QPainter& p) { tabs->render(&p, QPoint(), QRegion(), QWidget::DrawChildren); });
        const QImage theirs = picture([&](QPainter& p) {
            const auto& c = NeumorphicTheme::colors();
            p.setFont(tabs->font());
            for (int i = 0; i < tabs->count(); ++i) {
                const QRect r = tabs->tabRect(i);
                p.setPen(i == tabs->currentIndex() ? c.brand : c.textSecondary);
                p.drawText(r.adjusted(18, 10, -18, -13), int(Qt::AlignCenter | Qt::TextShowMnemonic), texts[i]);
                if (i == tabs->currentIndex()) p.fillRect(QRect(r.left(), r.bottom() - 2, r.width(), 3), c.brand);
            }
        });
        EXPECT_EQ(mine, theirs);
    }
}

}  // namespace
}  // namespace kesto
