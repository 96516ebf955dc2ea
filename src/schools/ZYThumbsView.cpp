/*
 * Builds the photo grid's footer and passes the grid's questions on to a data source and a
 * delegate. The view is its own grid data source and translates each call into the ZYThumbsView
 * interfaces. A tap on the button goes to moreThumbs, which asks the delegate for more photos and
 * then redraws the footer from the delegate's loading state.
 */
#include "schools/ZYThumbsView.h"

#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "schools/ZYThumbView.h"

using namespace kit::ui;

ZYThumbsView::ZYThumbsView(const QRectF& frame, QWidget* parent) : kit::ThumbGridView(frame, parent)
{
    setObjectName(QStringLiteral("thumbsView"));
    setGridDataSource(this);
    auto* footer = new View(QRectF(0, 0, 320, kFooterHeight));
    footer->setObjectName(QStringLiteral("thumbsFooter"));
    m_loadButton = new Button(Button::Type::Custom, QRectF(8, 0, 304, 33));
    m_loadButton->setObjectName(QStringLiteral("thumbsMoreButton"));
    m_loadButton->setBackgroundImage(QStringLiteral("top_footer_more_button.png"));
    m_loadButton->setTitleColor(Qt::white);
    m_loadButton->titleLabel()->setFont(Font::boldSystemFontOfSize(15));
    m_loadButton->setTitleShadowColor(QColor(0, 0, 0, 90));
    m_loadButton->setTitle(QStringLiteral("显示下10条"));
    connect(m_loadButton, &Control::touchUpInside, this, &ZYThumbsView::moreThumbs);
    footer->addSubview(m_loadButton);
    // Added after the button and placed within its area, so the spinner appears on top of it.
    m_spin = new ActivityIndicatorView(ActivityIndicatorView::Style::White);
    m_spin->setFrame(QRectF(80, 0, 31, 31));
    m_spin->setHidesWhenStopped(true);
    m_spin->setHidden(true);
    footer->addSubview(m_spin);
    setFooterView(footer);
}

ZYThumbsView::~ZYThumbsView() = default;

bool ZYThumbsView::footerShown() const
{
    // The delegate's methods take a non-const pointer, which this const method cannot supply
    // without the cast.
    auto* self = const_cast<ZYThumbsView*>(this);
    // Also while the first photos load, so the spinner says something is coming.
    return m_thumbsDelegate && (m_thumbsDelegate->moreOfThumbs(self) || m_thumbsDelegate->isLoadingOfThumbs(self));
}

void ZYThumbsView::moreThumbs()
{
    // The button stays enabled during a load, so this check is what keeps a second tap from
    // starting another one.
    if (m_thumbsDelegate && !m_thumbsDelegate->isLoadingOfThumbs(this))
        m_thumbsDelegate->loadMoreOfThumbs(this);
    // Runs after the request to the delegate, so a load that has just begun shows immediately.
    setFooterViewChanged();
}

void ZYThumbsView::setFooterViewChanged()
{
    // The state is asked for each time and not stored. Without a delegate it counts as not
    // loading.
    const bool loading = m_thumbsDelegate && m_thumbsDelegate->isLoadingOfThumbs(this);
    if (loading) {
        m_spin->setHidden(false);
        m_spin->startAnimating();
        m_loadButton->setTitle(QStringLiteral("正在载入..."));
    } else {
        m_spin->stopAnimating();
        m_spin->setHidden(true);
        m_loadButton->setTitle(QStringLiteral("显示下10条"));
    }
}

int ZYThumbsView::thumbGridNumberOfThumbs(kit::ThumbGridView*)
{
    // With no data source the grid is simply empty.
    return m_thumbsDataSource ? m_thumbsDataSource->thumbsViewNumberOfThumbs(this) : 0;
}

kit::ThumbView* ZYThumbsView::thumbGridThumbForIndex(kit::ThumbGridView*, int index)
{
    return m_thumbsDataSource ? m_thumbsDataSource->thumbsViewThumbForIndex(this, index) : nullptr;
}
