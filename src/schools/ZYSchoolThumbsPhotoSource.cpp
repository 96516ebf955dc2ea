/*
 * Builds the texts that go out when a photo of a school is shared, and answers a photo's picture
 * address from its record. The text functions depend only on the school and image passed in, plus
 * addresses from the build settings for the e-mail.
 */
#include "schools/ZYSchoolThumbsPhotoSource.h"

#include "kit/core/BuildSettings.h"

const QString ZYSchoolThumbsShareTexts::kSNSTitle = QStringLiteral("【分享Plenx#美国留学#大学美图】");

// Built on the subclass's ticketAtIndex(), so an index without a record gives an empty QUrl.
QUrl ZYSchoolThumbsPhotoSource::imageURLAtIndex(int index)
{
    const std::optional<ZYImage> image = ticketAtIndex(index);
    return image ? QUrl(image->imageURL) : QUrl();
}

QString ZYSchoolThumbsShareTexts::link(const ZYImage& image)
{
    return image.URL.isEmpty() ? image.imageURL : image.URL;
}

QString ZYSchoolThumbsShareTexts::sns(const ZYSchool& school, const ZYImage& image)
{
    if (school.IndexID == 0)
        return QString();
    // The three values go in through one arg() call, so a "%1" that happens to stand in a name or
    // an escaped address is not replaced in turn.
    return kSNSTitle + QStringLiteral("%1(%2) %3 (分享自PlenxiPhone客户端)").arg(school.E_Name, school.S_Name, link(image));
}

QString ZYSchoolThumbsShareTexts::sms(const ZYSchool& school, const ZYImage& image)
{
    if (school.IndexID == 0)
        return QString();
    return QStringLiteral("在Plenx学校中心发现了大量的美国大学美图，推荐给你！%1(%2) %3")
        .arg(school.E_Name, school.S_Name, link(image));
}

QString ZYSchoolThumbsShareTexts::email(const ZYSchool& school, const ZYImage& image)
{
    if (school.IndexID == 0)
        return QString();
    // arg() binds tighter than +, so it fills only the middle literal; percent signs in the two
    // settings strings stay untouched.
    const kit::BuildSettings& settings = kit::BuildSettings::shared();
    // The body is HTML: names and the downloaded address go in as text, not as markup.
    return QStringLiteral("<p>在Plenx学校中心（") + settings.string(QStringLiteral("portalSchoolCenterSite"))
        + QStringLiteral("）发现了大量的美国大学美图，推荐给你。</p><p>%1(%2) %3 (分享自PlenxiPhone客户端)</p>"
                         "<p>你也可以下载客户端，让美国留学一手掌控！")
              .arg(school.E_Name.toHtmlEscaped(), school.S_Name.toHtmlEscaped(), link(image).toHtmlEscaped())
        + settings.string(QStringLiteral("portalAppDownloadSite")) + QStringLiteral("</p>");
}

QString ZYSchoolThumbsShareTexts::emailSubject(const ZYSchool& school)
{
    if (school.IndexID == 0)
        return QString();
    // Here the short name comes first and E_Name_s stands in the brackets, unlike in the bodies.
    return QStringLiteral("推荐美图: 美国 %1(%2) 美图欣赏 - 来自Plenx ").arg(school.S_Name, school.E_Name_s)
        + kit::BuildSettings::shared().string(QStringLiteral("portalDomainName"));
}
