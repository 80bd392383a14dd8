// Pieces only the banking forms share: label helpers, field captions and errors, the form
// button, decorated drop-downs and a currency prefix inside a line edit. (Headers, state
// switches and clickable surfaces come from the screen kit in shared/widgets.)
#pragma once

#include "core/theme/neumorphic_box.h"
#include "core/utils/app_exception.h"  // failureText
#include "shared/widgets/clickable_box.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <exception>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kesto {

// An account type as the reader's language writes it ("SAVINGS", "توفير"); a type with no
// translation shows upper-cased as stored.
QString bankTypeText(const QString& type);

QLabel* makeLabel(const QString& text, int pixelSize, bool bold, QWidget* parent = nullptr);
void setLabelColor(QLabel* label, const QColor& color);
// Labels keep their alignment in right-to-left languages: put the text at the start side.
void alignToStart(QLabel* label);
// Does so for every field label, field error and line edit under `root` (after a language change).
void alignFieldLabels(QWidget* root);

// The bold caption above a form field.
QLabel* fieldLabel(QWidget* parent = nullptr);
// The red text under a field whose check failed; hidden while empty.
QLabel* fieldError(QWidget* parent = nullptr);
void setFieldError(QLabel* error, const QString& text);
// A thin running bar while a list for a field loads.
QProgressBar* thinProgressBar(QWidget* parent = nullptr);
// The form's main button: 260 wide, white text on `color`.
QPushButton* formButton(const QColor& color, QWidget* parent = nullptr);

// Drop-downs of the forms: a chevron at the end side and, when asked, a small line icon at
// the start side (kept there in right-to-left languages). `iconItems`: the items carry icons,
// which the box keeps drawing itself.
enum class ComboGlyph { None, Globe, Exchange };
void decorateCombo(QComboBox* box, ComboGlyph glyph = ComboGlyph::None, bool iconItems = false);

// A text at the start of a line edit (a currency code before an amount). Call
// placeLineEditPrefix again after changing the prefix's text.
void setLineEditPrefix(QLineEdit* edit, QLabel* prefix);
void placeLineEditPrefix(QLineEdit* edit, QLabel* prefix);

}  // namespace kesto
