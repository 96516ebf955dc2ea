// Giving a headline row its headline: an introduction that must be cut to 480 points against
// one that fits, side by side in one run. The cut measures the text as it grows, so its cost
// follows the introduction's length; the run prints the ratio for 100- and 400-character texts.
#include "headlines/ZYTopCell.h"
#include "kit/ui/Animation.h"

#include "support/BenchRatio.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

ZYTop headline(int id, const QString& intro)
{
    ZYTop top;
    top.indexID = id;
    top.title = QStringLiteral("哈佛大学公布二零一四年秋季录取结果与奖学金安排");
    top.intro = intro;
    top.publishDate = 1388404800;
    return top;
}

// range(0): introduction length in characters; 0 is the short one that fits.
void BM_SetTop(benchmark::State& state)
{
    const int length = int(state.range(0));
    const QString intro = length == 0 ? QStringLiteral("斯坦福大学发布新的奖学金计划。")
                                      : QStringLiteral("麻省理工学院公布录取结果，").repeated(length / 13 + 1).left(length);
    ZYTopCell cell(kit::ui::TableViewCellStyle::Default, QStringLiteral("TopGlobalNewsCell"));
    int id = 0;
    for (auto _ : state)
        cell.setTop(headline(++id, intro)); // a new headline each time: nothing is skipped
}
BENCHMARK(BM_SetTop)->Arg(0)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kit::ui::Animation::setAnimationsEnabled(false);
    benchmark::Initialize(&argc, argv);
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::printRatio("headlines.cellIntroCut100VsFitting", reporter.time("BM_SetTop/100"), reporter.time("BM_SetTop/0"), 0,
                      "us");
    bench::printRatio("headlines.cellIntroCut400VsFitting", reporter.time("BM_SetTop/400"), reporter.time("BM_SetTop/0"), 0,
                      "us");
    return 0;
}
