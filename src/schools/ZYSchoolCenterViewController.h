#pragma once
#include "schools/ZYSchoolListViewController.h"

namespace kit::ui {
class Label;
class View;
} // namespace kit::ui

// The school center ("学校中心"): every school of the catalogue, or in search mode those the
// filter screen's criteria select under a result line, in the order of one of three sort tabs.
// The tab and its direction are kept in the user defaults across visits and restarts.
class ZYSchoolCenterViewController : public ZYSchoolListViewController {
    Q_OBJECT
public:
    static constexpr const char* kSortIndexKey = "school_center_sort_index";
    static constexpr const char* kSortDirectionKey = "school_center_sort_direction";
    static constexpr double kResultBarHeight = 30;
    static constexpr double kBackTransitionSeconds = 0.4;

    explicit ZYSchoolCenterViewController(QObject* parent = nullptr);
    ~ZYSchoolCenterViewController() override;

    bool inSearchMode() const { return m_inSearchMode; }
    void setInSearchMode(bool on) { m_inSearchMode = on; }

    kit::ui::View* resultContainerView() const { return m_resultContainerView; }
    kit::ui::Label* resultLabel() const { return m_resultLabel; }
    // "结果: 共有N所符合条件的学校" with N in yellow.
    static QString resultText(int count);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void touchUpInsideTabIndexWithDirection(int index, int direction) override;

    // The two bar buttons.
    void back();
    void openFilter();

protected:
    void sortSchools(ZYSchoolListRows& schools, int tab, int direction) override;
    void schoolTouched(const ZYSchool& school) override;

private:
    void saveSortChoice(bool synchronize);
    void refreshResultLine();

    bool m_inSearchMode = false;
    kit::ui::View* m_resultContainerView = nullptr;
    kit::ui::Label* m_resultLabel = nullptr;
};
