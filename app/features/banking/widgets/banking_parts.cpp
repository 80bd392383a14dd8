#include "features/banking/widgets/banking_parts.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_theme.h"

#include <QProgressBar>

namespace kesto {

QString bankTypeText(const QString& type) {
    const QString key = QStringLiteral("bank_type_") + type.toLower();
    const QString text = tx(key);
    return text.isEmpty() || text == key ? type.toUpper() : text;
}

QProgressBar* thinProgressBar(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    bar->setStyleSheet(QStringLiteral("QProgressBar { border: none; border-radius: 2px; background: %1; }"
                                      "QProgressBar::chunk { background: %2; border-radius: 2px; }")
                           .arg(NeumorphicTheme::colors().darkShadow.name(), NeumorphicTheme::colors().brand.name()));
    return bar;
}

}  // namespace kesto
