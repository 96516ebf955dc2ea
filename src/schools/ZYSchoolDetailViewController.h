#pragma once
#include "app/chrome/ZYSchoolTabBarController.h"
#include "data/ZYSchool.h"
#include "kit/overlays/AlertView.h"

class ZYSchoolOverviewViewController;
class ZYSchoolTopTableViewController;
class ZYSchoolTimesPmViewController;

// "学校详情": the four tabs over one school ("综述", "最头条", "照片", "历年排名"), the hotline on the
// right of the navigation bar. Made for each opening; the current school tab container until the
// next one is made.
class ZYSchoolDetailViewController : public ZYSchoolTabBarController, public kit::AlertViewDelegate {
    Q_OBJECT
public:
    static constexpr int kHotlineAlertTag = 1;

    explicit ZYSchoolDetailViewController(const ZYSchool& school, QObject* parent = nullptr);
    ~ZYSchoolDetailViewController() override;

    const ZYSchool& school() const { return m_school; }
    ZYSchoolOverviewViewController* overviewViewController() const;
    ZYSchoolTopTableViewController* topTableViewController() const;
    kit::ui::ViewController* photosViewController() const;
    ZYSchoolTimesPmViewController* timesPmViewController() const;

    // The empty state of the photos tab while no photos screen is installed.
    static kit::ui::ViewController* makeEmptyPhotosViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void backAction();
    void showHotlinePrompt();
    void alertViewClickedButtonAtIndex(kit::AlertView* alert, int buttonIndex) override;

private:
    ZYSchool m_school;
};
