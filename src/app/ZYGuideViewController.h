#pragma once
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"

#include <QList>
#include <QStringList>

namespace kit::ui {
class Button;
class ImageView;
class PageControl;
} // namespace kit::ui

// The five-page picture tour pushed over the home screen on the first launch of each build.
// Pages load as the user comes near them; the skip button leaves from any page, the start area
// only from the last one.
class ZYGuideViewController : public kit::ui::ViewController, public kit::ui::ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr int kPageCount = 5;
    static constexpr int kSkipButtonTag = 100;
    static constexpr int kStartButtonTag = 200;
    static constexpr double kLeaveTransitionSeconds = 0.5;

    explicit ZYGuideViewController(QObject* parent = nullptr);
    ~ZYGuideViewController() override;

    // The pictures of the pages for a screen 568 high (tall) or 480.
    static QStringList imageNames(bool tall);
    // The page the dots show for a content offset: a page counts once more than half visible.
    static int pageForOffset(double offsetX, double width);

    void loadScrollViewWithPage(int page);
    void changePage();
    void backAction(kit::ui::Button* button);

    kit::ui::ScrollView* scrollView() const { return m_scrollView; }
    kit::ui::PageControl* pageControl() const { return m_pageControl; }
    kit::ui::Button* skipButton() const { return m_skipButton; }
    kit::ui::Button* startButton() const { return m_startButton; }
    QStringList images() const { return m_images; }
    // The page's image view, null while the page has not been loaded.
    kit::ui::ImageView* imageViewAtPage(int page) const;
    int imageViewsMade() const { return m_imageViewsMade; }
    bool pageControlUsed() const { return m_pageControlUsed; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void scrollViewWillBeginDragging(kit::ui::ScrollView* scrollView) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView* scrollView) override;
    void scrollViewDidScroll(kit::ui::ScrollView* scrollView) override;

private:
    void setupSkipButton();
    void setupStartButton();

    kit::ui::ScrollView* m_scrollView = nullptr;
    kit::ui::PageControl* m_pageControl = nullptr;
    kit::ui::Button* m_skipButton = nullptr;
    kit::ui::Button* m_startButton = nullptr;
    QStringList m_images;
    QList<kit::ui::ImageView*> m_imageViews; // null: not loaded yet
    int m_imageViewsMade = 0;
    bool m_pageControlUsed = false;
};
