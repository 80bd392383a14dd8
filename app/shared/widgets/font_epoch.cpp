/*
 * Counts font database changes from the first call made while an application object exists; only a
 * difference between two readings has meaning.
 */
#include "shared/widgets/font_epoch.h"

#include <QGuiApplication>

namespace kesto {

int fontEpoch() {
    static int epoch = 0;
    static bool watching = false;
    if (!watching && qGuiApp) {
        watching = true;
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] { ++epoch; });
    }
    return epoch;
}

}  // namespace kesto
