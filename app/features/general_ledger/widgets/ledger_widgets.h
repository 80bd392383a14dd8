// Small helpers the ledger and tax-rate screens share. (Buttons, fields, labels, headers, badges,
// state messages, the delete button and the delete question come from the screen kit in
// shared/widgets.)
#pragma once

#include "features/banking/widgets/banking_parts.h"  // failureText
#include "shared/widgets/badges.h"
#include "shared/widgets/delete_icon_button.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/loading_spinner.h"

#include <QColor>
#include <QWidget>

namespace kesto {

class CellContainer;

// The trailing alignment in the current language's direction.
Qt::Alignment trailing();

// A scroll area with no frame and a transparent page, holding `content`.
QWidget* scrollingPage(QWidget* content);

}  // namespace kesto
