// Writes a widget as build/screenshots/<name>.png for reviewers to look at.
#pragma once

#include <QString>

class QWidget;

namespace kesto::testing {

// Returns the written path (empty when writing failed).
QString saveScreenshot(QWidget& widget, const QString& name);

}  // namespace kesto::testing
