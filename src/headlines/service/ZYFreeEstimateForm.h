#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

#include "kit/platform/HttpRequest.h"

// The free admission-estimate form as it travels to "setFreeEstimate". Text fields left empty
// (nullopt) are not sent; the two graduation numbers and "channel" always are.
struct ZYFreeEstimateForm {
    std::optional<QString> UserFullname;
    std::optional<QString> UserProvince;
    std::optional<QString> UserTel;
    std::optional<QString> ApplySchool_Spec;
    std::optional<QString> gra_SchoolName;
    std::optional<QString> gra_Specialty;
    qint32 gra_Time = 0;       // graduation year, 0 when none was chosen
    qint32 gra_Time_month = 0; // graduation month, 0 when none was chosen
    std::optional<QString> gra_AvgScore;
    std::optional<QString> ApplySchool_Name; // the chosen school's S_Name
    std::optional<qint32> ApplySchool_id;    // the chosen school's ContentID
    QString channel = QStringLiteral("免费评估-plenxapp-iPhone");

    struct Field {
        QString name;
        QString value;
        bool text = true; // texts are re-encoded before escaping, numbers are not
    };
    QList<Field> fields() const;

    // name=value pairs joined by "&", UTF-8 and percent-escaped; see encodeText/escape.
    QByteArray body() const;
    static QByteArray contentType(); // "application/x-www-form-urlencoded; charset=utf-8"

    // The service undoes one level of encoding, so a text is first replaced by its UTF-8 bytes
    // read as ISO 8859-1 characters.
    static QString encodeText(const QString& value);
    // UTF-8, every byte but ASCII letters, digits, "-", "." and "_" as %XX (upper-case hex).
    static QByteArray escape(const QString& value);

    // Posts the form. delegate (a kit::HttpRequestDelegate QObject) gets requestFinished only
    // for a 2xx answer; any other status, like a failed exchange, arrives as requestFailed, so a
    // form the service did not take is never reported as sent. The body is not read.
    kit::HttpRequest* submit(QObject* delegate, int tag = 0) const;
};

// Passes a form submission's outcome on, turning a non-2xx answer into a failure; drops it when
// the caller is gone.
class ZYFreeEstimateRelay : public QObject, public kit::HttpRequestDelegate {
    Q_OBJECT
public:
    ZYFreeEstimateRelay(QObject* caller, QObject* parent);
    void requestFinished(kit::HttpRequest* request) override;
    void requestFailed(kit::HttpRequest* request) override;

    static bool isAccepted(int status) { return status >= 200 && status < 300; }

private:
    kit::HttpRequestDelegate* target() const;
    QPointer<QObject> m_caller;
};
