#include "app_main.h"

#include <QLabel>
#include <QMainWindow>

namespace kesto {

void main(QMainWindow& window) {
    // Until the application frame exists the window shows an empty shell.
    auto* placeholder = new QLabel(&window);
    placeholder->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(placeholder);
}

}  // namespace kesto
