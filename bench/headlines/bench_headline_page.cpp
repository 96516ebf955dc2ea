// Reading a 20-item headline page into the headline cache, against the least a hand-written
// reader would do: QJsonDocument on the same text and the bare inserts through the SQLite C
// interface (one connection per page, one prepared insert, each row committed on its own as the
// store commits it). Both run in every iteration, alternating which goes first, on copies of the
// shipped top.db in the same folder; the ratio of their totals is printed at the end. A second
// run puts the bare inserts in one transaction, to show what the per-row commits cost.
#include "data/ZYTopDataController.h"
#include "headlines/service/ZYContentAnswers.h"
#include "kit/core/Paths.h"
#include "kit/core/Resources.h"
#include "support/BenchRatio.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using SteadyClock = std::chrono::steady_clock;

void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        std::abort();
    }
}

// A page as the service sends it: 20 items with every key, ids starting after `first`.
QString pageText(int first)
{
    QJsonArray content;
    for (int i = 0; i < 20; ++i) {
        const int id = first + i + 1;
        content.append(QJsonObject{
            {QStringLiteral("topIndexID"), id},
            {QStringLiteral("topTitle"), QStringLiteral("美国大学最头条 第%1条：申请季最新动态").arg(id)},
            {QStringLiteral("topIntro"), QStringLiteral("本周多所大学公布了新的录取数据与奖学金政策。").repeated(3)},
            {QStringLiteral("topContent"), QStringLiteral("<p>正文内容，第%1段。学校公布了申请要求。</p>").arg(id).repeated(40)},
            {QStringLiteral("topURL"), QStringLiteral("http://www.plenx.example/top/%1.html").arg(id)},
            {QStringLiteral("topPublishDate"), 1388361600 + id},
            {QStringLiteral("SchoolID"), QStringLiteral("%1,%2").arg(id % 1500).arg((id * 7) % 1500)},
        });
    }
    const QJsonObject page{{QStringLiteral("count"), 20}, {QStringLiteral("content"), content}};
    return QString::fromUtf8(QJsonDocument(page).toJson(QJsonDocument::Compact));
}

void bindText(sqlite3_stmt* st, int index, const QJsonValue& v)
{
    if (!v.isString()) {
        sqlite3_bind_null(st, index);
        return;
    }
    const QByteArray utf8 = v.toString().toUtf8();
    sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// The baseline: parse, walk the items, insert each.
void bareReadPage(const QString& text, const QString& path, bool oneTransaction)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    const QJsonArray items = doc.object().value(QStringLiteral("content")).toArray();
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db,
                             "insert into subscribed_top (schoolId, topTitle, topIntro, topContent, topURL, "
                             "publishDate, IndexID) VALUES (?,?,?,?,?,?,?)",
                             -1, &st, nullptr),
          db);
    if (oneTransaction)
        check(sqlite3_exec(db, "begin", nullptr, nullptr, nullptr), db);
    for (const QJsonValue& v : items) {
        const QJsonObject o = v.toObject();
        bindText(st, 1, o.value(QStringLiteral("SchoolID")));
        bindText(st, 2, o.value(QStringLiteral("topTitle")));
        bindText(st, 3, o.value(QStringLiteral("topIntro")));
        bindText(st, 4, o.value(QStringLiteral("topContent")));
        bindText(st, 5, o.value(QStringLiteral("topURL")));
        sqlite3_bind_int(st, 6, o.value(QStringLiteral("topPublishDate")).toInt());
        sqlite3_bind_int(st, 7, o.value(QStringLiteral("topIndexID")).toInt());
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    if (oneTransaction)
        check(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), db);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void clearTable(const QString& path)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    check(sqlite3_exec(db, "delete from subscribed_top", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

int countRows(const QString& path)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, "select count(*) from subscribed_top", -1, &st, nullptr), db);
    sqlite3_step(st);
    const int n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

QTemporaryDir* g_home = nullptr;
QString g_barePath;
double g_ratio[2] = {0, 0};
double g_microseconds[2][2] = {{0, 0}, {0, 0}}; // [one transaction][ours, bare]

void BM_ReadHeadlinePage(benchmark::State& state)
{
    auto& cache = ZYTopDataController::dataController();
    const QString storePath = ZYTopDataController::databasePath();
    const bool oneTransaction = state.range(0) != 0;
    const QString text = pageText(0);
    double oursNs = 0, bareNs = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        state.PauseTiming();
        cache.clearSubscribedTops(); // every item is new on both sides
        clearTable(g_barePath);
        state.ResumeTiming();
        for (int k = 0; k < 2; ++k) {
            const bool ours = (k == 0) == oursFirst;
            const auto t0 = SteadyClock::now();
            if (ours) {
                const ZYHeadlinePage page = ZYContentAnswers::readHeadlinePage(text, ZYTopTypeSubscribed);
                benchmark::DoNotOptimize(page.count);
            } else {
                bareReadPage(text, g_barePath, oneTransaction);
            }
            (ours ? oursNs : bareNs) += std::chrono::duration<double, std::nano>(SteadyClock::now() - t0).count();
        }
        oursFirst = !oursFirst;
    }
    if (countRows(storePath) != 20 || countRows(g_barePath) != 20) {
        state.SkipWithError("a side did not store the page");
        return;
    }
    const double n = double(state.iterations());
    state.counters["read_us"] = oursNs / n / 1000.0;
    state.counters["bare_us"] = bareNs / n / 1000.0;
    state.counters["ratio"] = g_ratio[oneTransaction] = bareNs > 0 ? oursNs / bareNs : 0;
    g_microseconds[oneTransaction][0] = oursNs / n / 1000.0;
    g_microseconds[oneTransaction][1] = bareNs / n / 1000.0;
    state.counters["bytes"] = double(text.toUtf8().size());
}

// The parsing half alone, to see where the time goes.
void BM_ParseOnly(benchmark::State& state)
{
    const QString text = pageText(0);
    for (auto _ : state) {
        const ZYHeadlinePage page = ZYContentAnswers::parseHeadlinePage(text);
        benchmark::DoNotOptimize(page.tops.size());
    }
}

void BM_QJsonDocumentOnly(benchmark::State& state)
{
    const QString text = pageText(0);
    for (auto _ : state) {
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
        benchmark::DoNotOptimize(doc.isObject());
    }
}

} // namespace

BENCHMARK(BM_ReadHeadlinePage)->ArgName("bare_in_one_transaction")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QJsonDocumentOnly)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    g_home = new QTemporaryDir;
    kit::Paths::setRootOverride(g_home->path());
    QDir().mkpath(kit::Paths::cachesDirectory());
    ZYTopDataController::resetForTesting();
    ZYTopDataController::dataController(); // installs the shipped top.db
    g_barePath = QDir(kit::Paths::cachesDirectory()).filePath(QStringLiteral("bare-top.db"));
    if (!QFile::copy(ZYTopDataController::databasePath(), g_barePath)) {
        std::fprintf(stderr, "bench_headline_page: no headline cache to copy (is the shipped top.db staged?)\n");
        return 1;
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_ratio[0] > 0)
        std::printf("bench_headline_page: readHeadlinePage ratio %.3f (bar 1.5) %s\n", g_ratio[0],
                    g_ratio[0] <= 1.5 ? "within" : "OVER");
    if (g_ratio[1] > 0)
        std::printf("bench_headline_page: against inserts in one transaction, ratio %.3f (for information)\n",
                    g_ratio[1]);
    bench::printRatio("headlines.readHeadlinePage", g_microseconds[0][0], g_microseconds[0][1], 1.5, "us");
    bench::printRatio("headlines.readHeadlinePageVsOneTransaction", g_microseconds[1][0], g_microseconds[1][1], 0, "us");

    ZYTopDataController::resetForTesting();
    kit::Paths::setRootOverride(QString());
    delete g_home;
    return 0;
}
