// Drawing the binding table asks each of the four sharers isVerified every time. Against four
// user-defaults reads, the least such a check could cost: a stored token is read from the
// credential store once per process and kept, so the table never waits on the secret service.
#include "common/ShareService/RenRenSharer.h"
#include "common/ShareService/SinaWeiboSharer.h"
#include "common/ShareService/TXQzoneSharer.h"
#include "common/ShareService/TXWeiboSharer.h"
#include "common/ShareService/oauth/SHSTokenStore.h"
#include "kit/core/CredentialStore.h"
#include "kit/core/Paths.h"
#include "kit/core/UserDefaults.h"
#include "support/BenchRatio.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// Filled by bindAll and emptied by main before it returns, so the sharers are destroyed while the
// application object still exists rather than during static destruction.
std::vector<std::unique_ptr<SHSOAuthSharerProtocol>> g_sharers;

void bindAll()
{
    // Paired by index with the sharers added below, so both orders must stay the same.
    // BM_FourDefaultsReads spells out the same four names for its keys.
    const char* names[] = {"新浪微博", "腾讯微博", "QQ空间", "人人网"};
    g_sharers.emplace_back(new SinaWeiboSharer);
    g_sharers.emplace_back(new TXWeiboSharer);
    g_sharers.emplace_back(new TXQzoneSharer);
    g_sharers.emplace_back(new RenRenSharer);
    for (size_t i = 0; i < g_sharers.size(); ++i) {
        const QString name = QString::fromUtf8(names[i]);
        g_sharers[i]->setName(name);
        kit::CredentialStore::set(SHSTokenStore::entryName(name, QStringLiteral("accessToken")), QStringLiteral("token"));
        kit::CredentialStore::set(SHSTokenStore::entryName(name, QStringLiteral("accessTokenSecret")), QStringLiteral("secret"));
        // The expiry lies 3600 ahead of now(), set once before the benchmarks start.
        SHSTokenStore::setExpireTime(name, SHSTokenStore::now() + 3600);
        SHSTokenStore::setOpenId(name, QStringLiteral("OPENID"));
    }
}

// Each iteration should add 4 to bound, so 1,000 iterations must end at 4,000. A single unbound
// answer leaves the total short and fails the run, which keeps a quick "not bound" path from
// passing as a good time.
void BM_FourIsVerified(benchmark::State& state)
{
    int bound = 0;
    for (auto _ : state) {
        for (const auto& s : g_sharers)
            bound += s->isVerified() ? 1 : 0;
        benchmark::DoNotOptimize(bound);
    }
    if (bound != int(4 * state.iterations()))
        state.SkipWithError("a sharer read unbound");
}
BENCHMARK(BM_FourIsVerified)->Unit(benchmark::kNanosecond);

void BM_FourDefaultsReads(benchmark::State& state)
{
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    // The keys are built before the loop, so the baseline times the four reads without the cost of
    // composing names. A missing value counts as 0.
    const QString keys[] = {SHSTokenStore::entryName(QStringLiteral("新浪微博"), QStringLiteral("expireTime")),
                            SHSTokenStore::entryName(QStringLiteral("腾讯微博"), QStringLiteral("expireTime")),
                            SHSTokenStore::entryName(QStringLiteral("QQ空间"), QStringLiteral("expireTime")),
                            SHSTokenStore::entryName(QStringLiteral("人人网"), QStringLiteral("expireTime"))};
    qint64 sum = 0;
    for (auto _ : state) {
        for (const QString& k : keys)
            sum += defaults.integerValue(k).value_or(0);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FourDefaultsReads)->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char** argv)
{
    // Declared first and so destroyed last, after the application object. PLENX_HOME is set before
    // anything below reads or writes settings.
    QTemporaryDir home;
    qputenv("PLENX_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    // Must come before bindAll, which writes made-up tokens through CredentialStore.
    kit::CredentialStore::useMemoryBackendForTesting(true);
    bindAll();
    benchmark::Initialize(&argc, argv);
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The reporter looks times up by benchmark name, so these strings must match the registered
    // function names.
    bench::printRatio("share.bindingTableFourIsVerified", reporter.time("BM_FourIsVerified"),
                      reporter.time("BM_FourDefaultsReads"), 3.0, "ns");
    g_sharers.clear();
    benchmark::Shutdown();
    return 0;
}
