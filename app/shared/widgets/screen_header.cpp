/*
 * Lays out a page's top bar as a three-column grid and keeps its back arrow in step with a router.
 * A click on the arrow is re-emitted as backClicked, which the page may handle itself or which
 * followRouter() turns into a pop. Once a router is followed, each show sets the arrow from
 * canPop() again. headerOverColumn() then places such a bar above a width-limited body column.
 */
#include "shared/widgets/screen_header.h"

#include "core/routing/app_router.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/text_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kesto {

ScreenHeader::ScreenHeader(QWidget* parent) : PageHeader(parent) {
    setObjectName(QStringLiteral("ScreenHeader"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 12, 16, 8);
    grid->setHorizontalSpacing(8);
    m_back = new IconButton(AppIcon::ArrowBack, this);
    m_back->setObjectName(QStringLiteral("headerBack"));
    m_back->setMirroredInRtl(true);
    m_back->setToolTip(QStringLiteral("Back"));
    m_back->setAccessibleName(QStringLiteral("Back"));
    m_back->setVisible(false);
    connect(m_back, &QToolButton::clicked, this, &ScreenHeader::backClicked);
    m_title = new TextLabel(QString(), 20, QFont::DemiBold, TextLabel::Tone::Primary, this);
    m_title->setObjectName(QStringLiteral("headerTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    auto* actions = new QWidget(this);
    m_actions = new QHBoxLayout(actions);
    m_actions->setContentsMargins(0, 0, 0, 0);
    m_actions->setSpacing(4);
    // Equal side columns keep the title centred on the page whatever sits beside it.
    grid->addWidget(m_back, 0, 0, Qt::AlignLeading | Qt::AlignVCenter);
    grid->addWidget(m_title, 0, 1);
    grid->addWidget(actions, 0, 2, Qt::AlignTrailing | Qt::AlignVCenter);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    setMinimumHeight(64);
}

void ScreenHeader::setTitle(const QString& title) {
    m_titleText = title;
    showTitle();
}

QString ScreenHeader::title() const { return m_titleText; }

// Right to left, a number in the title ("Invoice INV-2026-0001") still reads left to right: the
// label isolates it, also when the direction changes later.
void ScreenHeader::showTitle() { m_title->setText(m_titleText); }
void ScreenHeader::setBackVisible(bool visible) { m_back->setVisible(visible); }
bool ScreenHeader::backArrowHidden() const { return m_back->isHidden(); }
void ScreenHeader::addAction(QWidget* action) { m_actions->addWidget(action); }

// Meant to be called once per header: each call adds another connection, so after two calls one
// click would pop two pages. A null router hides the arrow.
void ScreenHeader::followRouter(AppRouter* router) {
    m_router = router;
    connect(this, &ScreenHeader::backClicked, this, [this] {
        // The guarded pointer turns null when the router is destroyed, and canPop() is asked again
        // because the stack may have changed since the arrow was drawn.
        if (m_router && m_router->canPop()) m_router->pop();
    });
    m_back->setVisible(router && router->canPop());
}

ScreenHeader* ScreenHeader::forPage(AppRouter* router, QWidget* parent) {
    auto* header = new ScreenHeader(parent);
    header->fitToPage(router);
    return header;
}

// Replaces the constructor's 16, 12, 16, 8 margins and its minimum height of 64.
void ScreenHeader::fitToPage(AppRouter* router) {
    followRouter(router);
    layout()->setContentsMargins(0, 0, 0, 0);
    setMinimumHeight(48);
}

void ScreenHeader::showEvent(QShowEvent* event) {
    PageHeader::showEvent(event);
    // Pages may have been pushed or popped while the header was hidden. This overrides an earlier
    // setBackVisible(), but only for a header that follows a router.
    if (m_router) m_back->setVisible(m_router->canPop());
}

// Installs a layout on the page, so the page must not have one yet.
QVBoxLayout* headerOverColumn(QWidget* page, ScreenHeader* header, int maxWidth) {
    auto* column = new QWidget;
    column->setMaximumWidth(maxWidth);
    auto* inner = new QVBoxLayout(column);
    inner->setContentsMargins(16, 0, 16, 8);
    auto* centring = new QHBoxLayout;
    centring->setContentsMargins(0, 0, 0, 0);
    // A column that has reached its maximum width is centred in the row: with maxWidth 600 on a
    // page 1000 wide, 200 stays free on each side.
    centring->addWidget(column);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(header);
    outer->addLayout(centring, 1);
    return inner;
}

}  // namespace kesto
