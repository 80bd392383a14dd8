/*
 * Builds two plain, centred pages out of styled labels: one naming a screen with its location and
 * arguments, the other reporting a location that could not be shown. Both stack their labels
 * between two equal stretches, which keeps the text in the vertical middle. The error page also
 * has a button, but it only emits leave(); whoever created the page has to connect that signal and
 * navigate.
 */
#include "core/routing/placeholder_page.h"

#include "core/theme/neumorphic_theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kesto {

namespace {

// QVariantMap iterates in key order, so the text is the same whatever the insertion order: id 7
// and contactKind customer give "contactKind = customer, id = 7". A value that has no string form
// shows as empty.
QString describe(const QVariantMap& args) {
    QStringList parts;
    for (auto it = args.begin(); it != args.end(); ++it) parts << it.key() + QStringLiteral(" = ") + it.value().toString();
    return parts.join(QStringLiteral(", "));
}

QLabel* label(const QString& text, const char* role, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    const auto& c = NeumorphicTheme::colors();
    // The role is both the object name and the style switch: "placeholderTitle" ends in "Title"
    // and gets 22 px bold, "placeholderRoute" gets 14 px regular. Renaming a role can therefore
    // change its look.
    const bool title = QByteArray(role).endsWith("Title");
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

PlaceholderPage::PlaceholderPage(const QString& screen, const QString& location, const QVariantMap& args, QWidget* parent)
    : QWidget(parent), m_screen(screen), m_args(args) {
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(label(screen, "placeholderTitle", this));
    layout->addWidget(label(location, "placeholderRoute", this));
    if (!args.isEmpty()) layout->addWidget(label(describe(args), "placeholderArgs", this));
    layout->addStretch(1);
}

RouterErrorPage::RouterErrorPage(const QString& location, const QString& failure, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(label(QStringLiteral("Page not found"), "errorTitle", this));
    layout->addWidget(label(failure.isEmpty() ? QStringLiteral("No page exists at %1").arg(location) : failure,
                            "errorDetail", this));
    auto* back = new QPushButton(QStringLiteral("Go back"), this);
    back->setObjectName(QStringLiteral("errorLeave"));
    connect(back, &QPushButton::clicked, this, &RouterErrorPage::leave);
    layout->addWidget(back, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

}  // namespace kesto
