#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace catalogue {

// The columns of "cmsware_publish_9" in the school record's field order.
struct Column {
    const char* name;
    bool integer;
};
const QList<Column>& schoolColumns();

// One school: column name -> value. Absent texts are null (written as NULL), integers are qint64.
using SchoolRow = QHash<QString, QVariant>;

struct BuildOptions {
    QString sourcesDir;   // the public sources (see SOURCES.md there)
    QString aliasesPath;  // our own alias table for the misses among ranked schools
    QString version;      // written into the file's info table
    bool revised = false; // the newer catalogue the content service offers: a few rows changed
};

// One school's place in one edition of the U.S. News national list; rank 0: not ranked that year.
struct RankHistoryEntry {
    qint64 indexID = 0;
    int edition = 0;
    int rank = 0;
};

// One figure of a school with the academic year it describes and its source; the school column
// it stands behind names it ("tuition", "admission_rate", "sat", "Life_Fear"). No value: the
// source gives the figure only as text (the SAT percentile ranges).
struct FigureEntry {
    qint64 indexID = 0;
    QString figure;
    std::optional<double> value;
    QString year;
    QString source;
};

struct Catalogue {
    QList<SchoolRow> rows; // in stored order: E_letter, then English name, then IndexID
    // Every ranked school in every edition of the sources, by IndexID then edition.
    QList<RankHistoryEntry> rankHistory;
    // Every dated figure, by IndexID then figure name.
    QList<FigureEntry> figures;
    qint64 publishDate = 0;
    int withChineseName = 0;
    int ranked = 0;
    QStringList warnings;  // source rows that could not be placed (not fatal)
};

// Reads and joins the sources; false with error when a source is missing or malformed.
bool buildCatalogue(const BuildOptions& options, Catalogue* out, QString* error);

// The comparison form of an English name used to join sources that share no key.
QString normalisedName(const QString& name);

} // namespace catalogue
