#pragma once
#include <QPointer>

class LoadingView;
class QWidget;

namespace kit {
class WebView;
}

// The "加载中" panel (130 x 100, system font 13) of the sharing web pages while a page loads;
// the page takes no touches meanwhile. The panel is made on first use and deleted with this.
class SHSPageLoadingPanel {
public:
    SHSPageLoadingPanel() = default;
    ~SHSPageLoadingPanel();
    SHSPageLoadingPanel(const SHSPageLoadingPanel&) = delete;
    SHSPageLoadingPanel& operator=(const SHSPageLoadingPanel&) = delete;

    // Centred in `host`, over `page`; the title's weight is fixed by the first call.
    void show(QWidget* host, kit::WebView* page, bool boldTitle = false);
    void hide(kit::WebView* page);
    LoadingView* view() const;

private:
    QPointer<LoadingView> m_view;
};
