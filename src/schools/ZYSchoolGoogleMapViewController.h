#pragma once
#include "kit/map/MapView.h"
#include "kit/ui/ViewController.h"
#include "schools/ZYDisplayMap.h"

#include <QPointer>
#include <QUrl>

// The school's map ("学校地图"), with a button that hands the place to the Google Maps site.
class ZYSchoolGoogleMapViewController : public kit::ui::ViewController {
    Q_OBJECT
public:
    static constexpr double kSpan = 0.0016;

    explicit ZYSchoolGoogleMapViewController(QObject* parent = nullptr);
    ~ZYSchoolGoogleMapViewController() override;

    const ZYDisplayMap& schoolDisplayMap() const { return m_schoolDisplayMap; }
    void setSchoolDisplayMap(const ZYDisplayMap& pin) { m_schoolDisplayMap = pin; }
    kit::map::MapView* mapView() const { return m_mapView; }

    // The Google Maps address of a place: the setting "googleMapsWebURL" + "/maps?q=LAT,LON".
    static QUrl googleMapsURL(const kit::geo::Coordinate& c);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void goToGoogle();
    void backAction();

private:
    ZYDisplayMap m_schoolDisplayMap;
    QPointer<kit::map::MapView> m_mapView;
};
