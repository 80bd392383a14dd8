// kesto_sync_server: the test sync server as a program, for first runs on a machine with no
// internet. scripts/run starts it with the demo shop and points the program at it.
//
//   kesto_sync_server [--port N] [--demo-email E --demo-password P]
//
// Prints "listening on <base address>" once it accepts connections.
#include "demo_shop.h"
#include "sync_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kesto_sync_server"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Test sync server for Kesto Business Manager (loopback only)"));
    parser.addHelpOption();
    const QCommandLineOption port({"p", "port"}, QStringLiteral("Port on 127.0.0.1 (0 picks a free one)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption email(QStringLiteral("demo-email"), QStringLiteral("E-mail of the demo shop's account."),
                                   QStringLiteral("email"));
    const QCommandLineOption password(QStringLiteral("demo-password"),
                                      QStringLiteral("Password of the demo shop's account."), QStringLiteral("password"));
    parser.addOptions({port, email, password});
    parser.process(app);

    kesto::testing::SyncServer server;
    if (parser.isSet(email) != parser.isSet(password)) {
        std::fprintf(stderr, "--demo-email and --demo-password go together\n");
        return 2;
    }
    if (parser.isSet(email)) {
        const auto shop = kesto::testing::seedDemoShop(server, parser.value(email), parser.value(password));
        std::printf("demo shop: %d customers, %d products, %d invoices, %d bills, %d expenses, %d bank accounts\n",
                    shop.customers, shop.products, shop.invoices, shop.bills, shop.expenses, shop.bankAccounts);
    }
    bool ok = false;
    const uint requested = parser.value(port).toUInt(&ok);
    if (!ok || requested > 65535 || !server.listen(quint16(requested))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(port)));
        return 1;
    }
    std::printf("listening on %s\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
