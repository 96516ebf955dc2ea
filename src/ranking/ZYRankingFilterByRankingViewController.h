/*
 * Declares a controller that is both data source and delegate of its own table, the table being
 * its view. Row numbers index m_rankings, which reloadRankings rebuilds, so a row number holds
 * only until the next reload. What is chosen is kept outside the class.
 */
#pragma once
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <QPointer>
#include <QStringList>

// The ranking filter's one panel: "全部" and the ranking bands, each marked while chosen in
// the shared ranking criteria. Re-read on every appearance and after every touch.
class ZYRankingFilterByRankingViewController : public kit::ui::ViewController,
                                               public kit::ui::TableViewDataSource,
                                               public kit::ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kCellIdentifier = "kSchoolRankingCell";

    explicit ZYRankingFilterByRankingViewController(kit::ui::TableViewStyle style = kit::ui::TableViewStyle::Plain,
                                                    QObject* parent = nullptr);
    ~ZYRankingFilterByRankingViewController() override;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void reloadRankings();

    const QStringList& rankings() const { return m_rankings; }
    kit::ui::TableView* tableView() const { return m_tableView; }
    // Row 0 asks about all bands at once, other rows about their own; rows out of range are
    // unmarked.
    bool isRowMarked(int row) const;

    int tableViewNumberOfRowsInSection(kit::ui::TableView* tableView, int section) override;
    kit::ui::TableViewCell* tableViewCellForRowAtIndexPath(kit::ui::TableView* tableView,
                                                           const kit::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(kit::ui::TableView* tableView, const kit::ui::IndexPath& indexPath) override;

private:
    kit::ui::TableViewStyle m_style;
    QStringList m_rankings; // row 0 is "全部"
    // Null before loadView and after the table is deleted, so the destructor and reloadRankings
    // test it.
    QPointer<kit::ui::TableView> m_tableView;
};
