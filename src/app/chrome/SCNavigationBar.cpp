/*
 * Keeps a background picture for each bar metrics and shows the one that fits the bar's present
 * height in an image view at the bottom of the subviews. Setting a picture and laying out the bar
 * both lead to updateBackgroundImage, which fetches the view, made on first use, then refits it,
 * refills it and moves it to the back. customizedBar puts the app's tint and default picture on a
 * new bar.
 */
#include "app/chrome/SCNavigationBar.h"

#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"

using namespace kit::ui;

SCNavigationBar::SCNavigationBar(QWidget* parent) : NavigationBar(parent) {}

SCNavigationBar::~SCNavigationBar() = default;

QColor SCNavigationBar::customizedTintColor() { return colorWithRGB(0.39, 0.72, 0.62, 1.0); }

SCNavigationBar* SCNavigationBar::customizedBar()
{
    auto* bar = new SCNavigationBar;
    bar->setTintColor(customizedTintColor());
    bar->setBackgroundImageForBarMetrics(Image::named(customizedBackgroundImageName()), BarMetrics::Default);
    return bar;
}

void SCNavigationBar::setBackgroundImageForBarMetrics(const Image& image, BarMetrics metrics)
{
    // Only a picture with neither content nor a name clears the entry; a null picture that still
    // has a name is stored.
    if (image.isNull() && image.name().isEmpty())
        m_backgroundImages.remove(int(metrics));
    else
        m_backgroundImages.insert(int(metrics), image);
    // The kit's bar keeps its own copy, so what it reports agrees with what is shown.
    NavigationBar::setBackgroundImageForBarMetrics(image, metrics);
    updateBackgroundImage();
}

ImageView* SCNavigationBar::backgroundImageView()
{
    if (!m_backgroundImageView) {
        m_backgroundImageView = new ImageView(bounds(), this);
        m_backgroundImageView->setObjectName(QStringLiteral("navigationBarBackground"));
        m_backgroundImageView->setAutoresizingMask(FlexibleSize);
        m_backgroundImageView->setUserInteractionEnabled(false);
        insertSubviewAtIndex(m_backgroundImageView, 0);
    }
    return m_backgroundImageView;
}

Image SCNavigationBar::shownBackgroundImage() const
{
    if (bounds().height() <= kCompactHeight) {
        const auto it = m_backgroundImages.constFind(int(BarMetrics::LandscapePhone));
        if (it != m_backgroundImages.constEnd())
            return *it;
    }
    return m_backgroundImages.value(int(BarMetrics::Default));
}

void SCNavigationBar::updateBackgroundImage()
{
    ImageView* view = backgroundImageView();
    view->setFrame(bounds());
    view->setImage(shownBackgroundImage());
    sendSubviewToBack(view);
}

void SCNavigationBar::layoutSubviews()
{
    NavigationBar::layoutSubviews();
    // Layout alone makes no image view for a bar without pictures, but one that exists stays
    // fitted after the last picture is removed.
    if (!m_backgroundImages.isEmpty() || m_backgroundImageView)
        updateBackgroundImage();
}
