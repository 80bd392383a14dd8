/*
 * Wraps a combo box in a new parentless widget, with an optional caption above and an optional
 * widget after it; the caller has to place the result.
 */
#include "features/purchases/widgets/combo_row.h"

#include "core/theme/neumorphic_box.h"
#include "shared/widgets/text_label.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kesto {

QWidget* comboRow(QComboBox* box, const QString& caption, QWidget* trailing) {
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    constexpr int side = NeumorphicBox::shadowMargin;
    column->setContentsMargins(side, 0, side, 4);
    column->setSpacing(6);
    // Without a caption no label is made, so no empty line is left above the box.
    if (!caption.isEmpty()) {
        auto* label = new TextLabel(caption, 13, QFont::Bold, TextLabel::Tone::Primary, row);
        label->setObjectName(QStringLiteral("comboCaption"));
        label->setContentsMargins(8, 0, 8, 0);
        column->addWidget(label);
    }
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    // The stretch gives the box the width that the trailing widget leaves over.
    line->addWidget(box, 1);
    if (trailing) line->addWidget(trailing);
    column->addLayout(line);
    return row;
}

}  // namespace kesto
