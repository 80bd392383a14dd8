// A drop-down placed in line with the raised text fields around it (which keep room for their
// shadows), optionally under a caption like theirs.
#pragma once

#include <QString>

class QComboBox;
class QWidget;

namespace kesto {

QWidget* comboRow(QComboBox* box, const QString& caption = {}, QWidget* trailing = nullptr);

}  // namespace kesto
