#include "screenshot.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace kesto::testing {

QString saveScreenshot(QWidget& widget, const QString& name) {
    const QString dir = QStringLiteral(KESTO_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    if (!widget.isVisible()) widget.show();
    QApplication::processEvents();
    const QString path = dir + '/' + name + QStringLiteral(".png");
    return widget.grab().save(path) ? path : QString();
}

}  // namespace kesto::testing
