/*
 * Translates an account type through a key built from its lower-cased name, treating an empty text
 * or the key itself as untranslated.
 */
#include "features/banking/widgets/banking_parts.h"

#include "core/localization/app_localization.h"

namespace kesto {

QString bankTypeText(const QString& type) {
    const QString key = QStringLiteral("bank_type_") + type.toLower();
    const QString text = tx(key);
    return text.isEmpty() || text == key ? type.toUpper() : text;
}

}  // namespace kesto
