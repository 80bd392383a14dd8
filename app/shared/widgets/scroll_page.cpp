/*
 * Nests a page's body in a centring wrapper, the wrapper in a scroll area and that in an
 * AsyncView, all below a header. Callers fill the column directly, or call freshContent() before
 * each rebuild. The arrow's click ends in goBack(), which takes the router from the cell container
 * and hands it to leavePage(). The container is held by reference and must outlive the page.
 */
#include "shared/widgets/scroll_page.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/routing/way_back.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/async_view.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/text_label.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kesto {

ScrollPage::ScrollPage(CellContainer& cells, int maxWidth, QWidget* parent) : QWidget(parent), m_cells(cells) {
    setLayoutDirection(textDirection());
    m_header = new ScreenHeader(this);
    m_header->setBackVisible(true);
    connect(m_header, &ScreenHeader::backClicked, this, &ScrollPage::goBack);

    auto* body = m_body = new QWidget;
    body->setObjectName(QStringLiteral("scrollPageBody"));
    body->setMaximumWidth(maxWidth);
    m_column = new QVBoxLayout(body);
    m_column->setContentsMargins(16, 4, 16, 32);
    m_column->setSpacing(12);

    auto* centre = new QWidget;
    auto* centreRow = new QHBoxLayout(centre);
    centreRow->setContentsMargins(0, 0, 0, 0);
    // Without a horizontal flag the body grows to its maximum width and is then centred: at 680 in
    // a viewport 1000 wide, 160 stays free on each side. AlignTop keeps a short body at its own
    // height.
    centreRow->addWidget(body, 1, Qt::AlignTop);
    body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(centre);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns the fill on. With both fills off, the background
    // painted by paintEvent() shows through.
    centre->setAutoFillBackground(false);
    m_page = new AsyncView(m_scroll);
    m_page->setObjectName(QStringLiteral("scrollPageView"));
    m_page->showContent();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_header);
    outer->addWidget(m_page, 1);

    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this,
            [this] { setLayoutDirection(textDirection()); });
}

// The alignment belongs to the wrapper's layout, hence the step up to the body's parent. With no
// alignment the body is stretched to the wrapper's height.
void ScrollPage::setFillsHeight(bool fills) {
    m_body->parentWidget()->layout()->setAlignment(m_body, fills ? Qt::Alignment() : Qt::AlignTop);
}

// Deletes the last content at once with all its children, so pointers into it end here, and a
// widget inside it must not call this from its own signal. Index 0 keeps the new content above
// whatever was added to column() directly.
QVBoxLayout* ScrollPage::freshContent() {
    delete m_content;
    m_content = new QWidget;
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m_column->spacing());
    m_column->insertWidget(0, m_content);
    return column;
}

// The label has no parent until the caller adds it to a layout.
TextLabel* ScrollPage::heading(const QString& text, const QString& objectName) {
    auto* label = new TextLabel(text, 17, QFont::Bold);
    label->setObjectName(objectName);
    // In line with the cards' surfaces, past their shadow band.
    label->setContentsMargins(NeumorphicBox::shadowMargin + 4, 4, NeumorphicBox::shadowMargin + 4, 0);
    return label;
}

void ScrollPage::setTitle(const QString& title) { m_header->setTitle(title); }

void ScrollPage::setFallback(const QString& location) { setBackFallback(this, location); }

void ScrollPage::setBackVisible(bool visible) { m_header->setBackVisible(visible); }

void ScrollPage::goBack() { leavePage(*m_cells.read(routerProvider), this); }

void ScrollPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

}  // namespace kesto
