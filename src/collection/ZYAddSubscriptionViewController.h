#pragma once
#include "data/ZYSchool.h"
#include "data/ZYSchoolList.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <optional>

namespace kit::ui {
class Button;
}

// "添加学校订阅": every school not yet subscribed, each with a check button. A check subscribes at
// once, an uncheck unsubscribes at once; either empties the cached subscribed headlines. The
// entries are fixed when the screen loads, so a row stays until the screen is left.
class ZYSchoolSearchField;

class ZYAddSubscriptionViewController : public kit::ui::ViewController,
                                        public kit::ui::TableViewDataSource,
                                        public kit::ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kCellIdentifier = "MyCellID";
    static constexpr double kFallbackRowHeight = 50;
    static constexpr int kCheckButtonTag = 300;

    // `school` points into the catalogue's shared list, which the screen holds.
    struct Entry {
        const ZYSchool* school = nullptr;
        std::optional<bool> checked; // untouched: none, counts as unchecked
        double height = -1;          // measured on first use
    };

    explicit ZYAddSubscriptionViewController(kit::ui::TableViewStyle style = kit::ui::TableViewStyle::Plain,
                                             QObject* parent = nullptr);
    ~ZYAddSubscriptionViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The row under the check button that was touched.
    void checkButtonTapped(kit::ui::Button* button);
    void pushNav();
    // Shows the entries the search field's keyword finds (all of them while it is blank).
    void applyKeyword();
    ZYSchoolSearchField* searchField() const { return m_searchField; }
    // Whether the list shows the school center's no-content row in place of schools.
    bool showsNoContentRow() const;

    // State, for tests and the tour.
    const QList<Entry>& schools() const { return m_entries; }
    kit::ui::TableView* tableView() const { return m_tableView; }
    // The entry a row shows now.
    const Entry* entryAtRow(int row) const;
    static QString checkImageName(bool checked);
    // The names' width, short of the check button.
    static double nameWidth();

    // Table.
    int tableViewNumberOfRowsInSection(kit::ui::TableView* tableView, int section) override;
    kit::ui::TableViewCell* tableViewCellForRowAtIndexPath(kit::ui::TableView* tableView,
                                                           const kit::ui::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(kit::ui::TableView* tableView, const kit::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(kit::ui::TableView* tableView, const kit::ui::IndexPath& indexPath) override;
    void tableViewAccessoryButtonTappedForRowWithIndexPath(kit::ui::TableView* tableView,
                                                           const kit::ui::IndexPath& indexPath) override;

private:
    Entry* mutableEntryAtRow(int row);
    void updateCheckButton(kit::ui::TableViewCell* cell, bool checked);

    kit::ui::TableViewStyle m_style;
    QList<Entry> m_entries;
    ZYSchoolListSnapshot m_catalogue;
    QList<int> m_rows; // the entries shown, by index
    QPointer<kit::ui::TableView> m_tableView;
    ZYSchoolSearchField* m_searchField = nullptr;
};
