/*
 * Sets up the terms page: LegalPage receives the text and its look (teal accent, gavel icon,
 * numbers in the titles), and the constructor adds a card whose button calls openOnline().
 */
#include "features/settings/screens/terms_of_service_screen.h"

#include "core/theme/neumorphic_theme.h"
#include "features/settings/data/legal_texts.h"
#include "features/settings/widgets/info_card.h"
#include "shared/widgets/color_button.h"

#include <QVBoxLayout>

namespace kesto {

TermsOfServiceScreen::TermsOfServiceScreen(CellContainer& cells, QWidget* parent)
    : LegalPage(cells, termsOfService(),
                {.webPath = QStringLiteral("/terms.html"),
                 .accent = NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Teal),
                 .icon = AppIcon::Gavel,
                 .numbers = LegalLook::Numbers::InTitle,
                 .name = QStringLiteral("terms")},
                parent) {
    setObjectName(QStringLiteral("TermsOfServiceScreen"));
    const QColor teal = NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Teal);
    auto* more = new InfoCard(QStringLiteral("Need More Information?"),
                              QStringLiteral("Read the full legal terms on our official website."), AppIcon::Globe, teal);
    m_visit = new ColorButton(QStringLiteral("Visit Official Terms Page"), teal);
    m_visit->setObjectName(QStringLiteral("visitTermsButton"));
    connect(m_visit, &ColorButton::clicked, this, &TermsOfServiceScreen::openOnline);
    more->addWidget(m_visit);
    // The base constructor has already run, so the card lands below whatever it put in the column.
    column()->addWidget(more);
    // The stretch takes up spare height, so the card is not pulled taller on a high window.
    column()->addStretch(1);
}

}  // namespace kesto
