/*
 * Paints the page background and lays the sidebar beside the routed page in a row without margins
 * or gaps, where only the page takes the stretch. A route change reaches setCurrentPath, which
 * passes it on so that the sidebar can light the matching tile. Forms can be wrapped in FormBody,
 * which has no layout and places its child again at each resize.
 */
#include "shared/widgets/desktop_shell.h"

#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/desktop_sidebar.h"

#include <QHBoxLayout>
#include <QPainter>

namespace kesto {

DesktopShell::DesktopShell(QWidget* child, const QString& currentPath, QWidget* parent) : ShellFrame(parent) {
    setObjectName(QStringLiteral("DesktopShell"));
    // It fills all it covers: the window need not paint its own background under it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sidebar = new DesktopSidebar(currentPath, this);
    row->addWidget(m_sidebar);
    row->addWidget(child, 1);
}

void DesktopShell::setCurrentPath(const QString& path) {
    setProperty("currentPath", path);
    m_sidebar->setCurrentPath(path);
}

void DesktopShell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), NeumorphicTheme::colors().background);
}

namespace {

// Gives its one child the whole height and min(width, 680), centred.
class FormBody : public QWidget {
public:
    explicit FormBody(QWidget* child) : m_child(child) {
        setObjectName(QStringLiteral("FormBody"));
        child->setParent(this);
    }
    QSize sizeHint() const override { return m_child->sizeHint().boundedTo(QSize(DesktopShell::formMaxWidth, QWIDGETSIZE_MAX)); }
    // A minimum width of 0 lets the body become narrower than the child's own hint.
    QSize minimumSizeHint() const override { return {0, m_child->minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent*) override {
        // A body 1000 px wide gives the child 680 px from x = 160; one of 500 px gives it all 500
        // from x = 0.
        const int w = std::min(width(), int(DesktopShell::formMaxWidth));
        m_child->setGeometry((width() - w) / 2, 0, w, height());
    }

private:
    QWidget* m_child;
};

}  // namespace

QWidget* DesktopShell::formBody(QWidget* child) { return new FormBody(child); }

}  // namespace kesto
