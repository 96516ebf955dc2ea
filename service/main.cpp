// plenx-content-service: the local content service on 127.0.0.1 (see README.md).
#include "ContentServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <pthread.h>

// Exit status tells a caller how it ended: 2 for an unusable port, 1 when the address cannot be
// bound, 0 after a stop signal.
int main(int argc, char** argv)
{
    // Block the stop signals before any thread starts, so only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // New threads inherit the mask of the thread that creates them. A thread left with the signal
    // unblocked could take it, and the default action would end the process before server.stop()
    // runs.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("plenx-content-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The local Plenx content service."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free port)."),
                                        QStringLiteral("port"), QStringLiteral("8765"));
    const QCommandLineOption dataOption(QStringLiteral("data"),
                                        QStringLiteral("Data folder with content.db, static/ and catalogue/."),
                                        QStringLiteral("dir"),
                                        QDir(QCoreApplication::applicationDirPath())
                                            .absoluteFilePath(QStringLiteral("../share/plenx-service")));
    const QCommandLineOption hostOption(QStringLiteral("host"), QStringLiteral("Address to bind."),
                                        QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption parseOption(QStringLiteral("parse-app-id"),
                                         QStringLiteral("X-Parse-Application-Id the push endpoint accepts."),
                                         QStringLiteral("id"), QStringLiteral("plenx-local-app"));
    parser.addOptions({portOption, dataOption, hostOption, parseOption});
    // process() exits by itself for --help and for unknown options, so the code below runs with a
    // parsed command line. It needs the app object made above, as does applicationDirPath() in the
    // default data folder.
    parser.process(app);

    bool ok = false;
    const int port = parser.value(portOption).toInt(&ok);
    // "80a" fails through ok, 70000 parses but fails the range, and 0 passes as a request for any
    // free port.
    if (!ok || port < 0 || port > 65535) {
        std::fprintf(stderr, "plenx-content-service: invalid port %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }
    const QString dataDir = QDir(parser.value(dataOption)).absolutePath();
    if (!QFileInfo::exists(QDir(dataDir).filePath(QStringLiteral("content.db"))))
        std::fprintf(stderr, "plenx-content-service: no content.db in %s; answering with empty content\n",
                     qPrintable(dataDir));

    plenx::service::ContentServer server(dataDir);
    server.setParseApplicationId(parser.value(parseOption));
    const int bound = server.start(parser.value(hostOption), port);
    if (bound < 0) {
        std::fprintf(stderr, "plenx-content-service: cannot listen on %s:%d\n", qPrintable(parser.value(hostOption)),
                     port);
        return 1;
    }
    std::printf("plenx-content-service listening on %s (data: %s)\n", qPrintable(server.baseURL()),
                qPrintable(dataDir));
    // Stdout is fully buffered when it is a pipe or a file. Without the flush, a process waiting
    // for this line would see nothing while main sits in sigwait.
    std::fflush(stdout);

    int received = 0;
    // The main thread waits here and never enters a Qt event loop, so timers or queued signals
    // that belong to this thread would not be delivered.
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
