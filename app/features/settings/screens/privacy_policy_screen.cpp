#include "features/settings/screens/privacy_policy_screen.h"

#include "core/platform/platform.h"
#include "core/theme/neumorphic_theme.h"
#include "features/settings/data/legal_texts.h"
#include "features/settings/widgets/info_card.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace kesto {

namespace {

TextLabel* tinted(const QString& text, bool bold, bool italic, int size) {
    auto* label = new TextLabel(text, size, bold ? QFont::Bold : QFont::Normal);
    label->setObjectName(QStringLiteral("policyHighlight"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setItalic(italic);
    const QColor brand = NeumorphicTheme::colors().brand;
    label->setColor(bold ? brand : NeumorphicTheme::colors().textPrimary);
    label->setContentsMargins(14, 12, 14, 12);
    label->setBox(NeumorphicTheme::withAlpha(brand, 0.08), NeumorphicTheme::withAlpha(brand, 0.35), 12);
    return label;
}

}  // namespace

QWidget* policySectionCard(const PolicySection& section) {
    auto* card = new InfoCard({});
    card->setObjectName(QStringLiteral("policySection_") + section.number);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    auto* number = new TextLabel(section.number, 13, QFont::Bold);
    number->setColor(Qt::white);
    number->setAlignment(Qt::AlignCenter);
    number->setFixedSize(28, 28);
    number->setBox(NeumorphicTheme::colors().brand, std::nullopt, 7);
    head->addWidget(number);
    auto* title = new TextLabel(section.title, 16, QFont::Bold);
    title->setWordWrap(true);
    head->addWidget(title, 1);
    card->body()->addLayout(head);
    card->addParagraph(section.body);
    for (const QString& bullet : section.bullets) card->addBullet(bullet);
    if (section.note) {
        TextLabel* note = card->addParagraph(*section.note);
        note->setObjectName(QStringLiteral("policyNote"));
        note->setTone(TextLabel::Tone::Secondary);
        note->setPixelSize(12);
        note->setItalic(true);
    }
    if (section.highlighted && section.highlightText) card->addWidget(tinted(*section.highlightText, true, false, 14));
    return card;
}

PrivacyPolicyScreen::PrivacyPolicyScreen(CellContainer& cells, QWidget* parent) : ScrollPage(cells, 820, parent) {
    setObjectName(QStringLiteral("PrivacyPolicyScreen"));
    setFallback(QStringLiteral("/settings"));
    setTitle(QStringLiteral("Privacy Policy"));
    auto* web = new IconButton(AppIcon::OpenInNew);
    web->setObjectName(QStringLiteral("openWebsiteAction"));
    web->setToolTip(QStringLiteral("View on official website"));
    connect(web, &IconButton::clicked, this,
            [] { Platform::urlLauncher().open(supportPage(QStringLiteral("/privacy-policy.html"))); });
    header()->addAction(web);

    const QColor violet = NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Purple);
    column()->addWidget(new GradientBanner(violet, violet.darker(150), AppIcon::Shield, QStringLiteral("Privacy Policy"),
                                           {QStringLiteral("Kesto Vudevov – Business Money Manager"),
                                            QStringLiteral("Effective: April 27, 2026  •  Last Updated: April 27, 2026")}));
    for (const PolicySection& section : privacyPolicySections()) column()->addWidget(policySectionCard(section));
    column()->addWidget(tinted(QStringLiteral("Kesto Vudevov is built on the principle that your business data belongs to "
                                              "you — and only you."),
                               false, true, 14));
    column()->addStretch(1);
}

}  // namespace kesto
