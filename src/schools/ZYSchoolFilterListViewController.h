#pragma once
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <QPointer>
#include <QStringList>

class ZYSchoolSearchDataSource;

// A list panel of the filter screen: "全部" then the items, each marked while chosen in the
// criteria holder. A touch on an item chooses or un-chooses it; a touch on "全部" chooses every
// item (it stays marked while nothing is chosen). The marks always follow the holder.
class ZYSchoolFilterListViewController : public kit::ui::ViewController,
                                         public kit::ui::TableViewDataSource,
                                         public kit::ui::TableViewDelegate {
    Q_OBJECT
public:
    enum class Kind { Area, City, Ranking };
    static constexpr double kRowHeight = 44;

    ZYSchoolFilterListViewController(Kind kind, ZYSchoolSearchDataSource& dataSource, QObject* parent = nullptr);
    ~ZYSchoolFilterListViewController() override;

    Kind kind() const { return m_kind; }
    // Row 0 is "全部".
    const QStringList& rows() const { return m_rows; }
    bool isRowMarked(int row) const;
    kit::ui::TableView* tableView();

    // Reloads so that the marks follow the criteria holder.
    void reset();

    void loadView() override;
    void viewWillAppear(bool animated) override;

    int tableViewNumberOfRowsInSection(kit::ui::TableView* tableView, int section) override;
    kit::ui::TableViewCell* tableViewCellForRowAtIndexPath(kit::ui::TableView* tableView,
                                                           const kit::ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(kit::ui::TableView*, const kit::ui::IndexPath&) override { return kRowHeight; }
    void tableViewDidSelectRowAtIndexPath(kit::ui::TableView* tableView, const kit::ui::IndexPath& indexPath) override;

private:
    void readRows();
    bool allSelected() const;
    bool selected(const QString& item) const;
    void choose(const QString& item);
    void unChoose(const QString& item);
    void setAll(bool all);

    Kind m_kind;
    ZYSchoolSearchDataSource& m_dataSource;
    QStringList m_rows;
    QPointer<kit::ui::TableView> m_tableView;
};

// The state panel: every state of the catalogue, read once.
class ZYSchoolFilterByAreaViewController : public ZYSchoolFilterListViewController {
    Q_OBJECT
public:
    explicit ZYSchoolFilterByAreaViewController(ZYSchoolSearchDataSource& ds, QObject* parent = nullptr)
        : ZYSchoolFilterListViewController(Kind::Area, ds, parent)
    {
    }
};

// The city panel: the cities of the chosen states (or every city), read at each appearance.
class ZYSchoolFilterByCityViewController : public ZYSchoolFilterListViewController {
    Q_OBJECT
public:
    explicit ZYSchoolFilterByCityViewController(ZYSchoolSearchDataSource& ds, QObject* parent = nullptr)
        : ZYSchoolFilterListViewController(Kind::City, ds, parent)
    {
    }
};

// The U.S.News band panel, in the band table's order.
class ZYSchoolFilterByRankingViewController : public ZYSchoolFilterListViewController {
    Q_OBJECT
public:
    explicit ZYSchoolFilterByRankingViewController(ZYSchoolSearchDataSource& ds, QObject* parent = nullptr)
        : ZYSchoolFilterListViewController(Kind::Ranking, ds, parent)
    {
    }
};
