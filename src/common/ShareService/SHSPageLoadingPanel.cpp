/*
 * Keeps one loading panel for repeated use and blocks the page's touches while it is up. A show()
 * with a page needs a later hide() with the same page, or that page stays without input.
 */
#include "SHSPageLoadingPanel.h"

#include "app/chrome/LoadingView.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/web/WebView.h"

SHSPageLoadingPanel::~SHSPageLoadingPanel()
{
    // Out of its host while hidden, so nobody else would delete it.
    delete m_view.data();
}

void SHSPageLoadingPanel::show(QWidget* host, kit::WebView* page, bool boldTitle)
{
    if (page)
        page->setUserInteractionEnabled(false);
    // Also true after something else deleted the panel, since the QPointer then reads null.
    if (!m_view) {
        m_view = new LoadingView(QRectF(0, 0, 130, 100), LoadingView::LoadingViewStyleSpinnerAndTitle);
        m_view->setTitle(QStringLiteral("加载中"));
        m_view->titleLabel()->setFont(boldTitle ? kit::ui::Font::boldSystemFontOfSize(13) : kit::ui::Font::systemFontOfSize(13));
    }
    m_view->showInView(host);
}

void SHSPageLoadingPanel::hide(kit::WebView* page)
{
    if (page)
        page->setUserInteractionEnabled(true);
    if (m_view)
        m_view->dismiss();
}

LoadingView* SHSPageLoadingPanel::view() const
{
    return m_view.data();
}
