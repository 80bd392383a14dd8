// Test entry: a QApplication (offscreen unless a platform was chosen) around GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("KestoTests"));
    QApplication::setApplicationName(QStringLiteral("Kesto Business Manager Tests"));
    return RUN_ALL_TESTS();
}
