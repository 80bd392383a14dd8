// Test entry: a QApplication (offscreen unless a platform was chosen) in the program's light
// theme, around GoogleTest.
#include "core/theme/neumorphic_theme.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("KestoTests"));
    QApplication::setApplicationName(QStringLiteral("Kesto Business Manager Tests"));
    kesto::NeumorphicTheme::setDark(false);
    kesto::NeumorphicTheme::apply(app);
    return RUN_ALL_TESTS();
}
