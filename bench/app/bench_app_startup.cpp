// Process start to the first painted frame: the app's home screen against a bare Qt window,
// both spawned offscreen in the same run. The app runs in a home of its own, warmed by one
// launch first (the guide and the store installation belong to the first launch only).
#include "support/BenchRatio.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    g_home = &home;
    double wall = 0, self = 0;
    spawn(QStringLiteral(PLENX_EXECUTABLE), &wall, &self); // the first launch of the build
    benchmark::Initialize(&argc, argv);
    bench::RecordingReporter reporter(1e6); // the runs report milliseconds
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::printRatio("app.homeFirstPaintVsBareWindow", reporter.time("BM_HomeScreenFirstPaint/iterations:8/manual_time"),
                      reporter.time("BM_Baseline_BareWindowFirstPaint/iterations:8/manual_time"), 0, "ns");
    return 0;
}
