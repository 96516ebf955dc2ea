#pragma once
#include "data/ZYImage.h"
#include "data/ZYSchool.h"
#include "kit/photos/PhotoBrowserDataSource.h"

#include <QString>
#include <optional>

// What the program's photo browser asks of the list it pages over, besides the pictures: the
// photo record (to collect it) and the share texts. An index outside the list gives none.
class ZYSchoolThumbsPhotoSource : public kit::PhotoBrowserDataSource {
public:
    virtual std::optional<ZYImage> ticketAtIndex(int index) = 0;
    QUrl imageURLAtIndex(int index) override;
    virtual QString composeSNSTextContentAtIndex(int index) = 0;
    virtual QString composeSMSTextContentAtIndex(int index) = 0;
    virtual QString composeEmailTextContentAtIndex(int index) = 0;
    virtual QString composeEmailSubjectAtIndex(int index) = 0;
};

// The share texts of a photo of a school; empty without a school (IndexID 0).
struct ZYSchoolThumbsShareTexts {
    // The photo's page, or its picture's address when it has no page.
    static QString link(const ZYImage& image);
    static QString sns(const ZYSchool& school, const ZYImage& image);
    static QString sms(const ZYSchool& school, const ZYImage& image);
    static QString email(const ZYSchool& school, const ZYImage& image); // HTML
    static QString emailSubject(const ZYSchool& school);
    static const QString kSNSTitle; // "【分享Plenx#美国留学#大学美图】"
};
