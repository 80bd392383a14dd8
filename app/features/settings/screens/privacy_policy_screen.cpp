/*
 * Fills the shared LegalPage with the privacy policy's text, web path, purple accent, shield icon
 * and short name, then adds a stretch so that spare height falls below the content.
 */
#include "features/settings/screens/privacy_policy_screen.h"

#include "core/theme/neumorphic_theme.h"
#include "features/settings/data/legal_texts.h"

#include <QVBoxLayout>

namespace kesto {

PrivacyPolicyScreen::PrivacyPolicyScreen(CellContainer& cells, QWidget* parent)
    : LegalPage(cells, privacyPolicy(),
                {.webPath = QStringLiteral("/privacy-policy.html"),
                 .accent = NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Purple),
                 .icon = AppIcon::Shield,
                 .name = QStringLiteral("policy")},
                parent) {
    setObjectName(QStringLiteral("PrivacyPolicyScreen"));
    column()->addStretch(1);
}

}  // namespace kesto
