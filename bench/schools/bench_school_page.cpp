// Storing one school's page of 20 headlines and listing the school's headlines through the
// headline cache, against bare SQLite doing the same work: per headline a look-up by IndexID and
// an insert in one transaction on one connection, then a second connection that selects the
// school's rows by the same membership (alone or in a list) and reads them into records. Both
// run on a cache of 2,000 rows of other schools, a fifth of them naming several; each iteration
// runs both, alternating which goes first, and takes the page out again untimed.
// It runs twice: with its homes in memory, then on the build's disk, whose ratios end in "OnDisk".
#include "data/ZYTop.h"
#include "data/ZYTopDataController.h"
#include "kit/core/Paths.h"
#include "support/BenchRatio.h"
#include "support/BenchSqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Other rows take IDs 1 to 2000 and the page starts at 100000, so the two ranges never meet and
// the page can be deleted by ID alone. School 7 is also written out as text in the bare select's
// bindings, and 100000 in the delete, so these constants and those literals must change together.
constexpr int kOtherRows = 2000;
constexpr int kSchool = 7;
constexpr int kFirstPageID = 100000;

using bench::check;

// The date grows with the ID, so no two headlines tie when the list is sorted by date. The
// repeated intro and content give the rows some bulk, which both sides have to write and read
// back.
ZYTop headline(int id, const QString& schools)
{
    ZYTop t;
    t.indexID = id;
    t.publishDate = 1388361600 + id;
    t.schoolIDs = schools;
    t.title = QStringLiteral("美国大学最头条 第%1条：申请季最新动态").arg(id);
    t.intro = QStringLiteral("本周多所大学公布了新的录取数据与奖学金政策。").repeated(3);
    t.content = QStringLiteral("<p>正文内容，第%1段。学校公布了申请要求。</p>").arg(id).repeated(40);
    t.url = QStringLiteral("http://www.plenx.example/top/%1.html").arg(id);
    return t;
}

// Rows 0, 4, 8, 12 and 16 get "12,7,30" and the other fifteen plain "7", so both forms of
// membership have to match before all 20 are listed.
QList<ZYTop> page()
{
    QList<ZYTop> tops;
    for (int i = 0; i < 20; ++i)
        tops << headline(kFirstPageID + i, i % 4 == 0 ? QStringLiteral("12,%1,30").arg(kSchool) : QString::number(kSchool));
    return tops;
}

void exec(sqlite3* db, const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db); }

// The UTF-8 copy dies when this function returns, so SQLite is told to take its own copy with
// SQLITE_TRANSIENT.
void bindText(sqlite3_stmt* st, int i, const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    sqlite3_bind_text(st, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// The column order here is that of the CREATE TABLE below. The bindings 1 to 7 and the result
// columns 0 to 6 of the bare select rely on it.
const char* const kInsert =
    "insert into school_top (schoolId, topTitle, topIntro, topContent, topURL, publishDate, IndexID) VALUES (?,?,?,?,?,?,?)";

void insertTop(sqlite3_stmt* st, const ZYTop& t)
{
    bindText(st, 1, t.schoolIDs);
    bindText(st, 2, t.title);
    bindText(st, 3, t.intro);
    bindText(st, 4, t.content);
    bindText(st, 5, t.url);
    sqlite3_bind_int(st, 6, t.publishDate);
    sqlite3_bind_int(st, 7, t.indexID);
    check(sqlite3_step(st), sqlite3_db_handle(st));
    // The reset lets the same prepared statement run for the next headline; all seven values are
    // then bound over the old ones.
    sqlite3_reset(st);
}

// The folder lives as long as this object and is removed with it, cache file included.
struct Home {
    QTemporaryDir dir;
    QString cache() const { return dir.filePath(QStringLiteral("Library/Caches/top.db")); }
};

// The shipped tables with other schools' headlines; the store adds its indexes when it opens.
void createCache(const QString& path)
{
    // SQLite creates a missing database file but not its folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(path).constData(), &db), db);
    for (const char* table : {"global_top", "subscribed_top", "school_top"})
        exec(db, (std::string("CREATE TABLE ") + table
                  + " (schoolId TEXT, topTitle TEXT, topIntro TEXT, topContent TEXT, topURL TEXT, publishDate INTEGER, "
                    "IndexID INTEGER)")
                     .c_str());
    // One transaction around the 2000 inserts, which would otherwise be committed one by one.
    exec(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, kInsert, -1, &st, nullptr), db);
    // ID 5 gives "105,205" and ID 6 gives "106". The smallest number made here is 100, so none of
    // these rows names school 7 and a correct listing holds the page's 20 rows only.
    for (int id = 1; id <= kOtherRows; ++id)
        insertTop(st, headline(id, id % 5 == 0 ? QStringLiteral("%1,%2").arg(100 + id % 50).arg(200 + id % 70)
                                               : QString::number(100 + id % 900)));
    sqlite3_finalize(st);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// Without this the next iteration's look-ups would find the page already stored and skip the
// inserts. It works on a connection of its own, outside the measured spans.
void removePage(const QString& path)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    exec(db, "delete from school_top where IndexID >= 100000");
    sqlite3_close(db);
}

QString column(sqlite3_stmt* st, int i)
{
    // A NULL column becomes a null string. The text is fetched before its length, so the byte
    // count belongs to the UTF-8 form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(st, i)) : QString();
}

// The same work by hand: the store's checks, inserts, membership select and row reading.
int bareStoreAndList(const QString& path, const QList<ZYTop>& tops)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    // IMMEDIATE takes the write lock at the start, before the first look-up, rather than at the
    // first insert.
    exec(db, "BEGIN IMMEDIATE");
    sqlite3_stmt* find = nullptr;
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, kInsert, -1, &insert, nullptr), db);
    for (const ZYTop& t : tops) {
        // The look-up is prepared anew for each headline, with the ID written into its text, while
        // the insert is prepared once and reused.
        const std::string sql = "select * from school_top where IndexID = " + std::to_string(t.indexID);
        check(sqlite3_prepare_v2(db, sql.c_str(), -1, &find, nullptr), db);
        const bool stored = sqlite3_step(find) == SQLITE_ROW;
        sqlite3_finalize(find);
        if (!stored)
            insertTop(insert, t);
    }
    sqlite3_finalize(insert);
    exec(db, "COMMIT");
    sqlite3_close(db);

    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    sqlite3_stmt* list = nullptr;
    // The first half matches a school standing alone, the second one inside a list. Commas are put
    // around the list so that whole numbers match: "12,7,30" becomes ",12,7,30," and contains
    // ",7,", while "17,30" does not. The second half requires a comma, which "7" and "7.0" lack,
    // so UNION ALL cannot list a row twice.
    check(sqlite3_prepare_v2(db,
                             "select * from (select * from school_top where (schoolId = ? or schoolId = ?) union all "
                             "select * from school_top where instr(schoolId, ',') > 0 and (',' || replace(schoolId, ' ', "
                             "'') || ',' like ? or ',' || replace(schoolId, ' ', '') || ',' like ?)) order by publishDate desc",
                             -1, &list, nullptr),
          db);
    // String literals outlive the statement, so SQLITE_STATIC spares a copy.
    sqlite3_bind_text(list, 1, "7", -1, SQLITE_STATIC);
    sqlite3_bind_text(list, 2, "7.0", -1, SQLITE_STATIC);
    sqlite3_bind_text(list, 3, "%,7,%", -1, SQLITE_STATIC);
    sqlite3_bind_text(list, 4, "%,7.0,%", -1, SQLITE_STATIC);
    QList<ZYTop> out;
    while (sqlite3_step(list) == SQLITE_ROW) {
        ZYTop t;
        t.schoolIDs = column(list, 0);
        t.title = column(list, 1);
        t.intro = column(list, 2);
        t.content = column(list, 3);
        t.url = column(list, 4);
        t.publishDate = sqlite3_column_int(list, 5);
        t.indexID = sqlite3_column_int(list, 6);
        out.append(t);
    }
    sqlite3_finalize(list);
    sqlite3_close(db);
    return int(out.size());
}

Home* g_store = nullptr;
Home* g_bare = nullptr;
double g_us[2] = {0, 0}; // store, bare

void BM_SchoolPageStoreAndList(benchmark::State& state)
{
    const QList<ZYTop> tops = page();
    double storeNs = 0, bareNs = 0;
    bool storeFirst = true;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            // With storeFirst true the store runs at k = 0 and the bare side at k = 1; with it
            // false the order is swapped. Neither side keeps the advantage of going second.
            const bool store = (k == 0) == storeFirst;
            const auto t0 = SteadyClock::now();
            int listed = 0;
            if (store) {
                ZYTopDataController& cache = ZYTopDataController::dataController();
                cache.storeTopsWithType(tops, ZYTopTypeSchool);
                listed = int(cache.allSchoolTopsWithSchoolIndexID(kSchool).size());
            } else {
                listed = bareStoreAndList(g_bare->cache(), tops);
            }
            (store ? storeNs : bareNs) += std::chrono::duration<double, std::nano>(SteadyClock::now() - t0).count();
            // A side that stored or matched too little or too much must not yield a time. On this
            // early return g_us keeps what an earlier run left, or zero.
            if (listed != 20) {
                state.SkipWithError("the page was not listed");
                return;
            }
            removePage(store ? g_store->cache() : g_bare->cache());
        }
        storeFirst = !storeFirst;
    }
    // Each side ran once per iteration, so 6,000,000 ns over 2 iterations is 3,000 us. The library
    // may call this function several times with growing iteration counts; the last completed run's
    // figures stay.
    const double n = double(state.iterations());
    g_us[0] = storeNs / n / 1000.0;
    g_us[1] = bareNs / n / 1000.0;
    state.counters["store_us"] = g_us[0];
    state.counters["bare_us"] = g_us[1];
}

} // namespace

BENCHMARK(BM_SchoolPageStoreAndList)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    // Initialize takes the flags it knows out of argv, so the full arguments are copied first for
    // the second run.
    const std::vector<std::string> args(argv, argv + argc);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // This comes before the homes are made, because a QTemporaryDir settles its place when
    // constructed.
    bench::preferMemoryTemporaryFolder();
    g_store = new Home;
    g_bare = new Home;
    // Both files are filled alike before the store first opens its own, and the root is set before
    // that opening so that the store finds it.
    createCache(g_store->cache());
    createCache(g_bare->cache());
    kit::Paths::setRootOverride(g_store->dir.path());
    // Opening the store adds its indexes; the bare file gets the same ones.
    ZYTopDataController::dataController();
    {
        sqlite3* db = nullptr;
        check(sqlite3_open(QFile::encodeName(g_bare->cache()).constData(), &db), db);
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, "select sql from sqlite_schema where type = 'index' and sql is not null", -1, &st, nullptr), db);
        QStringList indexes;
        sqlite3* source = nullptr;
        check(sqlite3_open(QFile::encodeName(g_store->cache()).constData(), &source), source);
        sqlite3_stmt* read = nullptr;
        // Indexes SQLite makes by itself have no SQL text and are left out, as they cannot be
        // created by a statement.
        check(sqlite3_prepare_v2(source, "select sql from sqlite_schema where type = 'index' and sql is not null", -1, &read, nullptr),
              source);
        while (sqlite3_step(read) == SQLITE_ROW)
            indexes << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(read, 0)));
        sqlite3_finalize(read);
        sqlite3_close(source);
        sqlite3_finalize(st);
        for (const QString& sql : std::as_const(indexes))
            exec(db, sql.toUtf8().constData());
        sqlite3_close(db);
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::printRatio("schools.schoolPageStoreAndList", g_us[0], g_us[1], 1.5, "us");

    // The store is reset while its folder still exists; deleting the homes then removes both
    // caches before the run on disk begins.
    ZYTopDataController::resetForTesting();
    kit::Paths::setRootOverride(QString());
    delete g_bare;
    delete g_store;
    return bench::runAgainOnDisk(args);
}
