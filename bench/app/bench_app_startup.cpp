// Process start to the first painted frame: the app's home screen against a bare Qt window (the
// floor, gated), and against the bare window drawing a line in the CJK font and a picture (the
// least a home screen draws; reported). The three are spawned offscreen in turn within each
// round, so a machine that gets busier meanwhile weighs on all of them alike; ratios are of the
// medians. The app runs in a home of its own, warmed by one launch first (the guide and the
// store installation belong to the first launch only). Resident memory on the home screen and
// after a first web view has shown a page is reported beside the bare window's.
#include "support/BenchRatio.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

QTemporaryDir* g_home = nullptr;

struct Run {
    double wallMs = 0;
    double homeKb = -1;
    double webKb = -1;
    // The app with the web engine's processes, proportionally (shared pages split).
    double homePssKb = -1, webPssKb = -1, backPssKb = -1;
    double webProcesses = -1, backProcesses = -1;
};

double field(const QByteArray& out, const char* key)
{
    const QByteArray k = QByteArray(key) + ' ';
    const qsizetype at = out.indexOf(k);
    if (at < 0)
        return -1;
    const qsizetype end = out.indexOf('\n', at);
    return out.mid(at + k.size(), end < 0 ? -1 : end - at - k.size()).trimmed().toDouble();
}

// Wall time from the spawn to the exit right after the first frame.
bool spawn(const QString& program, const QStringList& arguments, bool memory, Run* run)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    env.insert(QStringLiteral("PLENX_EXIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
    env.insert(QStringLiteral("PLENX_HOME"), g_home->path());
    env.insert(QStringLiteral("PLENX_SERVICE_URL"), QStringLiteral("http://127.0.0.1:9")); // nothing answers
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    if (memory)
        env.insert(QStringLiteral("PLENX_REPORT_MEMORY"), QStringLiteral("1"));
    else
        env.remove(QStringLiteral("PLENX_REPORT_MEMORY"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, arguments);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    run->wallMs = double(t.nsecsElapsed()) / 1e6;
    const QByteArray out = p.readAllStandardOutput();
    run->homeKb = field(out, "resident-home-kb");
    run->webKb = field(out, "resident-web-kb");
    run->homePssKb = field(out, "pss-home-kb");
    run->webPssKb = field(out, "pss-web-kb");
    run->backPssKb = field(out, "pss-back-home-kb");
    run->webProcesses = field(out, "processes-web");
    run->backProcesses = field(out, "processes-back-home");
    return p.exitCode() == 0 && field(out, "first-paint-ms") >= 0;
}

QString picturePath()
{
    QString dir = qEnvironmentVariable("PLENX_RESOURCE_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral(PLENX_STAGE_DIR);
    return QDir(dir).filePath(QStringLiteral("images/home_background.png"));
}

struct Samples {
    std::vector<double> bare, reference, app;
} g_samples;

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One round: the floor, the reference and the app, one launch each.
void BM_StartUpRound(benchmark::State& state)
{
    const QString bare = QStringLiteral(PLENX_BARE_WINDOW_EXECUTABLE);
    const QStringList withText{QStringLiteral("--text"), picturePath()};
    for (auto _ : state) {
        Run b, r, a;
        if (!spawn(bare, {}, false, &b) || !spawn(bare, withText, false, &r)
            || !spawn(QStringLiteral(PLENX_EXECUTABLE), {}, false, &a)) {
            state.SkipWithError("a program did not paint and exit");
            return;
        }
        g_samples.bare.push_back(b.wallMs);
        g_samples.reference.push_back(r.wallMs);
        g_samples.app.push_back(a.wallMs);
        state.SetIterationTime((b.wallMs + r.wallMs + a.wallMs) / 1000.0);
    }
    state.counters["bare_ms"] = median(g_samples.bare);
    state.counters["text_picture_ms"] = median(g_samples.reference);
    state.counters["home_ms"] = median(g_samples.app);
}
BENCHMARK(BM_StartUpRound)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

// Memory, the median of three launches each: resident on the home screen against the bare window;
// resident after a first web view (the main process only); and the proportional memory of the
// app with the web engine's processes on the home screen, after a first article, and back home
// once the last web view has gone.
void reportMemory()
{
    std::vector<double> bare, home, web, homePss, webPss, backPss, webProcs, backProcs;
    for (int i = 0; i < 3; ++i) {
        Run b, a;
        if (spawn(QStringLiteral(PLENX_BARE_WINDOW_EXECUTABLE), {}, true, &b) && b.homeKb > 0)
            bare.push_back(b.homeKb / 1024);
        if (spawn(QStringLiteral(PLENX_EXECUTABLE), {}, true, &a) && a.homeKb > 0 && a.webKb > 0) {
            home.push_back(a.homeKb / 1024);
            web.push_back(a.webKb / 1024);
            if (a.homePssKb > 0 && a.webPssKb > 0 && a.backPssKb > 0) {
                homePss.push_back(a.homePssKb / 1024);
                webPss.push_back(a.webPssKb / 1024);
                backPss.push_back(a.backPssKb / 1024);
                webProcs.push_back(a.webProcesses);
                backProcs.push_back(a.backProcesses);
            }
        }
    }
    bench::printRatio("app.homeResidentVsBareWindow", median(home), median(bare), 0, "MB");
    bench::printRatio("app.residentAfterFirstWebViewVsHome", median(web), median(home), 0, "MB");
    bench::printRatio("app.pssWithEngineAfterFirstArticleVsHome", median(webPss), median(homePss), 0, "MB");
    bench::printRatio("app.pssWithEngineBackHomeVsHome", median(backPss), median(homePss), 0, "MB");
    std::printf("engine processes: %.0f with the article, %.0f back home (the app's own included)\n",
                median(webProcs), median(backProcs));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    g_home = &home;
    Run warm;
    spawn(QStringLiteral(PLENX_EXECUTABLE), {}, false, &warm); // the first launch of the build
    benchmark::Initialize(&argc, argv);
    bench::RecordingReporter reporter(1e6);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::printRatio("app.homeFirstPaintVsBareWindow", median(g_samples.app), median(g_samples.bare), 1.7, "ms");
    bench::printRatio("app.homeFirstPaintVsBareWindowWithTextAndPicture", median(g_samples.app),
                      median(g_samples.reference), 0, "ms");
    reportMemory();
    return 0;
}
