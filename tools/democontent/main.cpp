// plenx-democontent: writes the local content service's demo content (content.db, static/).
#include "DemoContent.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

// Reads the options, then hands all the work to generate(). Returns 0 on success, 1 when
// generate() fails and 2 when --out is missing.
int main(int argc, char** argv)
{
    // This must come before QGuiApplication is constructed, since that is when Qt picks its
    // platform plugin. A value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // drawing only; no display needed
    // Drawing text with QPainter needs the font system of a QGuiApplication; QCoreApplication
    // would not be enough.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Generates the demo content of the local content service."));
    parser.addHelpOption();
    const QCommandLineOption catalogue(QStringLiteral("catalogue"), QStringLiteral("The school catalogue plenx.db."),
                                       QStringLiteral("file"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Output folder."), QStringLiteral("dir"));
    const QCommandLineOption update(QStringLiteral("update-version"),
                                    QStringLiteral("Version of the newer catalogue offered."), QStringLiteral("version"),
                                    QStringLiteral("1.1"));
    const QCommandLineOption appVersion(QStringLiteral("app-version"), QStringLiteral("App version offered."),
                                        QStringLiteral("version"), QStringLiteral("1.0.0"));
    parser.addOptions({catalogue, out, update, appVersion});
    // process() ends the program itself on --help or an unknown option, so the code below sees
    // only well-formed options.
    parser.process(app);
    if (!parser.isSet(out)) {
        std::fprintf(stderr, "plenx-democontent: --out is required\n");
        return 2;
    }
    plenx::democontent::Options options;
    options.cataloguePath = parser.value(catalogue);
    options.outDir = parser.value(out);
    options.updateVersion = parser.value(update);
    options.appVersion = parser.value(appVersion);
    // A missing catalogue is reported but does not stop the run, and the path is passed on
    // unchanged.
    if (options.cataloguePath.isEmpty() || !QFileInfo::exists(options.cataloguePath))
        std::fprintf(stderr, "plenx-democontent: no catalogue; writing headlines without schools\n");
    QString error;
    if (!plenx::democontent::generate(options, &error)) {
        std::fprintf(stderr, "plenx-democontent: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
