// plenx-map-outlines GEOJSON OUT: the outlines resource, written beside OUT and renamed into place.
#include "kit/geo/StateOutlines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

// Compiles and checks the outlines in memory before touching OUT, so bad input leaves an existing
// file as it was.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name counts as an argument, hence 3 for two operands.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: plenx-map-outlines GEOJSON OUT\n");
        return 2;
    }
    QFile in(args.at(1));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "plenx-map-outlines: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    QString error;
    const QByteArray bytes = kit::geo::StateOutlines::compile(in.readAll(), &error);
    // The result is loaded back, so data that the reader rejects is not written.
    if (bytes.isEmpty() || !kit::geo::StateOutlines::fromData(bytes)) {
        std::fprintf(stderr, "plenx-map-outlines: %s: %s\n", qPrintable(args.at(1)), qPrintable(error));
        return 1;
    }
    QDir().mkpath(QFileInfo(args.at(2)).absolutePath());
    QSaveFile out(args.at(2));
    // The order matters: commit() runs only after a complete write. Without it QSaveFile discards
    // the new data and keeps the old file.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        std::fprintf(stderr, "plenx-map-outlines: cannot write %s\n", qPrintable(args.at(2)));
        return 1;
    }
    return 0;
}
