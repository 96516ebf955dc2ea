#pragma once
#include "data/ZYRankEdition.h"
#include "data/ZYSchool.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"
#include "schools/ZYSchoolTimesPmChartView.h"

#include <QList>
#include <QPointer>

// One row of the history: "year" the title, "ranking" the text shown.
struct ZYSchoolRankRow {
    QString year;
    QString ranking;
    bool operator==(const ZYSchoolRankRow&) const = default;
};

// The detail's "历年排名" tab: the latest and the yearly U.S. News ranks of the record, and under
// them the school's whole rank history as a chart when the catalogue has it.
class ZYSchoolTimesPmViewController : public kit::ui::ViewController,
                                      public kit::ui::TableViewDataSource,
                                      public kit::ui::TableViewDelegate {
    Q_OBJECT
public:
    // Short rows leave the chart room under the six of a ranked school.
    static constexpr double kRowHeight = 36;

    explicit ZYSchoolTimesPmViewController(const ZYSchool& school, QObject* parent = nullptr);
    ~ZYSchoolTimesPmViewController() override;

    const ZYSchool& school() const { return m_school; }
    const QList<ZYSchoolRankRow>& content() const { return m_content; }
    const QList<ZYRankEdition>& history() const { return m_history; }
    void prepareData();
    void handleValueForKey(const QString& value, const QString& title);

    kit::ui::TableView* tableView() const { return m_table; }
    ZYSchoolTimesPmChartView* chartView() const { return m_chart; }

    void loadView() override;
    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(kit::ui::TableView*, int section) override;
    kit::ui::TableViewCell* tableViewCellForRowAtIndexPath(kit::ui::TableView*, const kit::ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(kit::ui::TableView*, const kit::ui::IndexPath&) override;

private:
    ZYSchool m_school;
    QList<ZYSchoolRankRow> m_content;
    QList<ZYRankEdition> m_history;
    QPointer<kit::ui::TableView> m_table;
    QPointer<ZYSchoolTimesPmChartView> m_chart;
};
