/*
 * Swaps a self-painted download button for a spinner in a stacked layout, so both take the same
 * 40-pixel square and the header around them does not move. A click is only passed on as
 * triggered(); whoever runs the export calls setBusy(true) and then setBusy(false) when it ends or
 * fails.
 */
#include "features/reports/widgets/export_action.h"

#include "core/theme/neumorphic_theme.h"
#include "features/reports/widgets/report_icons.h"
#include "shared/widgets/loading_spinner.h"

#include <QPainter>
#include <QStackedLayout>

namespace kesto {

DownloadButton::DownloadButton(QWidget* parent, int size) : QToolButton(parent) {
    setFixedSize(size, size);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(QStringLiteral("Download PDF"));
    setAccessibleName(QStringLiteral("Download PDF"));
}

void DownloadButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& c = NeumorphicTheme::colors();
    // Focus gets the same faint disc as hover, which lets keyboard users see where they are;
    // pressing doubles the alpha from 30 to 60.
    if (underMouse() || isDown() || hasFocus()) {
        QColor ring = c.brand;
        ring.setAlpha(isDown() ? 60 : 30);
        p.setPen(Qt::NoPen);
        p.setBrush(ring);
        p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
    // A 40-pixel button gives a 22-pixel icon that starts 9 pixels in from each edge.
    const qreal side = std::min(width(), height()) * 0.55;
    paintReportIcon(p, ReportIcon::Download, QRectF((width() - side) / 2, (height() - side) / 2, side, side),
                    isEnabled() ? c.textPrimary : c.textSecondary);
}

ExportAction::ExportAction(QWidget* parent) : QWidget(parent) {
    setFixedSize(40, 40);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_button = new DownloadButton(this);
    m_button->setObjectName(QStringLiteral("downloadPdfButton"));
    m_ring = new LoadingSpinner(this);
    m_ring->setObjectName(QStringLiteral("exportProgress"));
    m_ring->setFixedSize(40, 40);
    m_stack->addWidget(m_button);
    m_stack->addWidget(m_ring);
    connect(m_button, &QToolButton::clicked, this, &ExportAction::triggered);
}

// The cast gives both branches one type, as the two widget pointers do not convert to each other.
void ExportAction::setBusy(bool busy) { m_stack->setCurrentWidget(busy ? static_cast<QWidget*>(m_ring) : m_button); }

bool ExportAction::isBusy() const { return m_stack->currentWidget() == m_ring; }

}  // namespace kesto
