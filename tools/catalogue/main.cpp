// Builds the databases the application ships (and the newer catalogue the local content service
// offers) from the public sources. One database per run:
//   plenx-catalogue-builder catalogue --sources DIR --aliases FILE --version V [--revised] --out FILE
//   plenx-catalogue-builder user --out FILE
//   plenx-catalogue-builder top --out FILE
#include "Catalogue.h"
#include "Databases.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

// Picks one writer by the kind argument and reports the outcome through the exit code: 0 when the
// database is in place, 1 when building or writing it failed, 2 when the command line is
// incomplete or names an unknown kind. Errors go to stderr and the summary to stdout, so a caller
// can separate them.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Builds plenx.db, user.db and top.db."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("kind"), QStringLiteral("catalogue, user or top"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Database to write."), QStringLiteral("file"));
    const QCommandLineOption sources(QStringLiteral("sources"), QStringLiteral("Folder of the public sources."),
                                     QStringLiteral("dir"));
    const QCommandLineOption aliases(QStringLiteral("aliases"), QStringLiteral("Our alias table."),
                                     QStringLiteral("file"));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Catalogue version."),
                                     QStringLiteral("text"));
    const QCommandLineOption revised(QStringLiteral("revised"),
                                     QStringLiteral("Build the newer catalogue with its few changed rows."));
    const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("Print only errors."));
    parser.addOptions({out, sources, aliases, version, revised, quiet});
    // Ends the process itself for --help and for unknown options, so the checks below see a
    // command line that parsed.
    parser.process(app);

    QTextStream err(stderr);
    const QStringList args = parser.positionalArguments();
    // The kind is the one positional argument; --out is needed whatever the kind.
    if (args.size() != 1 || !parser.isSet(out)) {
        err << "usage: plenx-catalogue-builder catalogue|user|top --out FILE [options]\n";
        return 2;
    }
    const QString kind = args.first();
    const QString path = parser.value(out);
    QString error;
    bool ok = false;
    if (kind == QLatin1String("user")) {
        ok = catalogue::writeUserDatabase(path, &error);
    } else if (kind == QLatin1String("top")) {
        ok = catalogue::writeTopDatabase(path, &error);
    } else if (kind == QLatin1String("catalogue")) {
        // Checked here and not by the parser, since user and top do without these three. An option
        // given with an empty value still counts as set.
        if (!parser.isSet(sources) || !parser.isSet(aliases) || !parser.isSet(version)) {
            err << "catalogue needs --sources, --aliases and --version\n";
            return 2;
        }
        catalogue::BuildOptions options;
        options.sourcesDir = parser.value(sources);
        options.aliasesPath = parser.value(aliases);
        options.version = parser.value(version);
        options.revised = parser.isSet(revised);
        catalogue::Catalogue result;
        // The order matters: && skips the writer when building fails, so the existing file at path
        // is untouched and error keeps the builder's message.
        ok = catalogue::buildCatalogue(options, &result, &error)
            && catalogue::writeCatalogue(path, result, options.version, &error);
        // The notes are source rows that could not be placed; they do not change the exit code,
        // and --quiet hides them along with the summary.
        if (ok && !parser.isSet(quiet)) {
            QTextStream o(stdout);
            o << path << ": " << result.rows.size() << " schools, " << result.withChineseName
              << " with a Chinese name, " << result.ranked << " ranked\n";
            for (const QString& w : std::as_const(result.warnings))
                o << "  note: " << w << '\n';
        }
    } else {
        err << "unknown kind " << kind << '\n';
        return 2;
    }
    if (!ok) {
        err << "plenx-catalogue-builder: " << error << '\n';
        return 1;
    }
    return 0;
}
