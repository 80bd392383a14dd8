// Links every object of app_core with no QtWidgets on the link line and checks at run time
// that QtWidgets was not dragged in through another library either.
#include <QCoreApplication>
#include <QLibrary>
#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("libQt6Widgets") != std::string::npos) {
            std::puts("app_core pulled in QtWidgets");
            return 1;
        }
    }
    std::puts("app_core runs without QtWidgets");
    return 0;
}
