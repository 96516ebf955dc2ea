#pragma once
#include "schools/ZYSchoolListViewController.h"

#include <QHash>

class ZYSchoolSearchField;
class ZYSchoolSelectedViewController;

// Told which school the user picked.
class ZYSchoolSelectedDelegate {
public:
    virtual ~ZYSchoolSelectedDelegate() = default;
    virtual void schoolSelectedViewControllerSelectedSchool(ZYSchoolSelectedViewController* /*picker*/,
                                                            const ZYSchool& /*school*/)
    {
    }
};

// The school picker ("评估的学校"): every school under the three sort tabs, opening in U.S.News
// order, best first, each time it appears, with the school center's search field above them
// (a keyword narrows the list, best matches first). A touch tells the delegate; the picker does
// not close itself (the delegate pops it).
class ZYSchoolSelectedViewController : public ZYSchoolListViewController {
    Q_OBJECT
public:
    explicit ZYSchoolSelectedViewController(QObject* parent = nullptr);
    ~ZYSchoolSelectedViewController() override;

    ZYSchoolSelectedDelegate* delegate() const { return m_delegate; }
    // Not owned; clear it (or outlive the picker) before the delegate goes.
    void setDelegate(ZYSchoolSelectedDelegate* delegate) { m_delegate = delegate; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ZYSchoolSearchField* searchField() const { return m_searchField; }

signals:
    void schoolSelected(const ZYSchool& school);

protected:
    void schoolTouched(const ZYSchool& school) override;
    void sortSchools(ZYSchoolListRows& schools, int tab, int direction) override;

private:
    void back();
    void applyKeyword();
    ZYSchoolSelectedDelegate* m_delegate = nullptr;
    ZYSchoolSearchField* m_searchField = nullptr;
    ZYSchoolListRows m_all; // every school, in the list's order
    QHash<qint32, int> m_qualities; // of the keyword's matches
};
