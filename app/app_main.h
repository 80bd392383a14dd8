// The app library's entry point: the host calls kesto::main once its window and plugins exist.
#pragma once

class QMainWindow;

namespace kesto {

// Builds the application inside the host's window. The host then runs the event loop.
void main(QMainWindow& window);

}  // namespace kesto
