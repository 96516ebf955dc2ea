/*
 * Builds an in-memory school catalogue by joining CSV sources on the IPEDS UNITID, or on a
 * normalised English name where a source has no id. buildCatalogue loads the tables first and
 * turns them into hashes, because the later lookups depend on earlier ones: register brackets need
 * the state table, and ranked names need the directory. It then walks the directory once, filling
 * one row per school with facts, dated figures, ranks and Chinese introductions. After that walk
 * it derives the rank history, sorts the results and optionally applies the revised edition's
 * changes. A file or column that cannot be loaded ends the build with an error, while a single
 * doubtful row becomes a warning or is left out.
 */
#include "Catalogue.h"

#include "Csv.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace catalogue {

namespace {

// Serves as text and as a number: rows are compared with this exact string to see whether they
// have a current rank, and read as a number it is larger than a real rank.
const QString kUnranked = QStringLiteral("99999999");
// Rank editions kept in the record; the newest one is also the current rank.
const int kNewestEdition = 2025;
// Newest first, since the introduction's rank list uses last() as its oldest year. Each year needs
// a column in the rank source and a USnews_Pm_ column in schoolColumns.
const QList<int> kYearlyEditions = {2015, 2014, 2013, 2012, 2011};
// The last rank edition of the sources appeared on 24 September 2024; the update a month later.
const QDateTime kPublished(QDate(2024, 9, 24), QTime(0, 0), Qt::UTC);
const int kRevisionDays = 30;
// Also scales the Hits_Total bonus of a revised build, so a change here alters how much the first
// school gains.
const int kRevisedSchools = 5;

QString sourcePath(const BuildOptions& o, const char* file)
{
    return QDir(o.sourcesDir).filePath(QString::fromLatin1(file));
}

// Leaves *value untouched on failure, and callers rely on that: they preset 0 or -1 and read it
// back as "unknown". The whole text must be an integer, so "12.5" fails.
bool readNumber(const QString& text, qint64* value)
{
    if (text.isEmpty())
        return false;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (ok)
        *value = v;
    return ok;
}

// The row of each institution in a statistics table, by its IPEDS id in `idColumn`; rows without
// a readable id are left out.
QHash<qint64, qsizetype> rowsByID(const CsvTable& table, const QString& idColumn)
{
    // When an id occurs twice, insert replaces the earlier index and the last row wins.
    QHash<qint64, qsizetype> rows;
    for (qsizetype i = 0; i < table.rowCount(); ++i) {
        qint64 id = 0;
        if (readNumber(table.value(i, idColumn), &id))
            rows.insert(id, i);
    }
    return rows;
}

// Applicants and enrolments are counts: anything negative is a source placeholder.
bool readCount(const QString& text, qint64* value)
{
    // Reads into a local first, so a negative placeholder does not overwrite the caller's preset
    // value.
    qint64 v = 0;
    if (!readNumber(text, &v) || v < 0)
        return false;
    *value = v;
    return true;
}

// The blank after "The" is part of the match: "The Ohio State University" becomes "Ohio State
// University", while a name starting with "Theological" is left as it is.
QString stripThe(const QString& name)
{
    if (name.startsWith(QLatin1String("The "), Qt::CaseInsensitive))
        return name.mid(4).trimmed();
    return name;
}

// The match is anchored at the end and covers a hyphen or a blank, so "X-Main Campus" and "X Main
// Campus" both give "X"; the words elsewhere in a name stay.
QString withoutCampusSuffix(const QString& name)
{
    static const QRegularExpression suffix(QStringLiteral("[- ]Main Campus$"));
    QString s = name;
    s.remove(suffix);
    return s.trimmed();
}

// Drops everything but digits, groups the first ten and treats the rest as an extension:
// "212555012345" gives "(212) 555-0123 转45". With fewer than ten digits the grouping would be
// wrong, so the input comes back unchanged.
QString readablePhone(const QString& digitsIn)
{
    QString digits;
    for (QChar c : digitsIn)
        if (c.isDigit())
            digits += c;
    if (digits.size() < 10)
        return digitsIn.isEmpty() ? QString() : digitsIn;
    QString s = QStringLiteral("(%1) %2-%3").arg(digits.left(3), digits.mid(3, 3), digits.mid(6, 4));
    if (digits.size() > 10)
        s += QStringLiteral(" 转") + digits.mid(10);
    return s;
}

// Rounds to three decimals and trims trailing zeros but keeps one decimal: 0.5 goes "0.500",
// "0.50", "0.5", and 1 stops at "1.0".
QString fraction(double value)
{
    QString s = QString::number(value, 'f', 3);
    while (s.endsWith(u'0') && !s.endsWith(QLatin1String(".0")))
        s.chop(1);
    return s;
}

// Takes a fraction from 0 to 1, not a percentage: 0.734 gives "73.4%".
QString percentText(double fractionValue)
{
    return QString::number(fractionValue * 100.0, 'f', 1) + u'%';
}

// Combines ownership and class: control 1 with class 16 gives "公立研究型大学". A class outside 15 to 22
// gives an empty string whatever the control, and the introduction then falls back to a general
// phrase. A control other than 1 or 2 leaves the class without a prefix.
QString schoolKind(int control, int carnegie)
{
    QString kind;
    switch (carnegie) {
    case 15:
    case 16: kind = QStringLiteral("研究型大学"); break;
    case 17: kind = QStringLiteral("博士型大学"); break;
    case 18:
    case 19:
    case 20: kind = QStringLiteral("硕士型大学"); break;
    case 21: kind = QStringLiteral("文理学院"); break;
    case 22: kind = QStringLiteral("本科学院"); break;
    default: return {};
    }
    if (control == 1)
        return QStringLiteral("公立") + kind;
    if (control == 2)
        return QStringLiteral("私立") + kind;
    return kind;
}

// One register name as it will be shown. Several entries can share a normalised English name; the
// state code is what tells them apart.
struct RegisterEntry {
    QString chinese;
    QString english;
    QString stateCode; // from a bracketed state after the Chinese name, empty otherwise
};

// Hand-kept corrections that are consulted before or after the automatic name matching. The
// rank-list names are looked up exactly as spelt, without normalisation. The trailing underscore
// is needed because register is a C++ keyword.
struct AliasTable {
    QHash<QString, qint64> usnews;   // rank-list name -> UNITID
    QHash<qint64, QString> register_; // UNITID -> register English name
    QHash<qint64, QString> chinese;  // UNITID -> our own Chinese name (register has none)
};

// Stops at the first bad row, leaving the rows before it in *out, so the table must not be used
// after a false return. A repeated key takes the later row.
bool loadAliases(const QString& path, AliasTable* out, QString* error)
{
    CsvTable t;
    if (!t.load(path, error) || !t.require({"kind", "UNITID", "name"}, error))
        return false;
    for (qsizetype i = 0; i < t.rowCount(); ++i) {
        const QString kind = t.value(i, "kind");
        qint64 id = 0;
        const QString name = t.value(i, "name");
        // Blank and "#" rows are skipped before the id check, so a remark in the table needs
        // neither a UNITID nor a name.
        if (kind.isEmpty() || kind.startsWith(u'#'))
            continue;
        // Index 0 is reported as row 2, which allows for the header line and counting from one.
        if (!readNumber(t.value(i, "UNITID"), &id) || name.isEmpty()) {
            *error = QStringLiteral("%1: row %2 needs a UNITID and a name").arg(path).arg(i + 2);
            return false;
        }
        if (kind == QLatin1String("usnews"))
            out->usnews.insert(name, id);
        else if (kind == QLatin1String("register"))
            out->register_.insert(id, name);
        else if (kind == QLatin1String("chinese"))
            out->chinese.insert(id, name);
        else {
            *error = QStringLiteral("%1: row %2 has the unknown kind \"%3\"").arg(path).arg(i + 2).arg(kind);
            return false;
        }
    }
    return true;
}

// The register spells a few state names its own way.
QString canonicalStateName(QString zh)
{
    // Both the state table's names and the register's bracket texts pass through here, so "北卡罗莱纳"
    // and "北卡罗来纳" meet under one key whichever side uses which spelling.
    zh.replace(QStringLiteral("罗莱纳"), QStringLiteral("罗来纳"));
    zh.replace(QStringLiteral("德克萨斯"), QStringLiteral("得克萨斯"));
    return zh;
}

// A figure's value with the academic year it describes and its source.
struct Dated {
    std::optional<double> value;
    QString year;
    QString source;
    // Test this, not value, to learn whether a source supplied the figure: SAT section ranges are
    // recorded as found with an empty value, because they have no single number.
    bool found = false;
};

// The sources' names and the years their figures describe.
const QString kScorecard = QStringLiteral("College Scorecard 2022");
const QString kIpeds2018 = QStringLiteral("IPEDS 2018");
const QString kIpeds2013 = QStringLiteral("IPEDS 2013");
// One Scorecard release describes two different years: tuition belongs to this one, admission rate
// and SAT average to the next constant. Mixing them up would mislabel the figures in both the HTML
// and the figure entries.
const QString kScorecardTuitionYear = QStringLiteral("2020-21");
const QString kScorecardAdmissionYear = QStringLiteral("2019-20");
const QString kYear2018 = QStringLiteral("2018-19");
const QString kYear2013 = QStringLiteral("2013-14");

Dated dated(std::optional<double> value, const QString& year, const QString& source)
{
    return Dated{value, year, source, true};
}

// A fraction such as the Scorecard's ADM_RATE; "NULL" and "PrivacySuppressed" are no figure.
bool readFraction(const QString& text, double* value)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0.0 || v > 1.0)
        return false;
    *value = v;
    return true;
}

// "2019-20，College Scorecard": where a figure of the introduction comes from.
QString provenance(const Dated& d) { return d.year + QStringLiteral("，") + d.source; }

// Ranks are kept as text under their edition year. An edition without a positive rank has no key,
// so lookups supply their own default: kUnranked for the columns, 0 for the history.
struct RankRow {
    QString name;
    QHash<int, QString> byEdition;
};

} // namespace

// The integer flag decides a new row's starting value, 0 or a null QVariant. Columns that no
// source fills, such as toefl and the ARWU ranks, keep that value. The names are used literally
// when rows are filled, including odd spellings such as "undergraduate_studen" and "Life_Fear", so
// a rename must be made in both places.
const QList<Column>& schoolColumns()
{
    static const QList<Column> columns = {
        {"IndexID", true}, {"ContentID", true}, {"NodeID", true}, {"PublishDate", true},
        {"URL", false}, {"S_Name", false}, {"E_Name", false}, {"E_Name_s", false},
        {"E_Name_standard", false}, {"E_letter", false}, {"Logo", false}, {"Intro", false},
        {"Intro_s", false}, {"Tips", false}, {"QQgroup", false}, {"foundtime", true},
        {"nature", false}, {"type", false}, {"students", false}, {"undergraduate_studen", false},
        {"international_studen", false}, {"admission_rate", false}, {"tuition", true},
        {"Life_Fear", false}, {"scholarship", false}, {"toefl", true}, {"sat", false},
        {"state", false}, {"state_s", false}, {"City", false}, {"Map", false}, {"Address", false},
        {"Post", false}, {"Telephone", false}, {"S_Url", false}, {"coord_longitude", false},
        {"coord_latitude", false}, {"USnews_Pm", false}, {"USnews_Pm_2015", false},
        {"USnews_Pm_2014", false}, {"USnews_Pm_2013", false}, {"USnews_Pm_2012", false},
        {"USnews_Pm_2011", false}, {"ARWU_Pm_2014", false}, {"ARWU_Pm_2013", false},
        {"ARWU_Pm_2012", false}, {"ARWU_Pm_2011", false}, {"ARWU_Pm_2010", false},
        {"Hits_Total", true}, {"BonusHits", false},
    };
    return columns;
}

// Makes the key under which register, directory and rank list meet, so all sides must go through
// it. "Saint John's University-New York" and "St. Johns University, New York" both become "st
// johns university new york". The result is for matching, not for display.
QString normalisedName(const QString& name)
{
    static const QRegularExpression separators(QStringLiteral("[-,.()\\[\\]/:;]"));
    static const QRegularExpression apostrophes(QStringLiteral("['’`]"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression saint(QStringLiteral("\\bsaint\\b"));
    QString s = name.toLower();
    // The added blanks split joined letters: "A&M" becomes "a and m", the same as a name that
    // spells out "and".
    s.replace(u'&', QLatin1String(" and "));
    // Apostrophes vanish instead of becoming blanks; otherwise "John's" would turn into "john s"
    // and miss "Johns".
    s.remove(apostrophes);
    s.replace(separators, QStringLiteral(" "));
    s.replace(saint, QStringLiteral("st"));
    // Collapsing and trimming come before the "the " test, because a leading blank left by a
    // replaced separator would hide the article.
    s = s.replace(blanks, QStringLiteral(" ")).trimmed();
    if (s.startsWith(QLatin1String("the ")))
        s = s.mid(4);
    return s;
}

// Returns false with *error set when a table fails to load or lacks a required column; *out may
// then be partly filled. Problems found in single directory or rank rows go to out->warnings and
// the result is still true.
bool buildCatalogue(const BuildOptions& o, Catalogue* out, QString* error)
{
    *out = Catalogue();
    // This stays the base date in a revised build too; there, just the touched schools get a later
    // PublishDate of their own.
    out->publishDate = kPublished.toSecsSinceEpoch();

    AliasTable aliases;
    if (!loadAliases(o.aliasesPath, &aliases, error))
        return false;

    // States: code -> Chinese name, and the Chinese name back to the code.
    CsvTable states;
    if (!states.load(sourcePath(o, "us_states_zh.csv"), error)
        || !states.require({"STABBR", "state_zh"}, error))
        return false;
    QHash<QString, QString> stateZh;
    QHash<QString, QString> stateCodeOfZh;
    for (qsizetype i = 0; i < states.rowCount(); ++i) {
        stateZh.insert(states.value(i, "STABBR"), states.value(i, "state_zh"));
        // The reverse map is keyed by the unified spelling, as the bracket lookup below is. The
        // forward map keeps the table's own spelling, since that one is displayed.
        stateCodeOfZh.insert(canonicalStateName(states.value(i, "state_zh")), states.value(i, "STABBR"));
    }

    // The directory decides which schools exist: output rows are made from its rows, and the other
    // tables merely add to them.
    CsvTable dir;
    if (!dir.load(sourcePath(o, "ipeds_directory_2020.csv"), error)
        || !dir.require({"UNITID", "INSTNM", "ADDR", "CITY", "STABBR", "ZIP", "GENTELE", "WEBADDR",
                         "CONTROL", "C18BASIC", "LONGITUD", "LATITUDE"}, error))
        return false;

    CsvTable s13;
    if (!s13.load(sourcePath(o, "ipeds_stats_2013.csv"), error)
        || !s13.require({"ID number", "Applicants total", "Admissions total", "Percent admitted - total",
                         "Tuition and fees, 2013-14", "Total enrollment", "Undergraduate enrollment",
                         "Percent of total enrollment that are Nonresident Alien",
                         "Total price for in-state students living on campus 2013-14",
                         "Total price for out-of-state students living on campus 2013-14"}, error))
        return false;
    // A lookup that misses gives -1 later, which is how a school without a row in this table is
    // recognised.
    const QHash<qint64, qsizetype> s13Row = rowsByID(s13, QStringLiteral("ID number"));

    CsvTable s18;
    if (!s18.load(sourcePath(o, "ipeds_stats_2018.csv"), error)
        || !s18.require({"UnitID", "Percent admitted - total", "Undergraduate enrollment",
                         "Graduate enrollment", "Applicants total", "Published out-of-state tuition and fees 2018-19"},
                        error))
        return false;
    const QHash<qint64, qsizetype> s18Row = rowsByID(s18, QStringLiteral("UnitID"));

    // The newest figures: admission, SAT average and published tuition (out-of-state included).
    CsvTable card;
    if (!card.load(sourcePath(o, "scorecard_2022.csv"), error)
        || !card.require({"UNITID", "ADM_RATE", "SAT_AVG", "TUITIONFEE_OUT"}, error))
        return false;
    const QHash<qint64, qsizetype> cardRow = rowsByID(card, QStringLiteral("UNITID"));

    CsvTable founded;
    if (!founded.load(sourcePath(o, "founding_years.csv"), error)
        || !founded.require({"UNITID", "year_founded"}, error))
        return false;
    QHash<qint64, qint64> foundYear;
    for (qsizetype i = 0; i < founded.rowCount(); ++i) {
        // Both cells must be readable and the year must lie between 1001 and 2999. A school that
        // fails this has no entry, so its foundtime stays 0 and the introductions omit the
        // founding year.
        qint64 id = 0, year = 0;
        if (readNumber(founded.value(i, "UNITID"), &id) && readNumber(founded.value(i, "year_founded"), &year)
            && year > 1000 && year < 3000)
            foundYear.insert(id, year);
    }

    // The register: normalised English name -> entries (deduplicated).
    CsvTable reg;
    if (!reg.load(sourcePath(o, "names_zh_cscse.csv"), error)
        || !reg.require({"chinese_name", "english_name"}, error))
        return false;
    // Matches one bracketed part at the very end of the Chinese name, with full-width or ordinary
    // brackets and blanks around it. Capture 1 is the text inside; the match start marks where the
    // bare name ends.
    static const QRegularExpression bracket(QStringLiteral("\\s*[（(]([^）)]*)[）)]\\s*$"));
    QHash<QString, QList<RegisterEntry>> registerByName;
    for (qsizetype i = 0; i < reg.rowCount(); ++i) {
        RegisterEntry e;
        e.chinese = reg.value(i, "chinese_name");
        e.english = reg.value(i, "english_name");
        if (e.chinese.isEmpty() || e.english.isEmpty())
            continue;
        const QRegularExpressionMatch m = bracket.match(e.chinese);
        if (m.hasMatch()) {
            // The state table must already be loaded. A bracket whose text is not a known state
            // gives an empty code, so the entry is later matched like a bare name although its
            // bracket remains visible.
            e.stateCode = stateCodeOfZh.value(canonicalStateName(m.captured(1).trimmed()));
            // Keep the bracket (it tells the namesakes apart) without the stray blank before it.
            e.chinese = e.chinese.left(m.capturedStart(0)).trimmed() + QStringLiteral("（")
                + m.captured(1).trimmed() + QStringLiteral("）");
        }
        QList<RegisterEntry>& list = registerByName[normalisedName(e.english)];
        // Runs after the brackets were unified, so "某大学 (某州)" and "某大学（某州）" count as the same
        // entry. This matters beyond tidiness: a bare name is accepted further down just when its
        // list has a single entry, and a repeated row would spoil that.
        const bool duplicate = std::any_of(list.cbegin(), list.cend(), [&](const RegisterEntry& x) {
            return x.chinese == e.chinese;
        });
        if (!duplicate)
            list << e;
    }

    // Directory rows by normalised name, to refuse a name shared by several schools.
    QHash<QString, int> directoryNameCount;
    // For a shared name this holds the last id inserted, so it means something just when
    // directoryNameCount is 1.
    QHash<QString, qint64> directoryIdByName;
    for (qsizetype i = 0; i < dir.rowCount(); ++i) {
        const QString key = normalisedName(dir.value(i, "INSTNM"));
        // Counted before the id is read, so a row with an unreadable id still marks its name as
        // shared.
        directoryNameCount[key] += 1;
        qint64 id = 0;
        if (readNumber(dir.value(i, "UNITID"), &id))
            directoryIdByName.insert(key, id);
    }

    // Ranks: UNITID -> edition -> rank.
    CsvTable ranks;
    if (!ranks.load(sourcePath(o, "usnews_national_ranks.csv"), error) || !ranks.require({"Name"}, error))
        return false;
    for (int year : kYearlyEditions + QList<int>{kNewestEdition}) {
        if (!ranks.require({QString::number(year)}, error))
            return false;
    }
    // Every year the list has a column for is an edition (there was none in 1985 or 1987).
    QList<int> editions;
    // Years without a column are skipped, so editions is in ascending order, and the rank history
    // follows that order for each school.
    for (int year = 1980; year <= kNewestEdition; ++year) {
        if (ranks.column(QString::number(year)) >= 0)
            editions << year;
    }
    QHash<qint64, RankRow> rankOf;
    for (qsizetype i = 0; i < ranks.rowCount(); ++i) {
        RankRow r;
        r.name = ranks.value(i, "Name");
        if (r.name.isEmpty())
            continue;
        // The alias wins over the name match. Zero stands for "not resolved", which works because
        // the directory loop accepts positive ids alone.
        qint64 id = aliases.usnews.value(r.name, 0);
        if (id == 0) {
            const QString key = normalisedName(r.name);
            // A name carried by two or more directory rows is not guessed at; it ends in the
            // warning below until an alias names its UNITID.
            if (directoryNameCount.value(key) == 1)
                id = directoryIdByName.value(key);
        }
        if (id == 0) {
            out->warnings << QStringLiteral("ranked school without a directory row: %1").arg(r.name);
            continue;
        }
        for (int year : std::as_const(editions)) {
            qint64 rank = 0;
            // Empty, non-numeric and zero cells leave the edition out of the hash, so "contains"
            // later means "was ranked that year".
            if (readNumber(ranks.value(i, QString::number(year)), &rank) && rank > 0)
                r.byEdition.insert(year, QString::number(rank));
        }
        // The first ranked name keeps the id and its ranks; a second one is reported and dropped,
        // not merged.
        if (rankOf.contains(id))
            out->warnings << QStringLiteral("two ranked names for UNITID %1: %2, %3").arg(id).arg(rankOf[id].name, r.name);
        else
            rankOf.insert(id, r);
    }

    QSet<qint64> seen;
    for (qsizetype i = 0; i < dir.rowCount(); ++i) {
        qint64 id = 0;
        // The upper bound keeps two number ranges apart: IndexID runs from 1 to 999999 and
        // ContentID, which adds 1000000, starts above it. Id 123456 gets ContentID 1123456.
        if (!readNumber(dir.value(i, "UNITID"), &id) || id <= 0 || id >= 1000000) {
            out->warnings << QStringLiteral("directory row %1 without a usable UNITID").arg(i + 2);
            continue;
        }
        if (seen.contains(id)) {
            out->warnings << QStringLiteral("directory UNITID %1 given twice").arg(id);
            continue;
        }
        seen.insert(id);

        SchoolRow row;
        for (const Column& c : schoolColumns())
            row.insert(QString::fromLatin1(c.name), c.integer ? QVariant(qint64(0)) : QVariant());

        const QString eName = dir.value(i, "INSTNM");
        const QString stateCode = dir.value(i, "STABBR");
        const QString city = dir.value(i, "CITY");
        row["IndexID"] = id;
        row["ContentID"] = id + 1000000;
        row["PublishDate"] = out->publishDate;
        row["URL"] = QStringLiteral("http://school.plenx.example/school/%1.html").arg(id);
        row["Logo"] = QStringLiteral("http://127.0.0.1:8765/static/logos/%1.png").arg(id);
        row["E_Name"] = eName;
        // The index letter ignores a leading "The", as the sort key at the end does, so "The Ohio
        // State University" is filed under O in both respects.
        const QString letterSource = stripThe(eName);
        if (!letterSource.isEmpty())
            row["E_letter"] = letterSource.left(1).toUpper();

        // Chinese name: the register by normalised name (then without "-Main Campus", then our alias).
        const RegisterEntry* chosen = nullptr;
        // The keys are tried from most to least specific: the register alias, the full directory
        // name, then the name without its campus suffix. The first key that yields an entry ends
        // the search. The chosen pointer refers into registerByName, which must not change while
        // it is in use.
        QStringList keys;
        if (aliases.register_.contains(id))
            keys << normalisedName(aliases.register_.value(id));
        keys << normalisedName(eName) << normalisedName(withoutCampusSuffix(eName));
        for (const QString& key : std::as_const(keys)) {
            const auto it = registerByName.constFind(key);
            if (it == registerByName.cend())
                continue;
            const QList<RegisterEntry>& entries = *it;
            for (const RegisterEntry& e : entries) {
                // A matching state settles the choice even if other schools share the name, so
                // this pass runs before the stricter test for bare names.
                if (!e.stateCode.isEmpty() && e.stateCode == stateCode) {
                    chosen = &e;
                    break;
                }
            }
            if (!chosen) {
                // A bare register name only fits when neither side has a namesake.
                const bool aliasKey = aliases.register_.contains(id) && key == keys.first();
                // With several entries, or one bracketed for another state, nothing is chosen for
                // this key. An alias key skips the namesake count, since it was assigned to this
                // very UNITID. The count is compared with "<= 1" because a name stripped of its
                // campus suffix may equal no directory name at all.
                if (entries.size() == 1 && entries.first().stateCode.isEmpty()
                    && (aliasKey || directoryNameCount.value(key) <= 1))
                    chosen = &entries.first();
            }
            if (chosen)
                break;
        }
        QString sName;
        if (chosen) {
            sName = chosen->chinese;
            QString standard = chosen->english;
            // Two consecutive blanks in the register's English name stand where a comma belongs:
            // "University of X  Y" is stored as "University of X, Y".
            standard.replace(QLatin1String("  "), QLatin1String(", "));
            row["E_Name_standard"] = standard;
        } else if (aliases.chinese.contains(id)) {
            sName = aliases.chinese.value(id);
        }
        // Decides more than S_Name: with a Chinese name the introductions show the English one
        // beside it, without one the English name stands alone and is not repeated.
        const bool hasChinese = !sName.isEmpty();
        if (hasChinese)
            ++out->withChineseName;
        row["S_Name"] = hasChinese ? sName : eName;

        // Empty for a code the state table lacks. The state column then shows the code itself,
        // while the introductions leave the state out.
        const QString stateName = stateZh.value(stateCode);
        if (!stateName.isEmpty())
            row["state"] = stateName;
        else if (!stateCode.isEmpty())
            row["state"] = stateCode;
        if (!stateCode.isEmpty())
            row["state_s"] = stateCode;
        if (!city.isEmpty())
            row["City"] = city;
        const QString addr = dir.value(i, "ADDR");
        if (!addr.isEmpty()) {
            QStringList parts{addr};
            if (!city.isEmpty())
                parts << city;
            if (!stateCode.isEmpty())
                parts << stateCode;
            row["Address"] = parts.join(QStringLiteral(", "));
        }
        const QString zip = dir.value(i, "ZIP");
        if (!zip.isEmpty())
            row["Post"] = zip;
        const QString phone = readablePhone(dir.value(i, "GENTELE"));
        if (!phone.isEmpty())
            row["Telephone"] = phone;
        QString web = dir.value(i, "WEBADDR");
        if (!web.isEmpty()) {
            // Without a scheme the href in the introduction would be taken as a path relative to
            // the page showing it.
            if (!web.startsWith(QLatin1String("http://")) && !web.startsWith(QLatin1String("https://")))
                web.prepend(QLatin1String("http://"));
            row["S_Url"] = web;
        }
        bool okLon = false, okLat = false;
        const double lon = dir.value(i, "LONGITUD").toDouble(&okLon);
        const double lat = dir.value(i, "LATITUDE").toDouble(&okLat);
        // Longitude and latitude are stored together or not at all, so one unreadable or
        // out-of-range value discards both.
        if (okLon && okLat && std::abs(lon) <= 180.0 && std::abs(lat) <= 90.0) {
            row["coord_longitude"] = QString::number(lon, 'f', 6);
            row["coord_latitude"] = QString::number(lat, 'f', 6);
        }

        // Zero survives an unreadable cell and matches neither an ownership nor a class, so type
        // and nature stay null.
        qint64 control = 0, carnegie = 0;
        readNumber(dir.value(i, "CONTROL"), &control);
        readNumber(dir.value(i, "C18BASIC"), &carnegie);
        const QString kind = schoolKind(int(control), int(carnegie));
        if (!kind.isEmpty())
            row["type"] = kind;
        if (control == 1)
            row["nature"] = QStringLiteral("公立");
        else if (control == 2)
            row["nature"] = QStringLiteral("私立");
        if (foundYear.contains(id))
            row["foundtime"] = foundYear.value(id);

        // Counts: the 2013 statistics, the 2018 ones where 2013 has none. Tuition, admission, SAT:
        // the newest source that has them (Scorecard, then 2018, then 2013), each with its year.
        const qsizetype r13 = s13Row.value(id, -1);
        const qsizetype r18 = s18Row.value(id, -1);
        const qsizetype rc = cardRow.value(id, -1);
        // -1 means no figure, while 0 is a genuine count and is written out. The failed reads
        // below leave -1 in place, so the order of the fallbacks can be tested with ">= 0".
        qint64 total = -1, undergraduate = -1, applicants = -1, admitted = -1;
        int applicantsYear = 0;
        Dated tuition, admission, sat, living;
        if (rc >= 0) {
            qint64 fee = -1, score = -1;
            double rate = 0;
            // Out-of-state: what a student from abroad pays, at public universities too.
            if (readCount(card.value(rc, "TUITIONFEE_OUT"), &fee) && fee > 0)
                tuition = dated(double(fee), kScorecardTuitionYear, kScorecard);
            if (readFraction(card.value(rc, "ADM_RATE"), &rate))
                admission = dated(rate, kScorecardAdmissionYear, kScorecard);
            // An average outside 400 to 1600 is not taken, which leaves the SAT open for the 2013
            // section scores.
            if (readCount(card.value(rc, "SAT_AVG"), &score) && score >= 400 && score <= 1600)
                sat = dated(double(score), kScorecardAdmissionYear, kScorecard);
        }
        if (r18 >= 0) {
            qint64 ug = -1, grad = -1, apps = -1, percent = -1, fee = -1;
            readCount(s18.value(r18, "Undergraduate enrollment"), &ug);
            readCount(s18.value(r18, "Graduate enrollment"), &grad);
            readCount(s18.value(r18, "Applicants total"), &apps);
            if (!tuition.found && readCount(s18.value(r18, "Published out-of-state tuition and fees 2018-19"), &fee)
                && fee > 0)
                tuition = dated(double(fee), kYear2018, kIpeds2018);
            // The source gives whole percentages and the row keeps fractions: 67 becomes 0.67.
            if (!admission.found && readCount(s18.value(r18, "Percent admitted - total"), &percent) && percent <= 100)
                admission = dated(percent / 100.0, kYear2018, kIpeds2018);
            // The counts are taken here just for schools missing from the 2013 table; for the
            // others the 2013 block below decides count by count.
            if (r13 < 0) {
                undergraduate = ug;
                // The total needs the undergraduate figure, while a missing graduate figure counts
                // as none: 1200 undergraduates and -1 give 1200, not 1199.
                if (ug >= 0)
                    total = ug + std::max<qint64>(grad, 0);
                if (apps >= 0) {
                    applicants = apps;
                    applicantsYear = 2018;
                }
            }
        }
        if (r13 >= 0) {
            readCount(s13.value(r13, "Total enrollment"), &total);
            readCount(s13.value(r13, "Undergraduate enrollment"), &undergraduate);
            readCount(s13.value(r13, "Applicants total"), &applicants);
            readCount(s13.value(r13, "Admissions total"), &admitted);
            // applicantsYear follows the table the count came from. The introduction prints it,
            // and the admission rate below depends on it.
            if (applicants >= 0) {
                applicantsYear = 2013;
            } else if (r18 >= 0) {
                qint64 apps = -1;
                if (readCount(s18.value(r18, "Applicants total"), &apps)) {
                    applicants = apps;
                    applicantsYear = 2018;
                }
            }
            // Each gap is filled on its own, so a 2013 total stays when just the undergraduate
            // figure is missing.
            if (r18 >= 0 && (total < 0 || undergraduate < 0)) {
                qint64 ug = -1, grad = -1;
                readCount(s18.value(r18, "Undergraduate enrollment"), &ug);
                readCount(s18.value(r18, "Graduate enrollment"), &grad);
                if (undergraduate < 0)
                    undergraduate = ug;
                if (total < 0 && ug >= 0)
                    total = ug + std::max<qint64>(grad, 0);
            }
            qint64 percent = -1;
            if (!admission.found) {
                // The ratio is finer than the published whole percentage: 437 admitted of 1000
                // gives 0.437 where the table would say 44. The year test keeps 2013 admissions
                // from being divided by 2018 applicants, and the bounds keep the result between 0
                // and 1 without dividing by zero.
                if (applicants > 0 && applicantsYear == 2013 && admitted >= 0 && admitted <= applicants)
                    admission = dated(double(admitted) / double(applicants), kYear2013, kIpeds2013);
                else if (readCount(s13.value(r13, "Percent admitted - total"), &percent) && percent <= 100)
                    admission = dated(percent / 100.0, kYear2013, kIpeds2013);
            }
            // 2013 publishes in-state tuition only; the out-of-state figure is that plus the gap
            // between the two on-campus prices, which differ by tuition alone.
            qint64 fee = -1, priceIn = -1, priceOut = -1;
            const bool hasFee = readCount(s13.value(r13, "Tuition and fees, 2013-14"), &fee);
            // The in-state price is read first, so priceIn can be set even when this ends up
            // false; the living costs below need nothing more.
            const bool hasPrices =
                readCount(s13.value(r13, "Total price for in-state students living on campus 2013-14"), &priceIn)
                && readCount(s13.value(r13, "Total price for out-of-state students living on campus 2013-14"), &priceOut)
                && priceOut >= priceIn;
            // With a fee of 9000 and on-campus prices of 24000 and 39000, the result is 9000 +
            // 39000 - 24000 = 24000. A public school without both prices gets no tuition from
            // 2013, since its in-state fee would be too low for students from elsewhere.
            if (!tuition.found && hasFee && fee > 0) {
                if (hasPrices)
                    tuition = dated(double(fee + priceOut - priceIn), kYear2013, kIpeds2013);
                else if (control != 1) // a private school charges everyone the same
                    tuition = dated(double(fee), kYear2013, kIpeds2013);
            }
            // What is left of the on-campus price after tuition: 24000 - 9000 = 15000. An unread
            // priceIn is -1 and cannot exceed a fee that was read, so it needs no test of its own.
            if (hasFee && priceIn > fee)
                living = dated(double(priceIn - fee), kYear2013, kIpeds2013);
            if (!sat.found) {
                QStringList sections;
                const QList<std::pair<const char*, QString>> parts = {
                    {"Critical Reading", QStringLiteral("阅读")}, {"Math", QStringLiteral("数学")},
                    {"Writing", QStringLiteral("写作")}};
                for (const auto& [section, label] : parts) {
                    qint64 low = -1, high = -1;
                    const QString base = QStringLiteral("SAT %1 ").arg(QLatin1String(section));
                    // A section is listed when both percentiles are present, giving for example
                    // "阅读 520-630"; a section lacking one of them is left out and the others still
                    // appear.
                    if (readCount(s13.value(r13, base + QLatin1String("25th percentile score")), &low)
                        && readCount(s13.value(r13, base + QLatin1String("75th percentile score")), &high))
                        sections << QStringLiteral("%1 %2-%3").arg(label).arg(low).arg(high);
                }
                // The text goes straight into the row and the value stays empty. The average is
                // written further down just when there is a value, so it does not overwrite this
                // range.
                if (!sections.isEmpty()) {
                    sat = dated(std::nullopt, kYear2013, kIpeds2013);
                    row["sat"] = sections.join(QStringLiteral("，"));
                }
            }
        }
        if (total >= 0)
            row["students"] = QStringLiteral("%1人").arg(total);
        if (undergraduate >= 0)
            row["undergraduate_studen"] = QStringLiteral("%1人").arg(undergraduate);
        qint64 alienPercent = -1;
        if (r13 >= 0 && total >= 0
            && readCount(s13.value(r13, "Percent of total enrollment that are Nonresident Alien"), &alienPercent)
            && alienPercent <= 100) {
            // Adding 50 before the division rounds to the nearest person: 3% of 1250 is (3750 +
            // 50) / 100 = 38. A percentage of 0 is worded as "under 1%", because the source's
            // whole number cannot tell none from a few.
            const qint64 count = (total * alienPercent + 50) / 100;
            row["international_studen"] = alienPercent == 0
                ? QStringLiteral("不足1%")
                : QStringLiteral("约%1人（%2%）").arg(count).arg(alienPercent);
        }
        // Admission, tuition and living costs carry a value whenever they are found, so they are
        // dereferenced unchecked; the SAT is the exception and is tested first.
        if (admission.found)
            row["admission_rate"] = fraction(*admission.value);
        if (tuition.found)
            row["tuition"] = qint64(*tuition.value);
        if (sat.found && sat.value)
            row["sat"] = QStringLiteral("平均%1分").arg(qint64(*sat.value));
        if (living.found)
            row["Life_Fear"] = QStringLiteral("%1美元/年").arg(qint64(*living.value));
        // Takes the applicant count as the popularity number; a school without one keeps the
        // initial 0.
        if (applicants >= 0)
            row["Hits_Total"] = applicants;
        // The names equal the row's column names, which ties a figure entry to its cell. The
        // pointers refer to locals of this pass, so the list must not outlive it.
        const QList<std::pair<QString, const Dated*>> figureRows = {
            {QStringLiteral("Life_Fear"), &living},
            {QStringLiteral("admission_rate"), &admission},
            {QStringLiteral("sat"), &sat},
            {QStringLiteral("tuition"), &tuition},
        };
        for (const auto& [name, d] : figureRows) {
            if (d->found)
                out->figures << FigureEntry{id, name, d->value, d->year, d->source};
        }

        // Ranks.
        const auto rank = rankOf.constFind(id);
        QString current = kUnranked;
        if (rank != rankOf.cend()) {
            // A school can be in the rank list without a place in the newest edition. It then
            // keeps kUnranked as its current rank but still counts in out->ranked and takes the
            // list's spelling of its name.
            current = rank->byEdition.value(kNewestEdition, kUnranked);
            row["E_Name_s"] = rank->name;
            ++out->ranked;
        } else {
            row["E_Name_s"] = withoutCampusSuffix(stripThe(eName));
        }
        row["USnews_Pm"] = current;
        for (int year : kYearlyEditions) {
            const QString key = QStringLiteral("USnews_Pm_%1").arg(year);
            row[key] = rank != rankOf.cend() ? rank->byEdition.value(year, kUnranked) : kUnranked;
        }

        // Introductions composed from the facts above.
        const QString display = row["S_Name"].toString();
        // Plain text that goes into Intro_s as it is and is escaped when it is reused in the HTML.
        // Both names are passed to a single arg call, so a percent sign followed by a digit in a
        // name is not taken for a placeholder.
        QString intro_s = hasChinese ? QStringLiteral("%1（%2）").arg(display, eName) : eName;
        intro_s += kind.isEmpty() ? QStringLiteral("是一所美国四年制大学") : QStringLiteral("是一所") + kind;
        if (!stateName.isEmpty() || !city.isEmpty())
            intro_s += QStringLiteral("，位于") + stateName + city;
        if (foundYear.contains(id))
            intro_s += QStringLiteral("，建于%1年").arg(foundYear.value(id));
        intro_s += QStringLiteral("。");
        if (total >= 0) {
            intro_s += QStringLiteral("学校共有学生%1人").arg(total);
            if (undergraduate >= 0)
                intro_s += QStringLiteral("，其中本科生%1人").arg(undergraduate);
            // Both -1 for no figure and 0 leave this clause out.
            if (alienPercent > 0)
                intro_s += QStringLiteral("，国际学生约占%1%").arg(alienPercent);
            intro_s += QStringLiteral("。");
        }
        // Zero applicants are stored in the row but not mentioned, here or in the HTML.
        if (applicants > 0)
            intro_s += QStringLiteral("%1年共有%2人申请入学。").arg(applicantsYear).arg(applicants);
        if (admission.found)
            intro_s += QStringLiteral("%1学年录取率%2。").arg(admission.year, percentText(*admission.value));
        if (current != kUnranked)
            intro_s += QStringLiteral("在%1年版U.S.News美国大学综合排名中位列第%2名。").arg(kNewestEdition).arg(current);
        row["Intro_s"] = intro_s;

        // Escapes the value but not the label, so labels must be fixed text and values must not
        // contain markup. Both are inserted in one arg call, which keeps percent signs in a value
        // intact.
        auto li = [](const QString& label, const QString& value) {
            return QStringLiteral("<li>%1：%2</li>").arg(label, value.toHtmlEscaped());
        };
        QString html = QStringLiteral("<h3>%1</h3>").arg(display.toHtmlEscaped());
        if (hasChinese)
            html += QStringLiteral("<p>%1</p>").arg(eName.toHtmlEscaped());
        html += QStringLiteral("<p>%1</p><h4>基本信息</h4><ul>").arg(intro_s.toHtmlEscaped());
        if (!kind.isEmpty())
            html += li(QStringLiteral("院校类型"), kind);
        if (!stateName.isEmpty())
            html += li(QStringLiteral("所在州"), QStringLiteral("%1(%2)").arg(stateName, stateCode));
        if (!city.isEmpty())
            html += li(QStringLiteral("所在城市"), city);
        if (foundYear.contains(id))
            html += li(QStringLiteral("建校时间"), QStringLiteral("%1年").arg(foundYear.value(id)));
        // A null QVariant from the row's initial fill is invalid, so isValid tells whether the
        // cell was written above.
        if (row["Address"].isValid())
            html += li(QStringLiteral("地址"), row["Address"].toString());
        // Built without li, which would escape the link's own tags; the address is escaped here
        // for both the attribute and the visible text.
        if (row["S_Url"].isValid())
            html += QStringLiteral("<li>学校网站：<a href=\"%1\">%1</a></li>").arg(row["S_Url"].toString().toHtmlEscaped());
        html += QStringLiteral("</ul>");
        // Collected separately so that the heading and the list appear just when there is at least
        // one figure.
        QString figures;
        if (total >= 0)
            figures += li(QStringLiteral("学生人数"), row["students"].toString());
        if (undergraduate >= 0)
            figures += li(QStringLiteral("本科学生数"), row["undergraduate_studen"].toString());
        if (row["international_studen"].isValid())
            figures += li(QStringLiteral("国际学生数"), row["international_studen"].toString());
        if (applicants > 0)
            figures += li(QStringLiteral("申请人数"), QStringLiteral("%1人").arg(applicants));
        if (admission.found)
            figures += li(QStringLiteral("录取率"),
                          QStringLiteral("%1（%2）").arg(percentText(*admission.value), provenance(admission)));
        // The label follows the kind of result: an average if there is a value, otherwise the
        // range from the 25th to the 75th percentile.
        if (sat.found)
            figures += li(sat.value ? QStringLiteral("SAT平均分") : QStringLiteral("SAT成绩（25%-75%）"),
                          QStringLiteral("%1（%2）").arg(row["sat"].toString(), provenance(sat)));
        if (!figures.isEmpty())
            html += QStringLiteral("<h4>学生与招生</h4><ul>") + figures + QStringLiteral("</ul>");
        if (tuition.found || living.found) {
            html += QStringLiteral("<h4>费用</h4><ul>");
            if (tuition.found)
                html += li(QStringLiteral("学费（州外学生）"), QStringLiteral("%1美元/年（%2）")
                                                            .arg(qint64(*tuition.value))
                                                            .arg(provenance(tuition)));
            if (living.found)
                html += li(QStringLiteral("校内生活费"),
                           QStringLiteral("%1（%2）").arg(row["Life_Fear"].toString(), provenance(living)));
            html += QStringLiteral("</ul>");
        }
        if (rank != rankOf.cend() && !rank->byEdition.isEmpty()) {
            html += QStringLiteral("<h4>U.S.News排名</h4><ul>");
            // Walks every year from the newest edition down to 2011, so ranks of editions without
            // a column of their own, such as 2020, show up here as well.
            for (int year = kNewestEdition; year >= kYearlyEditions.last(); --year) {
                if (rank->byEdition.contains(year))
                    html += li(QStringLiteral("%1年度").arg(year), QStringLiteral("第%1名").arg(rank->byEdition.value(year)));
            }
            html += QStringLiteral("</ul>");
        }
        html += QStringLiteral("<p>数据来源：美国教育部College Scorecard（2022年版）、IPEDS（2013、2018）、U.S.News。</p>");
        row["Intro"] = html;

        out->rows << row;
    }

    auto sortKey = [](const SchoolRow& r) { return stripThe(r.value("E_Name").toString()); };
    // An alias can point to a UNITID the directory lacks, so the history is checked against the
    // rows that were really made.
    QSet<qint64> kept;
    for (const SchoolRow& r : std::as_const(out->rows))
        kept.insert(r.value(QStringLiteral("IndexID")).toLongLong());
    // QHash returns its keys in no fixed order; sorting them makes the history come out the same
    // on each run.
    QList<qint64> rankedIDs = rankOf.keys();
    std::sort(rankedIDs.begin(), rankedIDs.end());
    for (qint64 id : std::as_const(rankedIDs)) {
        if (!kept.contains(id))
            continue; // named by the list but not in the catalogue
        const RankRow& r = rankOf[id];
        // Each listed school gets an entry for each edition. A year without a rank yields an empty
        // string, and toInt turns that into 0.
        for (int year : std::as_const(editions))
            out->rankHistory << RankHistoryEntry{id, year, r.byEdition.value(year).toInt()};
    }

    // An id and figure name occur together at most once, so this order is complete and does not
    // depend on std::sort being stable.
    std::sort(out->figures.begin(), out->figures.end(), [](const FigureEntry& a, const FigureEntry& b) {
        return a.indexID != b.indexID ? a.indexID < b.indexID : a.figure < b.figure;
    });

    // Orders by index letter, then by name without "The" and regardless of case, then by id, so
    // schools with equal names still have a fixed order.
    std::sort(out->rows.begin(), out->rows.end(), [&](const SchoolRow& a, const SchoolRow& b) {
        const int letter = QString::compare(a.value("E_letter").toString(), b.value("E_letter").toString());
        if (letter != 0)
            return letter < 0;
        const int name = QString::compare(sortKey(a), sortKey(b), Qt::CaseInsensitive);
        if (name != 0)
            return name < 0;
        return a.value("IndexID").toLongLong() < b.value("IndexID").toLongLong();
    });

    if (o.revised) {
        // The newer catalogue: fresh tips for the best-ranked schools, as an editor would add them.
        QList<SchoolRow*> ranked;
        // Collects pointers into out->rows, so this must follow the final sort, and rows must not
        // be added, removed or moved until the loop below is done.
        for (SchoolRow& r : out->rows)
            if (r.value("USnews_Pm").toString() != kUnranked)
                ranked << &r;
        // Compares ranks as numbers, because as text "10" would come before "9". Shared ranks are
        // settled by id, which keeps the choice of schools repeatable.
        std::sort(ranked.begin(), ranked.end(), [](const SchoolRow* a, const SchoolRow* b) {
            const qint64 ra = a->value("USnews_Pm").toLongLong(), rb = b->value("USnews_Pm").toLongLong();
            if (ra != rb)
                return ra < rb;
            return a->value("IndexID").toLongLong() < b->value("IndexID").toLongLong();
        });
        const qint64 revisedDate = kPublished.addDays(kRevisionDays).toSecsSinceEpoch();
        // Stops early when fewer schools have a current rank. The bonus falls by 1000 per place:
        // the first school gains 5000 hits, the fifth 1000.
        for (qsizetype k = 0; k < std::min<qsizetype>(kRevisedSchools, ranked.size()); ++k) {
            SchoolRow& r = *ranked[k];
            r["Hits_Total"] = r.value("Hits_Total").toLongLong() + 1000 * (kRevisedSchools - k);
            r["Tips"] = QStringLiteral("新一轮本科入学申请已开放，截止日期以学校官网公布为准。");
            // Just the short introduction gets this sentence; the HTML in Intro was composed
            // earlier from the text without it.
            r["Intro_s"] = QString(r.value("Intro_s").toString()
                                   + QStringLiteral("本校资料已于目录%1版更新。").arg(o.version));
            r["PublishDate"] = revisedDate;
        }
    }
    return true;
}

} // namespace catalogue
