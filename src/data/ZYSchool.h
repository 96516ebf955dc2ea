#pragma once
#include <QString>
#include <QtGlobal>

// One American university: a row of "cmsware_publish_9". Texts are null when the column is NULL;
// integers read 0. A record made without a row is all 0 and null.
struct ZYSchool {
    qint32 IndexID = 0;
    qint32 ContentID = 0;
    qint32 NodeID = 0;
    qint32 PublishDate = 0;
    QString URL;
    QString S_Name;
    QString E_Name;
    QString E_Name_s;
    QString E_Name_standard;
    QString E_letter;
    QString Logo;
    QString Intro;
    QString Intro_s;
    QString Tips;
    QString QQgroup;
    qint32 foundtime = 0;
    QString nature;
    QString type;
    QString students;
    QString undergraduate_studen;
    QString international_studen;
    QString admission_rate;
    qint32 tuition = 0;
    QString Life_Fear;
    QString scholarship;
    qint32 toefl = 0;
    QString sat;
    QString state;
    QString state_s;
    QString City;
    QString Map;
    QString Address;
    QString Post;
    QString Telephone;
    QString S_Url;
    QString coord_longitude;
    QString coord_latitude;
    QString USnews_Pm;
    QString USnews_Pm_2015;
    QString USnews_Pm_2014;
    QString USnews_Pm_2013;
    QString USnews_Pm_2012;
    QString USnews_Pm_2011;
    QString ARWU_Pm_2014;
    QString ARWU_Pm_2013;
    QString ARWU_Pm_2012;
    QString ARWU_Pm_2011;
    QString ARWU_Pm_2010;
    qint32 Hits_Total = 0;
    QString BonusHits;
};
