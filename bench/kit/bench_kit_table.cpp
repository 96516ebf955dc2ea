// Scrolling a table of 3,000 rows a screen at a time against one of 30 rows, side by side in one
// run; each frame brings a whole screen of rows not in view before (the short table starts over
// at its end). Only the rows in view hold cells, so the two should cost about the same; the run
// prints the ratio and fails when the long table costs more than 1.5 times the short one.
#include "kit/ui/Animation.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"

#include "support/BenchRatio.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace kit::ui;

namespace {

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Rows(int n) : count(n) {}
    int count;
    int tableViewNumberOfRowsInSection(TableView*, int) override { return count; }
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* t, const IndexPath& ip) override
    {
        TableViewCell* cell = t->dequeueReusableCellWithIdentifier(QStringLiteral("Row"));
        if (!cell) {
            cell = new TableViewCell(TableViewCellStyle::Subtitle, QStringLiteral("Row"));
            cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        }
        cell->textLabel()->setText(QStringLiteral("第%1所大学").arg(ip.row));
        cell->detailTextLabel()->setText(QStringLiteral("所在州: 加利福尼亚"));
        return cell;
    }
    double tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& ip) override { return 44 + (ip.row % 3) * 10; }
};

struct Fixture {
    explicit Fixture(int rows) : data(rows)
    {
        table = new TableView(QRectF(0, 20, 320, 416));
        table->setDataSource(&data);
        table->setTableDelegate(&data);
        window.addSubview(table);
        window.show();
        table->reloadData();
        table->repaint();
    }
    Window window;
    Rows data;
    TableView* table = nullptr;
};

// Each iteration moves one screen (416 points) on, back to the top past the end, and paints.
void BM_ScrollOneScreen(benchmark::State& state)
{
    Fixture f(int(state.range(0)));
    double y = 0;
    for (auto _ : state) {
        y += 416;
        if (y > f.table->maximumContentOffset().y())
            y = 0;
        f.table->setContentOffset(QPointF(0, y));
        f.table->repaint();
    }
    state.counters["cells"] = f.table->cellCount();
}
BENCHMARK(BM_ScrollOneScreen)->Arg(30)->Arg(3000)->Unit(benchmark::kMicrosecond);

// Opening: the table asks for every row's height and makes the cells in view.
void BM_OpenTable(benchmark::State& state)
{
    Window window;
    window.show();
    Rows data(int(state.range(0)));
    for (auto _ : state) {
        auto* table = new TableView(QRectF(0, 20, 320, 416));
        table->setDataSource(&data);
        table->setTableDelegate(&data);
        window.addSubview(table);
        table->reloadData();
        table->repaint();
        delete table;
    }
}
BENCHMARK(BM_OpenTable)->Arg(30)->Arg(3000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Animation::setAnimationsEnabled(false);
    benchmark::Initialize(&argc, argv);
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto ratio = [&](const std::string& name) {
        const double few = reporter.time(name + "/30");
        return few > 0 ? reporter.time(name + "/3000") / few : -1;
    };
    const double scroll = ratio("BM_ScrollOneScreen");
    const double open = ratio("BM_OpenTable");
    bench::printRatio("kit.tableScroll3000vs30", reporter.time("BM_ScrollOneScreen/3000"),
                      reporter.time("BM_ScrollOneScreen/30"), 1.5, "us");
    bench::printRatio("kit.tableOpen3000vs30", reporter.time("BM_OpenTable/3000"), reporter.time("BM_OpenTable/30"), 0,
                      "us");
    if (open > 0)
        std::printf("open ratio 3000/30 rows: %.2f\n", open);
    if (scroll < 0)
        return 0; // filtered out
    std::printf("scroll ratio 3000/30 rows: %.2f (limit 1.50)\n", scroll);
    return scroll <= 1.5 ? 0 : 1;
}
