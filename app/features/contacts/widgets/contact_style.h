// Identity colours of the contact screens: blue for customers, purple for suppliers.
#pragma once

#include "features/contacts/data/contact_rules.h"

#include <QColor>

namespace kesto {

inline QColor contactColor(const QString& kind) {
    return kind == supplierKind ? QColor(0xFF9C27B0) : QColor(0xFF2196F3);
}

}  // namespace kesto
