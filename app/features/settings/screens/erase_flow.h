// The end of "erase all data" on screen: runs the erase, shows what could not be removed (if
// anything) until the user acknowledges it, and ends the process with exit code 0.
#pragma once

#include <QCoro/QCoroTask>

class QWidget;

namespace kesto {

class CellContainer;

QCoro::Task<> clearAndExit(QWidget* anchor, CellContainer& cells);

}  // namespace kesto
