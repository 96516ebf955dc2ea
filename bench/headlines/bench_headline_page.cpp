// Reading a 20-item headline page into the headline cache, against what a hand-written reader
// would do for the same result: QJsonDocument on the same text, then through the SQLite C
// interface on one connection and in one transaction, for each item a prepared duplicate check
// by IndexID and, when it finds nothing, a prepared insert (the store's first copy wins the same
// way). Both run in every iteration, alternating which goes first, on copies of the shipped top.db
// (with the indexes the store adds when it opens) in the same folder; the ratio of their totals is
// gated. It is measured into an empty table and into one already holding 20,000 rows. A third
// run commits each bare row on its own, to show what the store's one transaction saves.
// It runs twice: with its homes in memory, then on the build's disk, whose ratios end in "OnDisk".
#include "data/ZYTopDataController.h"
#include "headlines/service/ZYContentAnswers.h"
#include "kit/core/Paths.h"
#include "kit/core/Resources.h"
#include "support/BenchRatio.h"
#include "support/BenchSqlite.h"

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

using bench::check;
using bench::execute;
using SteadyClock = std::chrono::steady_clock;

constexpr int kFilledRows = 20000;
constexpr char kInsert[] = "insert into subscribed_top (schoolId, topTitle, topIntro, topContent, topURL, publishDate, "
                           "IndexID) VALUES (?,?,?,?,?,?,?)";

// One item as the service sends it, with every key.
QJsonObject item(int id)
{
    return QJsonObject{
        {QStringLiteral("topIndexID"), id},
        {QStringLiteral("topTitle"), QStringLiteral("美国大学最头条 第%1条：申请季最新动态").arg(id)},
        {QStringLiteral("topIntro"), QStringLiteral("本周多所大学公布了新的录取数据与奖学金政策。").repeated(3)},
        {QStringLiteral("topContent"), QStringLiteral("<p>正文内容，第%1段。学校公布了申请要求。</p>").arg(id).repeated(40)},
        {QStringLiteral("topURL"), QStringLiteral("http://www.plenx.example/top/%1.html").arg(id)},
        {QStringLiteral("topPublishDate"), 1388361600 + id},
        {QStringLiteral("SchoolID"), QStringLiteral("%1,%2").arg(id % 1500).arg((id * 7) % 1500)},
    };
}

// A page of 20 items, ids starting after `first`.
QString pageText(int first)
{
    QJsonArray content;
    for (int i = 0; i < 20; ++i)
        content.append(item(first + i + 1));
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

enum Baseline { PerRowCommits = 0, OneTransaction = 1 };

// The baseline: parse, walk the items, check and insert each.
void bareReadPage(const QString& text, const QString& path, Baseline baseline)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    const QJsonArray items = doc.object().value(QStringLiteral("content")).toArray();
    sqlite3* db = bench::openReadWrite(path);
    sqlite3_stmt* exists = nullptr;
    check(sqlite3_prepare_v2(db, "select 1 from subscribed_top where IndexID = ?", -1, &exists, nullptr), db);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, kInsert, -1, &st, nullptr), db);
    if (baseline == OneTransaction)
        check(sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr), db);
    for (const QJsonValue& v : items) {
        const QJsonObject o = v.toObject();
        const int indexID = o.value(QStringLiteral("topIndexID")).toInt();
        sqlite3_bind_int(exists, 1, indexID);
        const int found = sqlite3_step(exists);
        check(found, db);
        sqlite3_reset(exists);
        if (found == SQLITE_ROW)
            continue;
        bindText(st, 1, o.value(QStringLiteral("SchoolID")));
        bindText(st, 2, o.value(QStringLiteral("topTitle")));
        bindText(st, 3, o.value(QStringLiteral("topIntro")));
        bindText(st, 4, o.value(QStringLiteral("topContent")));
        bindText(st, 5, o.value(QStringLiteral("topURL")));
        sqlite3_bind_int(st, 6, o.value(QStringLiteral("topPublishDate")).toInt());
        sqlite3_bind_int(st, 7, indexID);
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    if (baseline == OneTransaction)
        check(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), db);
    sqlite3_finalize(exists);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// The table as a run needs it: empty, or holding kFilledRows older headlines of the same shape.
void prepareTable(const QString& path, bool filled)
{
    execute(path, "delete from subscribed_top");
    if (!filled)
        return;
    sqlite3* db = bench::openReadWrite(path);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, kInsert, -1, &st, nullptr), db);
    check(sqlite3_exec(db, "begin", nullptr, nullptr, nullptr), db);
    for (int id = 1; id <= kFilledRows; ++id) {
        const QJsonObject o = item(id);
        int i = 1;
        for (const char* key : {"SchoolID", "topTitle", "topIntro", "topContent", "topURL"})
            bindText(st, i++, o.value(QLatin1String(key)));
        sqlite3_bind_int(st, 6, o.value(QStringLiteral("topPublishDate")).toInt());
        sqlite3_bind_int(st, 7, id);
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    check(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), db);
    sqlite3_finalize(st);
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
// [baseline][filled][ours, bare], in microseconds per page.
double g_microseconds[2][2][2] = {};

void BM_ReadHeadlinePage(benchmark::State& state)
{
    ZYTopDataController::dataController();
    const QString storePath = ZYTopDataController::databasePath();
    const auto baseline = Baseline(state.range(0));
    const bool filled = state.range(1) != 0;
    prepareTable(storePath, filled);
    prepareTable(g_barePath, filled);
    const int rowsBefore = filled ? kFilledRows : 0;
    const QString text = pageText(kFilledRows); // newer than every row already there
    double oursNs = 0, bareNs = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        state.PauseTiming();
        // Every item is new on both sides, and the table is back to its size.
        execute(storePath, "delete from subscribed_top where IndexID > 20000");
        execute(g_barePath, "delete from subscribed_top where IndexID > 20000");
        state.ResumeTiming();
        for (int k = 0; k < 2; ++k) {
            const bool ours = (k == 0) == oursFirst;
            const auto t0 = SteadyClock::now();
            if (ours) {
                const ZYHeadlinePage page = ZYContentAnswers::readHeadlinePage(text, ZYTopTypeSubscribed);
                benchmark::DoNotOptimize(page.count);
            } else {
                bareReadPage(text, g_barePath, baseline);
            }
            (ours ? oursNs : bareNs) += std::chrono::duration<double, std::nano>(SteadyClock::now() - t0).count();
        }
        oursFirst = !oursFirst;
    }
    if (countRows(storePath) != rowsBefore + 20 || countRows(g_barePath) != rowsBefore + 20) {
        state.SkipWithError("a side did not store the page");
        return;
    }
    const double n = double(state.iterations());
    double* us = g_microseconds[baseline][filled];
    us[0] = oursNs / n / 1000.0;
    us[1] = bareNs / n / 1000.0;
    state.counters["read_us"] = us[0];
    state.counters["bare_us"] = us[1];
    state.counters["ratio"] = bareNs > 0 ? oursNs / bareNs : 0;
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

BENCHMARK(BM_ReadHeadlinePage)
    ->ArgNames({"bare_one_transaction", "filled"})
    ->Args({OneTransaction, 0})
    ->Args({OneTransaction, 1})
    ->Args({PerRowCommits, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QJsonDocumentOnly)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv, argv + argc);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::preferMemoryTemporaryFolder();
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
    bench::printRatio("headlines.readHeadlinePage", g_microseconds[OneTransaction][0][0],
                      g_microseconds[OneTransaction][0][1], 1.5, "us");
    bench::printRatio("headlines.readHeadlinePageFilledTable", g_microseconds[OneTransaction][1][0],
                      g_microseconds[OneTransaction][1][1], 1.5, "us");
    bench::printRatio("headlines.readHeadlinePageVsPerRowCommits", g_microseconds[PerRowCommits][0][0],
                      g_microseconds[PerRowCommits][0][1], 0, "us");

    ZYTopDataController::resetForTesting();
    kit::Paths::setRootOverride(QString());
    delete g_home;
    return bench::runAgainOnDisk(args);
}
