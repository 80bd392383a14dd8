#pragma once

class QMainWindow;

namespace kesto {

// Registers the Qt implementations of every native plugin for the given main window.
void registerPlugins(QMainWindow& window);

}  // namespace kesto
