// The stores against the bare SQLite C interface doing the same work, measured side by side in
// one run: each iteration runs both (alternating which goes first) and the ratio of their totals
// is reported as the counter "ratio" and in a closing summary line per bar. Storing a headline
// page (storeTopsWithType, then the trim) runs in memory and on the build's disk, where each
// commit syncs; its floor is the same statements on one connection, the page in one transaction.
#include "data/ZYDataController.h"
#include "data/ZYSchool.h"
#include "data/ZYTop.h"
#include "data/ZYTopDataController.h"
#include "kit/core/AppInfo.h"
#include "kit/core/Paths.h"
#include "kit/core/Resources.h"
#include "kit/core/UserDefaults.h"
#include "support/BenchRatio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Set by setUpHome and deleted at the end of main, which also removes the folder. It is the usual
// root of kit::Paths; the headline benchmark moves the root elsewhere for its run and puts this
// one back.
QTemporaryDir* g_home = nullptr;
QString g_catalogueSource; // "staged" or "generated"

// --- fixtures ---------------------------------------------------------------------------------

const char* const kIntColumns[] = {"IndexID", "ContentID", "NodeID", "PublishDate", "foundtime", "tuition", "toefl",
                                   "Hits_Total"};
// Together with the 8 integer columns these 42 make up the 50 of the table. generateCatalogue
// walks both arrays in the same order for the CREATE, the placeholders and the binding, so a
// column added here needs no other change there, but bareGetAllSchools names its columns itself.
const char* const kTextColumns[] = {
    "URL", "S_Name", "E_Name", "E_Name_s", "E_Name_standard", "E_letter", "Logo", "Intro", "Intro_s", "Tips",
    "QQgroup", "nature", "type", "students", "undergraduate_studen", "international_studen", "admission_rate",
    "Life_Fear", "scholarship", "sat", "state", "state_s", "City", "Map", "Address", "Post", "Telephone", "S_Url",
    "coord_longitude", "coord_latitude", "USnews_Pm", "USnews_Pm_2015", "USnews_Pm_2014", "USnews_Pm_2013",
    "USnews_Pm_2012", "USnews_Pm_2011", "ARWU_Pm_2014", "ARWU_Pm_2013", "ARWU_Pm_2012", "ARWU_Pm_2011",
    "ARWU_Pm_2010", "BonusHits"};

// Accepts the three codes that mean success for exec, prepare and step, and ends the process on
// the rest, so that a failed statement cannot pass for a fast one in the timings. Without a handle
// the message comes from the code alone.
void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        std::abort();
    }
}

// About 1,500 schools with all 50 columns filled, texts of catalogue-like lengths.
void generateCatalogue(const QString& path)
{
    // A file left at this path would already hold the table and make the CREATE below fail.
    QFile::remove(path);
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(path).constData(), &db), db);
    std::string create = "CREATE TABLE cmsware_publish_9 (";
    std::string insert = "INSERT INTO cmsware_publish_9 VALUES (";
    // Only the integer loop needs the flag: by the time the text columns are added there is a
    // column before them, so they start with a comma unconditionally.
    bool first = true;
    for (const char* c : kIntColumns) {
        create += std::string(first ? "" : ",") + c + " INTEGER";
        insert += first ? "?" : ",?";
        first = false;
    }
    for (const char* c : kTextColumns) {
        create += std::string(",") + c + " TEXT";
        insert += ",?";
    }
    check(sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr), db);
    // One transaction around all 1,500 inserts; otherwise each would commit by itself and the
    // set-up would take far longer.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* q = nullptr;
    check(sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &q, nullptr), db);
    const std::string intro = std::string(1800, 'x');
    for (int row = 1; row <= 1500; ++row) {
        // SQLite counts parameters from 1, and i runs on through both loops: 1 to 8 for the
        // integers, 9 to 50 for the texts.
        int i = 1;
        // Values stay distinct across rows and columns because k is below 10: row 3 gets IndexID
        // 30, ContentID 31 and so on up to Hits_Total 37.
        for (int k = 0; k < int(std::size(kIntColumns)); ++k)
            sqlite3_bind_int(q, i++, row * 10 + k);
        for (const char* c : kTextColumns) {
            // The letter cycles with the row (row 1 gives B, row 25 Z, row 26 A), so rows are not
            // stored in E_letter order and the query's "order by" has real sorting to do.
            std::string v = std::string(c) == "Intro" ? intro + std::to_string(row)
                            : std::string(c) == "S_Name" ? "大学名称" + std::to_string(row)
                            : std::string(c) == "E_letter" ? std::string(1, char('A' + row % 26))
                                                           : std::string(c) + " value " + std::to_string(row);
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once; v is gone at the end of this
            // turn of the loop, before the step that reads them.
            sqlite3_bind_text(q, i++, v.c_str(), int(v.size()), SQLITE_TRANSIENT);
        }
        check(sqlite3_step(q), db);
        // Makes the statement ready for the next row. Old bindings survive a reset, but the loops
        // above overwrite all 50 each time.
        sqlite3_reset(q);
    }
    sqlite3_finalize(q);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// Makes empty headline tables with no indexes, the same for the store's file and the bare one, so
// both sides start from one shape. The folder must exist already, as SQLite creates the file but
// not its directories.
void createTopDatabase(const QString& path)
{
    QFile::remove(path);
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(path).constData(), &db), db);
    for (const char* t : {"global_top", "subscribed_top", "school_top"}) {
        const std::string sql = std::string("CREATE TABLE ") + t +
                                " (schoolId TEXT, topTitle TEXT, topIntro TEXT, topContent TEXT, topURL TEXT,"
                                " publishDate INTEGER, IndexID INTEGER)";
        check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db);
    }
    sqlite3_close(db);
}

// The order matters: the root is overridden before any path is asked for, and the resource folder
// is settled before the shared data controller is first used, since that first use installs the
// catalogue.
void setUpHome()
{
    g_home = new QTemporaryDir();
    kit::Paths::setRootOverride(g_home->path());
    QDir().mkpath(kit::Paths::documentsDirectory());
    QDir().mkpath(kit::Paths::cachesDirectory());
    kit::UserDefaults::resetStandard();

    // A catalogue found among the resources is preferred; the generated one only stands in when
    // there is none. The benchmark's label tells which was used, as timings from the two are not
    // comparable.
    if (!kit::Resources::pathForResource(QStringLiteral("plenx"), QStringLiteral("db")).isEmpty()) {
        g_catalogueSource = QStringLiteral("staged");
    } else {
        const QString res = QDir(g_home->path()).filePath(QStringLiteral("resources"));
        QDir().mkpath(res);
        generateCatalogue(QDir(res).filePath(QStringLiteral("plenx.db")));
        kit::Paths::setResourceDirectoryOverride(res);
        kit::AppInfo::reload();
        g_catalogueSource = QStringLiteral("generated");
    }
    (void)ZYDataController::sharedDataController(); // installs the catalogue
    createTopDatabase(ZYTopDataController::databasePath());
    createTopDatabase(QDir(kit::Paths::cachesDirectory()).filePath(QStringLiteral("bare-top.db")));
}

// --- the bare baselines -----------------------------------------------------------------------

QString bareText(sqlite3_stmt* q, int c)
{
    // A column the table lacks, index -1, reads as a null string.
    if (c < 0)
        return QString();
    // The text is fetched before its length, so that sqlite3_column_bytes counts the bytes of the
    // UTF-8 form. SQL NULL comes back as a null pointer and becomes a null QString, while an empty
    // text stays empty but not null.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(q, c));
    if (!p)
        return QString();
    const int n = sqlite3_column_bytes(q, c);
    return n ? QString::fromUtf8(p, n) : QStringLiteral("");
}

// Opens its own read-only connection on each call, so opening, preparing and closing count towards
// the bare time. If the open or the prepare fails, the list comes back empty.
QList<ZYSchool> bareGetAllSchools(const QString& path)
{
    sqlite3* db = nullptr;
    QList<ZYSchool> out;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "select * from cmsware_publish_9 order by E_letter", -1, &q, nullptr) == SQLITE_OK) {
            // Names are resolved to indexes once per query, so the row loop below works with plain
            // integers and does no hashing.
            QHash<QString, int> idx;
            for (int i = 0; i < sqlite3_column_count(q); ++i)
                idx.insert(QString::fromUtf8(sqlite3_column_name(q, i)), i);
            auto col = [&](const char* name) { return idx.value(QString::fromLatin1(name), -1); };
#define ZY_COL(f) const int c_##f = col(#f);
            ZY_COL(IndexID) ZY_COL(ContentID) ZY_COL(NodeID) ZY_COL(PublishDate) ZY_COL(URL) ZY_COL(S_Name)
            ZY_COL(E_Name) ZY_COL(E_Name_s) ZY_COL(E_Name_standard) ZY_COL(E_letter) ZY_COL(Logo) ZY_COL(Intro)
            ZY_COL(Intro_s) ZY_COL(Tips) ZY_COL(QQgroup) ZY_COL(foundtime) ZY_COL(nature) ZY_COL(type)
            ZY_COL(students) ZY_COL(undergraduate_studen) ZY_COL(international_studen) ZY_COL(admission_rate)
            ZY_COL(tuition) ZY_COL(Life_Fear) ZY_COL(scholarship) ZY_COL(toefl) ZY_COL(sat) ZY_COL(state)
            ZY_COL(state_s) ZY_COL(City) ZY_COL(Map) ZY_COL(Address) ZY_COL(Post) ZY_COL(Telephone) ZY_COL(S_Url)
            ZY_COL(coord_longitude) ZY_COL(coord_latitude) ZY_COL(USnews_Pm) ZY_COL(USnews_Pm_2015)
            ZY_COL(USnews_Pm_2014) ZY_COL(USnews_Pm_2013) ZY_COL(USnews_Pm_2012) ZY_COL(USnews_Pm_2011)
            ZY_COL(ARWU_Pm_2014) ZY_COL(ARWU_Pm_2013) ZY_COL(ARWU_Pm_2012) ZY_COL(ARWU_Pm_2011)
            ZY_COL(ARWU_Pm_2010) ZY_COL(Hits_Total) ZY_COL(BonusHits)
#undef ZY_COL
            while (sqlite3_step(q) == SQLITE_ROW) {
                ZYSchool s;
// An absent column gives 0 for an integer field, and through bareText a null string for a text
// field.
#define I(f) s.f = c_##f < 0 ? 0 : sqlite3_column_int(q, c_##f);
#define T(f) s.f = bareText(q, c_##f);
                I(IndexID) I(ContentID) I(NodeID) I(PublishDate) T(URL) T(S_Name) T(E_Name) T(E_Name_s)
                T(E_Name_standard) T(E_letter) T(Logo) T(Intro) T(Intro_s) T(Tips) T(QQgroup) I(foundtime)
                T(nature) T(type) T(students) T(undergraduate_studen) T(international_studen) T(admission_rate)
                I(tuition) T(Life_Fear) T(scholarship) I(toefl) T(sat) T(state) T(state_s) T(City) T(Map)
                T(Address) T(Post) T(Telephone) T(S_Url) T(coord_longitude) T(coord_latitude) T(USnews_Pm)
                T(USnews_Pm_2015) T(USnews_Pm_2014) T(USnews_Pm_2013) T(USnews_Pm_2012) T(USnews_Pm_2011)
                T(ARWU_Pm_2014) T(ARWU_Pm_2013) T(ARWU_Pm_2012) T(ARWU_Pm_2011) T(ARWU_Pm_2010) I(Hits_Total)
                T(BonusHits)
#undef I
#undef T
                out.append(std::move(s));
            }
        }
        // Also reached when the prepare failed; finalizing a null statement does nothing.
        sqlite3_finalize(q);
    }
    // Closed even after a failed open, because SQLite usually hands out a handle then as well, and
    // it must be released.
    sqlite3_close(db);
    return out;
}

// Keeps null and empty apart: a null QString is stored as SQL NULL, an empty one as an empty text.
// The UTF-8 bytes live only inside the branch, hence SQLITE_TRANSIENT.
void bindQText(sqlite3_stmt* q, int i, const QString& v)
{
    if (v.isNull()) {
        sqlite3_bind_null(q, i);
    } else {
        const QByteArray b = v.toUtf8();
        sqlite3_bind_text(q, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
}

// The floor of storing a page and trimming the list as the app does them, one after the other:
// on one connection, the page's checks and inserts in one transaction, then the trim's query and
// delete.
void bareStorePageAndTrim(const QString& path, const QList<ZYTop>& tops)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    // IMMEDIATE takes the write lock at the start, so no other connection can write between a
    // check and the insert that depends on it.
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* exists = nullptr;
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "select 1 from global_top where IndexID = ?", -1, &exists, nullptr), db);
    check(sqlite3_prepare_v2(db,
                             "insert into global_top (schoolId, topTitle, topIntro, topContent, topURL, "
                             "publishDate, IndexID) VALUES (?,?,?,?,?,?,?)",
                             -1, &insert, nullptr),
          db);
    for (const ZYTop& t : tops) {
        sqlite3_bind_int(exists, 1, t.indexID);
        const bool stored = sqlite3_step(exists) == SQLITE_ROW;
        // Must come before the next bind: SQLite refuses to bind to a statement that has returned
        // a row and was not reset.
        sqlite3_reset(exists);
        if (stored)
            continue;
        bindQText(insert, 1, t.schoolIDs);
        bindQText(insert, 2, t.title);
        bindQText(insert, 3, t.intro);
        bindQText(insert, 4, t.content);
        bindQText(insert, 5, t.url);
        sqlite3_bind_int(insert, 6, t.publishDate);
        sqlite3_bind_int(insert, 7, t.indexID);
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(exists);
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    // The page is committed by now, so the delete below runs as a transaction of its own: a page
    // that trims something costs two commits.
    sqlite3_stmt* q = nullptr;
    check(sqlite3_prepare_v2(db, "select publishDate from global_top order by publishDate desc limit 20", -1, &q,
                             nullptr),
          db);
    QList<qint32> dates;
    while (sqlite3_step(q) == SQLITE_ROW)
        dates.append(sqlite3_column_int(q, 0));
    sqlite3_finalize(q);
    // With fewer than 20 rows there is nothing to trim. Otherwise the last date is the 20th newest
    // and only strictly older rows go, so ties with it stay. With pages 1 and 2 stored, it is
    // 1388361640, the oldest of page 2, and the 20 rows of page 1 are deleted.
    if (dates.size() == 20) {
        const std::string del = "delete from global_top where publishDate < " + std::to_string(dates.last());
        check(sqlite3_exec(db, del.c_str(), nullptr, nullptr, nullptr), db);
    }
    sqlite3_close(db);
}

// Pages with different n share no ids: page(1) holds 21 to 40, page(2) 41 to 60. Dates rise with
// the ids, so a higher page is newer throughout and pushes a lower one out of the newest 20.
QList<ZYTop> page(int n)
{
    QList<ZYTop> tops;
    for (int i = 0; i < 20; ++i) {
        ZYTop t;
        t.indexID = n * 20 + i + 1;
        t.publishDate = 1388361600 + n * 20 + i;
        t.title = QStringLiteral("美国大学最头条 第%1条").arg(t.indexID);
        t.intro = QStringLiteral("简介：").repeated(20);
        t.content = QStringLiteral("<p>正文内容 %1</p>").arg(t.indexID).repeated(40);
        t.url = QStringLiteral("http://portal.example/top/%1.html").arg(t.indexID);
        // Two ids in one text, both below 1500: headline 300 gets "300,600", since 2100 % 1500 is
        // 600.
        t.schoolIDs = QStringLiteral("%1,%2").arg(t.indexID % 1500).arg((t.indexID * 7) % 1500);
        tops.append(t);
    }
    return tops;
}

// --- paired measurements ----------------------------------------------------------------------

std::map<std::string, double> g_ratios;
// Filled by paired and read by main after the run, under the benchmark's name. The library may
// call a benchmark several times while it looks for an iteration count; each call overwrites the
// entry, so the last one stands.
std::map<std::string, std::pair<double, double>> g_microseconds; // ours, bare

// prepare runs untimed before each pair.
template <typename Prepare, typename Store, typename Bare>
void paired(benchmark::State& state, const char* name, Prepare&& prepare, Store&& store, Bare&& bare)
{
    // Each side is timed with its own clock reading; the time the library reports covers both
    // sides of the pair together.
    double storeNs = 0, bareNs = 0;
    bool storeFirst = true;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        for (int k = 0; k < 2; ++k) {
            // With storeFirst true the store runs at k = 0 and the bare code at k = 1; with it
            // false the two swap.
            const bool runStore = (k == 0) == storeFirst;
            const auto t0 = Clock::now();
            if (runStore)
                store();
            else
                bare();
            const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
            (runStore ? storeNs : bareNs) += ns;
        }
        // Swapping the order each iteration spreads the effect of warm caches over both sides
        // instead of favouring whichever runs second.
        storeFirst = !storeFirst;
    }
    const double n = double(state.iterations());
    state.counters["store_us"] = storeNs / n / 1000.0;
    state.counters["bare_us"] = bareNs / n / 1000.0;
    // A ratio of totals, not a mean of per-pair ratios, so one odd pair weighs only by its time.
    state.counters["ratio"] = bareNs > 0 ? storeNs / bareNs : 0;
    g_ratios[name] = state.counters["ratio"];
    g_microseconds[name] = {storeNs / n / 1000.0, bareNs / n / 1000.0};
}

// Both sides read the file the store itself uses, so they see the same rows. Each list is built
// and destroyed inside its lambda, which puts freeing it into the time on both sides.
void BM_GetAllSchools(benchmark::State& state)
{
    auto& store = ZYDataController::sharedDataController();
    const QString path = ZYDataController::databasePath();
    qsizetype rows = 0;
    paired(
        state, "getAllSchools", [] {},
        [&] {
            auto all = store.getAllSchools();
            rows = all.size();
            benchmark::DoNotOptimize(all);
        },
        [&] {
            auto all = bareGetAllSchools(path);
            benchmark::DoNotOptimize(all);
        });
    state.counters["rows"] = double(rows);
    state.SetLabel(g_catalogueSource.toStdString() + " catalogue");
}

// Homes for the headline store: in memory (where the machine has a writable tmpfs) and on the
// disk the build is on, where every commit syncs.
QTemporaryDir* g_topHomes[2] = {nullptr, nullptr};
QString g_buildDisk;

// The store is reset before the root moves, so that the dataController() call at the end opens the
// file of the new home. Files already there are kept: a repeated call by the library goes on with
// the rows of the one before.
void enterTopHome(int disk)
{
    ZYTopDataController::resetForTesting();
    kit::Paths::setRootOverride(g_topHomes[disk]->path());
    QDir().mkpath(kit::Paths::cachesDirectory());
    if (!QFile::exists(ZYTopDataController::databasePath()))
        createTopDatabase(ZYTopDataController::databasePath());
    const QString bare = QDir(kit::Paths::cachesDirectory()).filePath(QStringLiteral("bare-top.db"));
    if (!QFile::exists(bare))
        createTopDatabase(bare);
    (void)ZYTopDataController::dataController(); // opens and indexes, untimed
}

// Each pair stores a new page of 20 headlines on each side (so every store inserts) and trims
// the list back to the newest 20, as a loaded headline page does. range(0): 1 on the build's disk.
void BM_StoreAndTrimPage(benchmark::State& state)
{
    const int disk = int(state.range(0));
    enterTopHome(disk);
    auto& store = ZYTopDataController::dataController();
    const QString barePath = QDir(kit::Paths::cachesDirectory()).filePath(QStringLiteral("bare-top.db"));
    int n = 0;
    QList<ZYTop> tops;
    // prepare builds the next page untimed, and both sides then store that same list. The names
    // must match the entries of bars in main, or the result is left out of the summary.
    paired(
        state, disk ? "storeAndTrimPageOnDisk" : "storeAndTrimPage", [&] { tops = page(++n); },
        [&] {
            store.storeTopsWithType(tops, ZYTopTypeGlobal);
            store.refreshTops(ZYTopTypeGlobal);
        },
        [&] { bareStorePageAndTrim(barePath, tops); });
    state.SetLabel(disk ? "build disk" : "memory");
    // The root goes back to the shared home, so that whatever asks for a path next does not land
    // in this benchmark's folder.
    kit::Paths::setRootOverride(g_home->path());
}

} // namespace

BENCHMARK(BM_GetAllSchools)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StoreAndTrimPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has taken the library's own flags out of argv; anything still left is reported
    // and ends the program before any fixture is made.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    setUpHome();
    {
        // Only tests whether /dev/shm can be written to; its folder goes at the end of this block.
        // When it cannot, the "memory" home falls back to the system's temporary folder.
        QTemporaryDir probe(QStringLiteral("/dev/shm/plenx-bench-XXXXXX"));
        g_topHomes[0] = probe.isValid() ? new QTemporaryDir(QStringLiteral("/dev/shm/plenx-bench-XXXXXX")) : new QTemporaryDir;
        // Beside the program, on the build's own disk.
        g_buildDisk = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath();
        g_topHomes[1] = new QTemporaryDir(g_buildDisk + QStringLiteral("/bench-store-XXXXXX"));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The highest ratio still counted as within, the bar itself included. Going over is only
    // printed; the exit code stays 0.
    const std::pair<const char*, double> bars[] = {
        {"getAllSchools", 1.3}, {"storeAndTrimPage", 2.0}, {"storeAndTrimPageOnDisk", 1.5}};
    for (const auto& [name, bar] : bars) {
        const auto it = g_ratios.find(name);
        // A benchmark left out by a command-line filter has no entry and is passed over.
        if (it == g_ratios.end())
            continue;
        std::printf("bench_data_stores: %s ratio %.3f (bar %.1f) %s\n", name, it->second, bar,
                    it->second <= bar ? "within" : "OVER");
        bench::printRatio((std::string("data.") + name).c_str(), g_microseconds[name].first,
                          g_microseconds[name].second, bar, "us");
    }
    // Both stores are reset while their folders still exist; deleting the QTemporaryDir objects
    // afterwards removes the folders and the databases in them.
    ZYDataController::resetForTesting();
    ZYTopDataController::resetForTesting();
    kit::Paths::setRootOverride(QString());
    delete g_home;
    delete g_topHomes[0];
    delete g_topHomes[1];
    return 0;
}
