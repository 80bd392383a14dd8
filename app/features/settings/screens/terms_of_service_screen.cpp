#include "features/settings/screens/terms_of_service_screen.h"

#include "core/platform/platform.h"
#include "core/theme/neumorphic_theme.h"
#include "features/settings/data/legal_texts.h"
#include "features/settings/widgets/info_card.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/text_label.h"

#include <QUrl>
#include <QVBoxLayout>

namespace kesto {

namespace {

void openTerms() { Platform::urlLauncher().open(supportPage(QStringLiteral("/terms.html"))); }

}  // namespace

TermsOfServiceScreen::TermsOfServiceScreen(CellContainer& cells, QWidget* parent) : ScrollPage(cells, 820, parent) {
    setObjectName(QStringLiteral("TermsOfServiceScreen"));
    setFallback(QStringLiteral("/settings"));
    setTitle(QStringLiteral("Terms of Service"));
    auto* web = new IconButton(AppIcon::OpenInNew);
    web->setObjectName(QStringLiteral("openWebsiteAction"));
    web->setToolTip(QStringLiteral("View on official website"));
    connect(web, &IconButton::clicked, this, &openTerms);
    header()->addAction(web);

    const QColor teal = NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Teal);
    column()->addWidget(new GradientBanner(teal, teal.darker(150), AppIcon::Gavel, QStringLiteral("Terms of Service & EULA"),
                                           {QStringLiteral("Kesto Vudevov – Business Money Manager"),
                                            QStringLiteral("Last Updated: September 2026")}));
    int number = 0;
    for (const TermsSection& section : termsSections()) {
        auto* card = new InfoCard(QString::number(++number) + QStringLiteral(". ") + section.title);
        card->setObjectName(QStringLiteral("termsSection_%1").arg(number));
        card->addParagraph(section.body);
        column()->addWidget(card);
    }
    auto* more = new InfoCard(QStringLiteral("Need More Information?"),
                              QStringLiteral("Read the full legal terms on our official website."), AppIcon::Globe, teal);
    m_visit = new ColorButton(QStringLiteral("Visit Official Terms Page"), teal);
    m_visit->setObjectName(QStringLiteral("visitTermsButton"));
    connect(m_visit, &ColorButton::clicked, this, &openTerms);
    more->addWidget(m_visit);
    column()->addWidget(more);
    column()->addStretch(1);
}

}  // namespace kesto
