#pragma once
#include "kit/ui/ViewController.h"

#include <QList>
#include <QPointer>

namespace kit::ui {
class Button;
class ImageView;
class View;
} // namespace kit::ui

class ZYSchoolCenterViewController;
class ZYSchoolFilterByKeyWordViewController;
class ZYSchoolFilterListViewController;

// The filter screen ("学校筛选"): the panel keys and "重置" in a column at the left, one panel
// at the right. Each visit starts with nothing chosen; confirming puts the school center into
// search mode, the back key back into the normal one.
class ZYSchoolFilterViewController : public kit::ui::ViewController {
    Q_OBJECT
public:
    static constexpr double kColumnWidth = 80;
    static constexpr double kPanelButtonHeight = 72;

    explicit ZYSchoolFilterViewController(ZYSchoolCenterViewController* center, QObject* parent = nullptr);
    ~ZYSchoolFilterViewController() override;

    ZYSchoolCenterViewController* centerViewController() const { return m_center; }
    ZYSchoolFilterByKeyWordViewController* keywordViewController() const { return m_keyword; }
    ZYSchoolFilterListViewController* countryViewController() const { return m_country; }
    ZYSchoolFilterListViewController* cityViewController() const { return m_city; }
    ZYSchoolFilterListViewController* rankingViewController() const { return m_ranking; }
    kit::ui::View* container() const { return m_container; }
    kit::ui::Button* keywordButton() const { return m_keywordButton; }
    kit::ui::Button* areaButton() const { return m_areaButton; }
    kit::ui::Button* cityButton() const { return m_cityButton; }
    kit::ui::Button* rankingButton() const { return m_rankingButton; }
    kit::ui::Button* resetButton() const { return m_resetButton; }
    // The panel shown now.
    kit::ui::ViewController* visiblePanel() const { return m_visible; }

    void filterByKeyWord();
    void filterByCountry();
    void filterByCity();
    void filterByRanking();
    void reset();
    void finish();  // confirm: search mode
    void pushNav(); // back: normal mode

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void showPanel(kit::ui::ViewController* panel, kit::ui::Button* button);
    void leave(bool searchMode);

    QPointer<ZYSchoolCenterViewController> m_center;
    ZYSchoolFilterByKeyWordViewController* m_keyword = nullptr;
    ZYSchoolFilterListViewController* m_country = nullptr;
    ZYSchoolFilterListViewController* m_city = nullptr;
    ZYSchoolFilterListViewController* m_ranking = nullptr;
    kit::ui::ViewController* m_visible = nullptr;
    kit::ui::ImageView* m_leftBackgroundImageView = nullptr;
    kit::ui::View* m_container = nullptr;
    kit::ui::Button* m_keywordButton = nullptr;
    kit::ui::Button* m_areaButton = nullptr;
    kit::ui::Button* m_cityButton = nullptr;
    kit::ui::Button* m_rankingButton = nullptr;
    kit::ui::Button* m_resetButton = nullptr;
};
