/*
 * Shows one school's pin on a map and can open the same coordinate on the Google Maps site. The
 * pin has to be set before the view loads, because viewDidLoad copies it into the map; setting it
 * later doesn't move the annotation already added, though goToGoogle reads the new place at the
 * next touch.
 */
#include "schools/ZYSchoolGoogleMapViewController.h"

#include "kit/core/BuildSettings.h"
#include "kit/map/MapView.h"
#include "kit/platform/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageBackButton.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"

#include <memory>

using namespace kit::ui;

ZYSchoolGoogleMapViewController::ZYSchoolGoogleMapViewController(QObject* parent) : ViewController(parent)
{
    setTitle(QStringLiteral("学校地图"));
}

ZYSchoolGoogleMapViewController::~ZYSchoolGoogleMapViewController() = default;

QUrl ZYSchoolGoogleMapViewController::googleMapsURL(const kit::geo::Coordinate& c)
{
    QString base = kit::BuildSettings::shared().string(QStringLiteral("googleMapsWebURL"));
    // Cuts every trailing slash, so a base ending in none, one or several still gives a single
    // slash before "maps".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // Format 'f' avoids exponents, and %1 and %2 without the L flag ignore the user's locale, so
    // the decimal mark is a point and can't be confused with the separating comma: 40.5 and -74.25
    // give q=40.500000,-74.250000.
    return QUrl(base + QStringLiteral("/maps?q=%1,%2").arg(c.latitude, 0, 'f', 6).arg(c.longitude, 0, 'f', 6));
}

void ZYSchoolGoogleMapViewController::viewDidLoad()
{
    View* root = view();
    navigationItem()->setLeftBarButtonItem(imageBackButton(this, &ZYSchoolGoogleMapViewController::backAction));
    auto* google = new Button(Button::Type::Custom, QRectF(0, 0, 68, 29));
    google->setObjectName(QStringLiteral("googleButton"));
    google->setAccessibilityLabel(QStringLiteral("Google"));
    google->setBackgroundImage(QStringLiteral("navigation_button_google.png"));
    connect(google, &Control::touchUpInside, this, &ZYSchoolGoogleMapViewController::goToGoogle);
    navigationItem()->setRightBarButtonItem(new BarButtonItem(google, this));

    m_mapView = new kit::map::MapView(root->bounds(), root);
    m_mapView->setAutoresizingMask(FlexibleSize);
    m_mapView->setZoomEnabled(true);
    m_mapView->setScrollEnabled(true);
    m_mapView->setUserLocationTitle(QStringLiteral("我在这儿"));
    m_mapView->setRegion({m_schoolDisplayMap.coordinate(), {kSpan, kSpan}}, true);
    // The annotation is a copy held by shared pointer, separate from the member. Selection must
    // name this same object, so it passes pin.get() and comes after the add.
    auto pin = std::make_shared<ZYDisplayMap>(m_schoolDisplayMap);
    m_mapView->addAnnotation(pin);
    m_mapView->selectAnnotation(pin.get());
    // The region was set for the frame the view was made with; keep the pin centred as the
    // navigation stack sizes the screen.
    connect(m_mapView, &View::frameChanged, this, [this] {
        // The connection is single-shot, so later frame changes don't undo the user's own panning
        // and zooming. An empty size is skipped, as it has no area to fit a region to.
        if (m_mapView && !m_mapView->bounds().isEmpty())
            m_mapView->setRegion({m_schoolDisplayMap.coordinate(), {kSpan, kSpan}});
    }, Qt::SingleShotConnection);
}

void ZYSchoolGoogleMapViewController::viewWillAppear(bool animated)
{
    if (NavigationController* nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
        nav->setToolbarHidden(true, animated);
    }
}

void ZYSchoolGoogleMapViewController::goToGoogle()
{
    const QUrl url = googleMapsURL(m_schoolDisplayMap.coordinate());
    // A setting that doesn't form a valid address makes the touch do nothing.
    if (url.isValid())
        kit::Application::shared()->openURL(url);
}

void ZYSchoolGoogleMapViewController::backAction()
{
    if (NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}
