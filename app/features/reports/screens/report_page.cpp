/*
 * Lays a report page out as a header over a state stack, whose content is one column of limited
 * width, and gives the page its way back. The constructor ends on the spinner, so a subclass has
 * to call showContent() on the body once its rows may be seen. The arrow and the back keys both
 * end in goBack(), and showEvent() takes the focus that keyPressEvent() depends on.
 */
#include "features/reports/screens/report_page.h"

#include "core/routing/router_provider.h"
#include "core/state/app_providers.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "features/reports/widgets/back_keys.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/state_stack.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kesto {

ReportPage::ReportPage(CellContainer& cells, const QString& objectName, int width, QWidget* parent)
    : QWidget(parent), m_cells(cells) {
    setObjectName(objectName);
    // It fills all it covers (paintEvent): the shell under it need not be painted first, nor
    // again under every spinner frame.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new ScreenHeader(this);
    m_header->setBackVisible(false);
    connect(m_header, &ScreenHeader::backClicked, this, &ReportPage::goBack);
    column->addWidget(m_header);

    auto* page = new QWidget;
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget;
    inner->setMaximumWidth(width);
    centre->addWidget(inner);
    m_rows = new QVBoxLayout(inner);
    // The shadow band comes off the side margin, so a box that keeps shadowMargin around its face
    // still lines up at 24.
    const int side = 24 - NeumorphicBox::shadowMargin;
    m_rows->setContentsMargins(side, 0, side, 0);
    m_rows->setSpacing(0);
    m_body = new StateStack(page);
    column->addWidget(m_body, 1);

    setFocusPolicy(Qt::ClickFocus);
    m_body->showBusy();
}

void ReportPage::goBack() {
    const auto router = m_cells.read(routerProvider);
    // A page that is not on top must not pop, as that would close a page other than itself.
    if (router->isShowing(this) && router->canPop()) router->pop();
}

void ReportPage::keyPressEvent(QKeyEvent* event) {
    if (isBackKey(event))
        goBack();
    else
        QWidget::keyPressEvent(event);
}

void ReportPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_header->setBackVisible(m_cells.read(routerProvider)->canPop());
    // Escape and Alt+Left reach the page from the start.
    QWidget* focused = QApplication::focusWidget();
    // A child that already has the focus keeps it; a key it ignores climbs to this page through
    // its parents.
    if (!focused || !isAncestorOf(focused)) setFocus();
}

void ReportPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

}  // namespace kesto
