// Storing a page of 20 headlines into a school's headline cache that already holds 20,000 rows,
// against the same page into an empty cache: the cache must not slow as it fills. Both go through
// the store (storeTopsWithType, then the school's trim, as a load of the newest page does), each
// in its own home with a cache file of the same shape; every iteration runs both, alternating
// which goes first, and takes the page out again untimed so the sizes stay put.
// It runs twice: with its homes in memory, then on the build's disk, whose ratios end in "OnDisk".
#include "data/ZYTop.h"
#include "data/ZYTopDataController.h"
#include "kit/core/Paths.h"
#include "support/BenchRatio.h"
#include "support/BenchSqlite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using bench::check;
using bench::execute;
using SteadyClock = std::chrono::steady_clock;

constexpr int kFilledRows = 20000;
constexpr int kSchools = 1500;
constexpr int kPageSchool = 7;

ZYTop headline(int id, int school)
{
    ZYTop t;
    t.indexID = id;
    t.publishDate = 1388361600 + id;
    t.schoolIDs = QString::number(school);
    t.title = QStringLiteral("美国大学最头条 第%1条：申请季最新动态").arg(id);
    t.intro = QStringLiteral("本周多所大学公布了新的录取数据与奖学金政策。").repeated(3);
    t.content = QStringLiteral("<p>正文内容，第%1段。学校公布了申请要求。</p>").arg(id).repeated(40);
    t.url = QStringLiteral("http://www.plenx.example/top/%1.html").arg(id);
    return t;
}

// The shipped file's three tables (no indexes: the store adds its own when it opens), with
// `rows` headlines of many schools in "school_top".
void createCache(const QString& path, int rows)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(path).constData(), &db), db);
    for (const char* table : {"global_top", "subscribed_top", "school_top"})
        check(sqlite3_exec(db,
                           (std::string("CREATE TABLE ") + table +
                            " (schoolId TEXT, topTitle TEXT, topIntro TEXT, topContent TEXT, topURL TEXT,"
                            " publishDate INTEGER, IndexID INTEGER)")
                               .c_str(),
                           nullptr, nullptr, nullptr),
              db);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db,
                             "insert into school_top (schoolId, topTitle, topIntro, topContent, topURL, publishDate, "
                             "IndexID) VALUES (?,?,?,?,?,?,?)",
                             -1, &st, nullptr),
          db);
    for (int id = 1; id <= rows; ++id) {
        const ZYTop t = headline(id, id % kSchools);
        int i = 1;
        for (const QString& s : {t.schoolIDs, t.title, t.intro, t.content, t.url}) {
            const QByteArray utf8 = s.toUtf8();
            sqlite3_bind_text(st, i++, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        sqlite3_bind_int(st, 6, t.publishDate);
        sqlite3_bind_int(st, 7, t.indexID);
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

struct Home {
    QTemporaryDir dir;
    QString cache() const { return dir.filePath(QStringLiteral("Library/Caches/top.db")); }
};

// Points the shared store at a home; the store opens it (and indexes it) untimed.
void enter(const Home& home)
{
    ZYTopDataController::resetForTesting();
    kit::Paths::setRootOverride(home.dir.path());
    ZYTopDataController::dataController();
}

Home* g_empty = nullptr;
Home* g_full = nullptr;
double g_microseconds[2] = {0, 0}; // full, empty

void BM_StorePageIntoSchoolCache(benchmark::State& state)
{
    QList<ZYTop> page;
    for (int i = 1; i <= 20; ++i)
        page.append(headline(kFilledRows + i, kPageSchool));
    double fullNs = 0, emptyNs = 0;
    bool fullFirst = true;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const bool full = (k == 0) == fullFirst;
            const Home& home = full ? *g_full : *g_empty;
            enter(home);
            auto& store = ZYTopDataController::dataController();
            const auto t0 = SteadyClock::now();
            store.storeTopsWithType(page, ZYTopTypeSchool);
            store.refreshSchoolTopsWithSchoolIndexID(kPageSchool);
            (full ? fullNs : emptyNs) += std::chrono::duration<double, std::nano>(SteadyClock::now() - t0).count();
            if (store.allSchoolTopsWithSchoolIndexID(kPageSchool).size() != 20) {
                state.SkipWithError("the page was not stored");
                return;
            }
            ZYTopDataController::resetForTesting();
            execute(home.cache(), "delete from school_top where IndexID > 20000");
        }
        fullFirst = !fullFirst;
    }
    const double n = double(state.iterations());
    g_microseconds[0] = fullNs / n / 1000.0;
    g_microseconds[1] = emptyNs / n / 1000.0;
    state.counters["full_us"] = g_microseconds[0];
    state.counters["empty_us"] = g_microseconds[1];
    state.counters["ratio"] = emptyNs > 0 ? fullNs / emptyNs : 0;
}

} // namespace

BENCHMARK(BM_StorePageIntoSchoolCache)->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv, argv + argc);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::preferMemoryTemporaryFolder();
    g_empty = new Home;
    g_full = new Home;
    createCache(g_empty->cache(), 0);
    // School 7's own rows in the full cache stay under 20, so the trim deletes nothing there either.
    createCache(g_full->cache(), kFilledRows);
    execute(g_full->cache(), "delete from school_top where schoolId = '7'");

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::printRatio("data.storeTopPageIntoFullCache", g_microseconds[0], g_microseconds[1], 1.5, "us");

    ZYTopDataController::resetForTesting();
    kit::Paths::setRootOverride(QString());
    delete g_full;
    delete g_empty;
    return bench::runAgainOnDisk(args);
}
