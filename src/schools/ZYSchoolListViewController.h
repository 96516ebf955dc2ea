#pragma once
#include "app/chrome/ZYSlidingTabsControl.h"
#include "data/ZYSchool.h"
#include "data/ZYSchoolListRows.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <QList>
#include <QPointer>

// What the school center and the school picker share: the three sort tabs ("热门",
// "U.S.News排名", "首字母") over a table of school rows, and the six orders.
class ZYSchoolListViewController : public kit::ui::ViewController,
                                   public kit::ui::TableViewDataSource,
                                   public kit::ui::TableViewDelegate,
                                   public ZYSlidingTabsControlDelegate {
    Q_OBJECT
public:
    static constexpr double kTabsHeight = 46;

    ~ZYSchoolListViewController() override;

    kit::ui::TableView* tableView();
    ZYSlidingTabsControl* buttonContainerView();
    const ZYSchoolListRows& schools() const { return m_schools; }
    int lastSelectTabIndex() const { return m_lastSelectTabIndex; }
    int lastSortDirection() const { return m_lastSortDirection; }

    void loadView() override;

    // Sliding tabs.
    QString titleForAtIndex(ZYSlidingTabsControl* control, int index) override;
    void touchUpInsideTabIndexWithDirection(int index, int direction) override;

    // Table.
    int tableViewNumberOfRowsInSection(kit::ui::TableView* tableView, int section) override;
    kit::ui::TableViewCell* tableViewCellForRowAtIndexPath(kit::ui::TableView* tableView,
                                                           const kit::ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(kit::ui::TableView* tableView, const kit::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(kit::ui::TableView* tableView, const kit::ui::IndexPath& indexPath) override;

protected:
    ZYSchoolListViewController(const QString& cellIdentifier, bool noContentRow, QObject* parent);

    // Puts the tabs at `top` and the table under them down to the bottom.
    void layoutList(double top);
    void setSchools(ZYSchoolListRows schools);
    virtual void sortSchools(ZYSchoolListRows& schools, int tab, int direction);
    virtual void schoolTouched(const ZYSchool& school) = 0;

    // Rows of the shared catalogue list they hold: kept until the screen takes new ones.
    ZYSchoolListRows m_schools;
    int m_lastSelectTabIndex = 1;
    int m_lastSortDirection = 2;

private:
    QString m_cellIdentifier;
    bool m_noContentRow;
    // QPointer turns null when the widget is destroyed, so test it before use.
    QPointer<kit::ui::TableView> m_tableView;
    QPointer<ZYSlidingTabsControl> m_tabs;
};
