// The comparison of four schools, against baselines doing the same work in the same run:
// - its reload (the compared schools with their dated figures, latest ranks and the rows with
//   their marks) against the bare statements it runs, each on a connection of its own as the
//   store opens them, reading every column of every row;
// - a column that goes (the table laid out again from what it holds) against one frame at 60 Hz,
//   for information.
#include "data/ZYDataController.h"
#include "data/ZYSchoolComparison.h"
#include "data/ZYSqlite.h"
#include "kit/core/BuildSettings.h"
#include "kit/core/Paths.h"
#include "kit/core/Resources.h"
#include "kit/core/UserDefaults.h"
#include "kit/ui/Animation.h"
#include "schools/ZYSchoolCompareTableView.h"
#include "service/ContentServer.h"

#include "support/BenchRatio.h"
#include "support/BenchSqlite.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr double kFrameUs = 1e6 / 60;
const QList<qint32> kFour{166027, 166683, 204796, 243744}; // Harvard, MIT, Ohio State, Stanford

QStringList g_statements; // what one reload runs, with the values the store bound written in

void BM_CompareReload(benchmark::State& state)
{
    for (auto _ : state) {
        const QList<ZYComparedSchool> schools = ZYSchoolComparison::load(kFour);
        const QList<ZYComparisonRow> rows = ZYSchoolComparison::rows(schools);
        if (schools.size() != kFour.size() || rows.isEmpty()) {
            state.SkipWithError("the schools were not read");
            return;
        }
        benchmark::DoNotOptimize(rows.data());
    }
}

// The same statements with the same values, every column of every row read.
void BM_BareCompareQuery(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(ZYDataController::databasePath());
    for (auto _ : state) {
        qsizetype values = 0;
        for (const QString& sql : std::as_const(g_statements)) {
            sqlite3* db = nullptr;
            bench::check(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr), db);
            sqlite3_stmt* q = nullptr;
            const QByteArray text = sql.toUtf8();
            bench::check(sqlite3_prepare_v2(db, text.constData(), int(text.size()), &q, nullptr), db);
            QStringList row;
            while (sqlite3_step(q) == SQLITE_ROW) {
                row.clear();
                for (int c = 0; c < sqlite3_column_count(q); ++c) {
                    const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(q, c));
                    row << (v ? QString::fromUtf8(v, sqlite3_column_bytes(q, c)) : QString());
                }
                values += row.size();
            }
            sqlite3_finalize(q);
            sqlite3_close(db);
        }
        if (values == 0) {
            state.SkipWithError("the bare statements read nothing");
            return;
        }
    }
}

void BM_CompareColumnGoes(benchmark::State& state)
{
    const QList<ZYComparedSchool> schools = ZYSchoolComparison::load(kFour);
    ZYSchoolCompareTableView table(QRectF(0, 0, 320, 0));
    double us = 0;
    for (auto _ : state) {
        state.PauseTiming();
        table.setSchools(schools);
        state.ResumeTiming();
        const auto t0 = SteadyClock::now();
        table.removeColumn(1);
        us += std::chrono::duration<double, std::micro>(SteadyClock::now() - t0).count();
    }
    state.counters["us"] = us / double(state.iterations());
}

} // namespace

BENCHMARK(BM_CompareReload)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareCompareQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompareColumnGoes)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kit::ui::Animation::setAnimationsEnabled(false);
    bench::preferMemoryTemporaryFolder();
    auto* home = new QTemporaryDir();
    kit::Paths::setRootOverride(home->path());
    QDir().mkpath(kit::Paths::documentsDirectory());
    kit::UserDefaults::resetStandard();
    if (kit::Resources::pathForResource(QStringLiteral("plenx"), QStringLiteral("db")).isEmpty()) {
        std::fprintf(stderr, "bench_school_compare: no staged catalogue\n");
        return 1;
    }
    // The columns' logos from a content service of the benchmark's own, never whatever answers
    // the default address on this machine.
    plenx::service::ContentServer server(kit::Paths::resourceDirectory() + QStringLiteral("/../plenx-service"));
    const int port = server.start();
    if (port <= 0) {
        std::fprintf(stderr, "bench_school_compare: the content service did not start\n");
        return 1;
    }
    qputenv("PLENX_SERVICE_URL", QStringLiteral("http://127.0.0.1:%1").arg(port).toUtf8());
    kit::BuildSettings::reload();
    (void)ZYDataController::sharedDataController(); // installs the catalogue
    zydata::setExpandedStatementTrace([](const QString&, const QString& expanded) { g_statements << expanded; });
    (void)ZYSchoolComparison::load(kFour);
    zydata::setExpandedStatementTrace(nullptr);
    std::printf("one reload runs %lld statements\n", static_cast<long long>(g_statements.size()));

    benchmark::Initialize(&argc, argv);
    bench::RecordingReporter reporter; // every run in microseconds
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto t = [&](const char* name) { return reporter.time(name); };
    bench::printRatio("schools.compareReloadVsBareQuery", t("BM_CompareReload"), t("BM_BareCompareQuery"), 1.5, "us");
    bench::printRatio("schools.compareColumnGoesVsFrame", t("BM_CompareColumnGoes"), kFrameUs, 0, "us");

    ZYDataController::resetForTesting();
    kit::Paths::setRootOverride(QString());
    delete home;
    return 0;
}
