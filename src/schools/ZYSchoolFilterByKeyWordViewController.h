#pragma once
#include "kit/ui/ViewController.h"

#include <QPointer>

class ZYSchoolSearchDataSource;
class ZYSchoolSearchField;

// The keyword panel: every change of its search field sets the criteria holder's keyword.
class ZYSchoolFilterByKeyWordViewController : public kit::ui::ViewController {
    Q_OBJECT
public:
    explicit ZYSchoolFilterByKeyWordViewController(ZYSchoolSearchDataSource& dataSource, QObject* parent = nullptr);
    ~ZYSchoolFilterByKeyWordViewController() override;

    ZYSchoolSearchField* searchField();
    // Empties the field and ends editing.
    void reset();

    void loadView() override;
    void viewWillDisappear(bool animated) override;

private:
    ZYSchoolSearchDataSource& m_dataSource;
    QPointer<ZYSchoolSearchField> m_field;
};
