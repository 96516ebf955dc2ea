#pragma once
#include "data/ZYSchool.h"

#include <QString>
#include <QUrl>

// Where a school's logo is fetched from. The catalogue names its logos on the content service
// it was built against (http://127.0.0.1:8765/static/...); such an address, a relative one and
// one on a loopback host are moved onto the content service in use (the settings' base address
// or PLENX_SERVICE_URL), keeping path and query. Addresses on other hosts stay as they are;
// anything that is not http(s) gives an empty address (the placeholder stays).
class ZYSchoolLogo {
public:
    static QUrl logoURL(const ZYSchool& school) { return resolve(school.Logo); }
    static QUrl resolve(const QString& logo);
    static QUrl resolve(const QString& logo, const QString& serviceBaseURL);
    static constexpr const char* kPlaceholder = "school_logo_placeholder.png";
};
