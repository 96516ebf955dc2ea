#include "kit/automation/KitDemo.h"

#include "kit/automation/Tour.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/ViewController.h"

#include <functional>
#include <vector>

namespace kit::automation {

namespace {

struct DemoEntry {
    QString title;
    QString detail;
    std::function<ui::ViewController*()> make;
};

std::vector<DemoEntry>& entries()
{
    static std::vector<DemoEntry> list;
    return list;
}

// The list of demonstration screens; a row pushes its screen.
class DemoListController : public ui::ViewController, private ui::TableViewDataSource, private ui::TableViewDelegate {
public:
    DemoListController() { setTitle(QStringLiteral("组件演示")); }

    void viewDidLoad() override
    {
        m_table = new ui::TableView(view()->bounds(), ui::TableViewStyle::Plain, view());
        m_table->setObjectName(QStringLiteral("demoList"));
        m_table->setAutoresizingMask(ui::FlexibleSize);
        m_table->setDataSource(this);
        m_table->setTableDelegate(this);
        m_table->reloadData();
    }

private:
    int tableViewNumberOfRowsInSection(ui::TableView*, int) override { return int(entries().size()); }
    ui::TableViewCell* tableViewCellForRowAtIndexPath(ui::TableView* t, const ui::IndexPath& ip) override
    {
        auto* cell = t->dequeueReusableCellWithIdentifier(QStringLiteral("demo"));
        if (!cell)
            cell = new ui::TableViewCell(ui::TableViewCellStyle::Subtitle, QStringLiteral("demo"));
        const DemoEntry& e = entries().at(size_t(ip.row));
        cell->textLabel()->setText(e.title);
        cell->detailTextLabel()->setText(e.detail);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(ui::TableView* t, const ui::IndexPath& ip) override
    {
        t->deselectRowAtIndexPath(ip, false);
        if (auto* nav = navigationController())
            nav->pushViewController(entries().at(size_t(ip.row)).make(), true);
    }
    ui::TableView* m_table = nullptr;
};

} // namespace

ui::NavigationController* makeKitDemoRoot()
{
    return new ui::NavigationController(new DemoListController);
}

void registerKitTourSteps()
{
    Tour::registerStep(950, QStringLiteral("kit-demo-list"), [](TourContext& ctx) {
        ctx.push(new DemoListController);
        ctx.shot(QStringLiteral("950-kit-demo-list"));
    });
}

} // namespace kit::automation
