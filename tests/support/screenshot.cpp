#include "screenshot.h"

#include "core/theme/neumorphic_theme.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace kesto::testing {

QString saveScreenshot(QWidget& widget, const QString& name) {
    const QString dir = QStringLiteral(KESTO_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    // In the program's look for the theme of the moment, as MainApp applies it on a switch.
    NeumorphicTheme::apply(*qApp);
    if (!widget.isVisible()) widget.show();
    QApplication::processEvents();
    const QString path = dir + '/' + name + QStringLiteral(".png");
    return widget.grab().save(path) ? path : QString();
}

}  // namespace kesto::testing
