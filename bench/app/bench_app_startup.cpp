// Process start to the first painted frame: the app's home screen against a bare Qt window,
// both spawned offscreen in the same run. The app runs in a home of its own, warmed by one
// launch first (the guide and the store installation belong to the first launch only).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>

namespace {

QTemporaryDir* g_home = nullptr;

// Wall time from the spawn to the exit right after the first frame, and the process's own count.
bool spawn(const QString& program, double* wallSeconds, double* selfMs)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PLENX_EXIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
    env.insert(QStringLiteral("PLENX_HOME"), g_home->path());
    env.insert(QStringLiteral("PLENX_SERVICE_URL"), QStringLiteral("http://127.0.0.1:9")); // nothing answers
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    *wallSeconds = double(t.nsecsElapsed()) / 1e9;
    const QByteArray out = p.readAllStandardOutput();
    const qsizetype at = out.indexOf("first-paint-ms ");
    *selfMs = at >= 0 ? out.mid(at + 15).trimmed().toDouble() : -1;
    return p.exitCode() == 0 && at >= 0;
}

void run(benchmark::State& state, const char* program)
{
    double selfTotal = 0;
    for (auto _ : state) {
        double wall = 0, self = 0;
        if (!spawn(QString::fromLocal8Bit(program), &wall, &self)) {
            state.SkipWithError("the program did not paint and exit");
            return;
        }
        state.SetIterationTime(wall);
        selfTotal += self;
    }
    state.counters["first_paint_ms"] = selfTotal / double(state.iterations());
}

void BM_Baseline_BareWindowFirstPaint(benchmark::State& state) { run(state, PLENX_BARE_WINDOW_EXECUTABLE); }
BENCHMARK(BM_Baseline_BareWindowFirstPaint)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

void BM_HomeScreenFirstPaint(benchmark::State& state) { run(state, PLENX_EXECUTABLE); }
BENCHMARK(BM_HomeScreenFirstPaint)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> perIteration; // nanoseconds
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.iterations > 0 && r.run_type == Run::RT_Iteration && !r.error_occurred)
                perIteration[r.benchmark_name()] = r.GetAdjustedRealTime() * 1e6; // reported in ms
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    g_home = &home;
    double wall = 0, self = 0;
    spawn(QStringLiteral(PLENX_EXECUTABLE), &wall, &self); // the first launch of the build
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // For scripts/bench, for information (no bar): BENCH-RATIO name ratio - ours baseline unit
    const auto a = reporter.perIteration.find("BM_HomeScreenFirstPaint/iterations:8/manual_time");
    const auto b = reporter.perIteration.find("BM_Baseline_BareWindowFirstPaint/iterations:8/manual_time");
    if (a != reporter.perIteration.end() && b != reporter.perIteration.end() && b->second > 0)
        std::printf("BENCH-RATIO app.homeFirstPaintVsBareWindow %.3f - %.3f %.3f ns\n", a->second / b->second, a->second,
                    b->second);
    return 0;
}
