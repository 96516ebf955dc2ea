#pragma once
#include "kit/ui/ViewController.h"

#include <QPointer>

namespace kit::ui {
class Button;
class ImageView;
class View;
} // namespace kit::ui

class ZYRankingCenterViewController;
class ZYRankingFilterByRankingViewController;

// "排名筛选": the band panel beside a left column with its button and "重置". Every visit
// starts from "全部"; the finish button has the ranking center search with the bands chosen,
// the back button leaves its list as it was.
class ZYRankingFilterViewController : public kit::ui::ViewController {
    Q_OBJECT
public:
    static constexpr double kLeftColumnWidth = 80;

    explicit ZYRankingFilterViewController(QObject* parent = nullptr);
    ~ZYRankingFilterViewController() override;

    ZYRankingCenterViewController* centerViewController() const { return m_centerViewController; }
    void setCenterViewController(ZYRankingCenterViewController* controller) { m_centerViewController = controller; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void filterByRanking();
    void reset();
    void finish();
    void pushNav();

    ZYRankingFilterByRankingViewController* rankingViewController() const { return m_rankingViewController; }
    kit::ui::View* container() const { return m_container; }
    kit::ui::ImageView* leftImageView() const { return m_leftImageView; }
    kit::ui::Button* rankingButton() const { return m_rankingButton; }
    kit::ui::Button* resetButton() const { return m_resetButton; }

private:
    void leave(bool search);

    QPointer<ZYRankingCenterViewController> m_centerViewController;
    ZYRankingFilterByRankingViewController* m_rankingViewController = nullptr;
    kit::ui::View* m_container = nullptr;
    kit::ui::ImageView* m_leftImageView = nullptr;
    kit::ui::Button* m_rankingButton = nullptr;
    kit::ui::Button* m_resetButton = nullptr;
};
