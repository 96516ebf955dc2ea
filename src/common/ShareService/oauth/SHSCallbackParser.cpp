/*
 * Decides whether a navigation has reached the callback address and what the network answered
 * there. The three parse methods follow one pattern: another address gives a default result of
 * kind NotCallback, so the page can go on loading, and a callback gives a success, a cancel or a
 * failure. Each binds the answer to its own authorization, by the state or by the request token,
 * before it accepts a value. An empty expected value is refused, so a missing one cannot match by
 * accident.
 */
#include "SHSCallbackParser.h"

#include <QUrlQuery>

namespace {

using Kind = SHSCallbackResult::Kind;

// Decoding lets two spellings of one path compare equal: "/call%62ack" is the same as "/callback".
QString portless(const QUrl& u)
{
    return u.path(QUrl::FullyDecoded);
}

bool isDenial(const QString& error)
{
    return error == QLatin1String("access_denied") || error == QLatin1String("user_denied")
        || error == QLatin1String("21330");
}

// An error at the callback: the user's refusal is a cancel, anything else a failure.
std::optional<SHSCallbackResult> errorResult(const QUrlQuery& q)
{
    QString error = q.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
    if (error.isEmpty())
        error = q.queryItemValue(QStringLiteral("error_code"), QUrl::FullyDecoded);
    // An error field that is present but empty still counts as an error: "error=" gives a failure
    // with an empty name, not a missing answer.
    if (error.isEmpty() && !q.hasQueryItem(QStringLiteral("error")) && !q.hasQueryItem(QStringLiteral("error_code")))
        return std::nullopt;
    SHSCallbackResult r;
    r.kind = isDenial(error) ? Kind::Cancelled : Kind::Failed;
    // The text comes from the address and can be of any length, so only the first 64 characters
    // are kept.
    r.error = error.left(64);
    return r;
}

SHSCallbackResult failed(const char* why)
{
    SHSCallbackResult r;
    r.kind = Kind::Failed;
    r.error = QString::fromLatin1(why);
    return r;
}

SHSCallbackResult succeeded(const QString& value, std::optional<double> lifetime = std::nullopt)
{
    SHSCallbackResult r;
    r.kind = Kind::Success;
    r.value = value;
    r.lifetime = lifetime;
    return r;
}

} // namespace

bool SHSCallbackParser::isCallbackAddress(const QUrl& url, const QUrl& callback)
{
    if (!url.isValid() || !callback.isValid() || callback.host().isEmpty())
        return false;
    // A missing port is replaced by the scheme's default, so an https address without a port
    // equals the same one with 443. Host and scheme ignore case, while the path must match
    // exactly.
    return url.scheme().compare(callback.scheme(), Qt::CaseInsensitive) == 0
        && url.host().compare(callback.host(), Qt::CaseInsensitive) == 0
        && url.port(url.scheme() == QLatin1String("https") ? 443 : 80)
        == callback.port(callback.scheme() == QLatin1String("https") ? 443 : 80)
        && portless(url) == portless(callback);
}

std::optional<double> SHSCallbackParser::parseLifetime(const QString& text)
{
    // Twelve digits at most, so the largest lifetime accepted is 999999999999.
    if (text.isEmpty() || text.size() > 12)
        return std::nullopt;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || v <= 0)
        return std::nullopt;
    return v;
}

SHSCallbackResult SHSCallbackParser::parseCodeCallback(const QUrl& url, const QUrl& callback, const QString& expectedState)
{
    if (!isCallbackAddress(url, callback))
        return {};
    const QUrlQuery q(url.query(QUrl::FullyEncoded));
    // Checked before the error fields, so a denial that carries a wrong state is reported as a
    // state failure and not as the user's cancel.
    if (q.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != expectedState || expectedState.isEmpty())
        return failed("state");
    if (auto e = errorResult(q))
        return *e;
    const QString code = q.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty())
        return failed("no code");
    return succeeded(code);
}

SHSCallbackResult SHSCallbackParser::parseTokenCallback(const QUrl& url, const QUrl& callback, const QString& expectedState)
{
    if (!isCallbackAddress(url, callback))
        return {};
    // The fragment has the form of a query string, name=value pairs joined by "&", so the same
    // class can read it.
    const QUrlQuery fragment(url.fragment(QUrl::FullyEncoded));
    const QUrlQuery query(url.query(QUrl::FullyEncoded));
    // Errors come back in the fragment or, from some servers, in the query.
    const QUrlQuery& withState = fragment.hasQueryItem(QStringLiteral("state")) ? fragment : query;
    if (withState.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != expectedState || expectedState.isEmpty())
        return failed("state");
    // The fragment's error wins when both parts carry one.
    if (auto e = errorResult(fragment))
        return *e;
    if (auto e = errorResult(query))
        return *e;
    const QString token = fragment.queryItemValue(QStringLiteral("access_token"), QUrl::FullyDecoded);
    if (token.isEmpty())
        return failed("no token");
    const auto lifetime = parseLifetime(fragment.queryItemValue(QStringLiteral("expires_in"), QUrl::FullyDecoded));
    // A token without a usable lifetime is refused as a whole, so a success from this method has a
    // lifetime set.
    if (!lifetime)
        return failed("lifetime");
    return succeeded(token, lifetime);
}

SHSCallbackResult SHSCallbackParser::parseVerifierCallback(const QUrl& url, const QUrl& callback, const QString& requestToken)
{
    if (!isCallbackAddress(url, callback))
        return {};
    const QUrlQuery q(url.query(QUrl::FullyEncoded));
    // Errors are read before the request token is compared, so a refusal counts as a cancel even
    // when it brings no oauth_token.
    if (auto e = errorResult(q))
        return *e;
    if (requestToken.isEmpty() || q.queryItemValue(QStringLiteral("oauth_token"), QUrl::FullyDecoded) != requestToken)
        return failed("token");
    const QString verifier = q.queryItemValue(QStringLiteral("oauth_verifier"), QUrl::FullyDecoded);
    if (verifier.isEmpty())
        return failed("no verifier");
    return succeeded(verifier);
}
