/*
 * Builds the router's error page: a fixed title, a detail line and a button that emits leave()
 * without navigating itself, so the page's creator must connect the signal.
 */
#include "core/routing/router_error_page.h"

#include "core/theme/neumorphic_theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kesto {

namespace {

// The caller chooses the title style with a flag, so the role serves only as the object name.
// Colours are written into the style sheet once, and a later theme change does not reach an
// existing label.
QLabel* label(const QString& text, const char* role, bool title, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    const auto& c = NeumorphicTheme::colors();
    l->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3;")
                         .arg((title ? c.textPrimary : c.textSecondary).name())
                         .arg(title ? 22 : 14)
                         .arg(title ? 700 : 400));
    l->setObjectName(QLatin1String(role));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

}  // namespace

RouterErrorPage::RouterErrorPage(const QString& location, const QString& failure, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(label(QStringLiteral("Page not found"), "errorTitle", true, this));
    // A given failure text replaces the default sentence entirely, so the location is then shown
    // only if that text contains it.
    layout->addWidget(label(failure.isEmpty() ? QStringLiteral("No page exists at %1").arg(location) : failure,
                            "errorDetail", false, this));
    auto* back = new QPushButton(QStringLiteral("Go back"), this);
    back->setObjectName(QStringLiteral("errorLeave"));
    connect(back, &QPushButton::clicked, this, &RouterErrorPage::leave);
    layout->addWidget(back, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

}  // namespace kesto
