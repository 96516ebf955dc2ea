/*
 * Dresses toolbars with a picture lying behind their items. The picture's view carries a fixed
 * object name, and that name is the only record that a toolbar already has one:
 * ensureToolbarBackgroundImage() looks for it before adding, while
 * setToolbarBackgroundImageToolbar() adds a view on each call. makeShareToolbar() can use the
 * latter directly because its toolbar is new.
 */
#include "app/chrome/ZYToolbarSupport.h"

#include "kit/core/AppInfo.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Toolbar.h"

using namespace kit::ui;

ImageView* setToolbarBackgroundImageToolbar(const QString& imageName, Toolbar* toolbar)
{
    if (!toolbar)
        return nullptr;
    auto* view = new ImageView(Image::named(imageName));
    view->setObjectName(QStringLiteral("toolbarBackgroundImage"));
    view->setFrame(QRectF(0, 0, toolbar->bounds().width(), toolbar->bounds().height()));
    view->setAutoresizingMask(FlexibleWidth);
    // The picture covers the whole bar, so it must not take the touches.
    view->setUserInteractionEnabled(false);
    // Later systems draw the bar's own background as its back-most subview.
    const int major = kit::AppInfo::systemVersion().section(QLatin1Char('.'), 0, 0).toInt();
    // A version "5.1" gives 5 and so index 1; text that is no number reads as 0 and gives index 0.
    toolbar->insertSubviewAtIndex(view, major > 4 ? 1 : 0);
    toolbar->setBackgroundColor(Qt::transparent);
    return view;
}

ImageView* ensureToolbarBackgroundImage(const QString& imageName, Toolbar* toolbar)
{
    if (!toolbar)
        return nullptr;
    if (auto* shown = toolbar->findChild<ImageView*>(QStringLiteral("toolbarBackgroundImage"), Qt::FindDirectChildrenOnly))
        return shown;
    return setToolbarBackgroundImageToolbar(imageName, toolbar);
}

ZYShareToolbar makeShareToolbar(View* root, const QString& objectName)
{
    const QRectF b = root->bounds();
    auto* toolbar = new Toolbar(root);
    toolbar->setObjectName(objectName);
    toolbar->setFrame(QRectF(0, b.height() - Toolbar::kHeight, b.width(), Toolbar::kHeight));
    toolbar->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
    toolbar->setBarStyle(BarStyle::BlackTranslucent);
    setToolbarBackgroundImageToolbar(QStringLiteral("tool_bar"), toolbar);
    // Made without a parent: it belongs to no view until the caller places it.
    auto* share = new Button(Button::Type::Custom, QRectF(0, 0, 70, 19));
    share->setObjectName(QStringLiteral("shareButton"));
    share->setAccessibilityLabel(QStringLiteral("分享"));
    share->setBackgroundImage(QStringLiteral("share_no_icon.png"));
    return {toolbar, share};
}
