/*
 * Turns a filled-in estimate form into a URL-encoded body and posts it. fields() picks the names
 * and values to send in a fixed order, body() encodes and joins them, and submit() sends the
 * result with a ZYFreeEstimateRelay as the request's delegate. The relay takes both callbacks,
 * lets the status code decide which one the caller gets, and holds the caller only weakly.
 */
#include "headlines/service/ZYFreeEstimateForm.h"

#include "headlines/service/ZYContentService.h"

QList<ZYFreeEstimateForm::Field> ZYFreeEstimateForm::fields() const
{
    QList<Field> out;
    auto text = [&out](const char* name, const std::optional<QString>& value) {
        // A text that is present but empty is left out just like nullopt, name included.
        if (value && !value->isEmpty())
            out.append({QString::fromLatin1(name), *value, true});
    };
    auto number = [&out](const char* name, qint32 value) {
        out.append({QString::fromLatin1(name), QString::number(value), false});
    };
    text("UserFullname", UserFullname);
    text("UserProvince", UserProvince);
    text("UserTel", UserTel);
    text("ApplySchool_Spec", ApplySchool_Spec);
    text("gra_SchoolName", gra_SchoolName);
    text("gra_Specialty", gra_Specialty);
    // Sent even when 0, so an unchosen year or month travels as "0".
    number("gra_Time", gra_Time);
    number("gra_Time_month", gra_Time_month);
    text("gra_AvgScore", gra_AvgScore);
    text("ApplySchool_Name", ApplySchool_Name);
    // Here the optional decides and not the number: an id of 0 that was set is still sent.
    if (ApplySchool_id)
        number("ApplySchool_id", *ApplySchool_id);
    out.append({QStringLiteral("channel"), channel, true});
    return out;
}

// Example: "é" is C3 A9 in UTF-8 and becomes the two characters U+00C3 U+00A9, which escape() then
// writes as "%C3%83%C2%A9". Plain ASCII comes out unchanged.
QString ZYFreeEstimateForm::encodeText(const QString& value) { return QString::fromLatin1(value.toUtf8()); }

QByteArray ZYFreeEstimateForm::escape(const QString& value)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = value.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (char ch : utf8) {
        // char may be signed; without the cast a byte above 7F could be negative and index outside
        // hex.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_';
        if (plain) {
            out.append(ch);
        } else {
            out.append('%');
            // High half first: "/" is 2F and gives "%2F". A space becomes "%20", not "+".
            out.append(hex[c >> 4]);
            out.append(hex[c & 0x0F]);
        }
    }
    return out;
}

QByteArray ZYFreeEstimateForm::body() const
{
    QByteArray out;
    for (const Field& f : fields()) {
        if (!out.isEmpty())
            out.append('&');
        out.append(escape(f.name));
        out.append('=');
        out.append(escape(f.text ? encodeText(f.value) : f.value));
    }
    return out;
}

QByteArray ZYFreeEstimateForm::contentType()
{
    return QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8");
}

kit::HttpRequest* ZYFreeEstimateForm::submit(QObject* delegate, int tag) const
{
    auto* request = new kit::HttpRequest(ZYContentService::freeEstimateURL());
    request->setMethod(kit::HttpRequest::Method::Post);
    request->setPostBody(body(), contentType());
    request->setTimeoutSeconds(ZYContentService::requestTimeoutSeconds());
    request->setTag(tag);
    // The relay lives as long as the request, cancelled or not.
    request->setDelegate(new ZYFreeEstimateRelay(delegate, request));
    request->start();
    return request;
}

ZYFreeEstimateRelay::ZYFreeEstimateRelay(QObject* caller, QObject* parent)
    : QObject(parent)
    , m_caller(caller)
{
}

kit::HttpRequestDelegate* ZYFreeEstimateRelay::target() const
{
    // Null when the caller has been destroyed or does not implement the delegate interface; both
    // callbacks then drop the outcome.
    return m_caller ? dynamic_cast<kit::HttpRequestDelegate*>(m_caller.data()) : nullptr;
}

void ZYFreeEstimateRelay::requestFinished(kit::HttpRequest* request)
{
    // A 204 reaches the caller as finished, a 404 as failed, although the exchange itself worked
    // in both cases.
    if (auto* t = target()) {
        if (isAccepted(request->responseStatusCode()))
            t->requestFinished(request);
        else
            t->requestFailed(request);
    }
}

void ZYFreeEstimateRelay::requestFailed(kit::HttpRequest* request)
{
    if (auto* t = target())
        t->requestFailed(request);
}
