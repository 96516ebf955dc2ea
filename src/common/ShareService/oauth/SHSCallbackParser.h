#pragma once
#include <QString>
#include <QUrl>
#include <optional>

// Reads what a network appends to the registered callback address. A navigation is a callback
// only at that address (scheme, host, port and path equal); its values are read by name, never
// by searching the text of the address.
struct SHSCallbackResult {
    enum class Kind { NotCallback, Success, Cancelled, Failed };
    Kind kind = Kind::NotCallback;
    QString value;                   // the code, the access token or the verifier
    std::optional<double> lifetime;  // seconds, for the token callbacks
    QString error;                   // the network's error name, for the record (never a secret)

    bool isCallback() const { return kind != Kind::NotCallback; }
};

class SHSCallbackParser {
public:
    static bool isCallbackAddress(const QUrl& url, const QUrl& callback);

    // Authorization-code grant: "code" and "state" in the query.
    static SHSCallbackResult parseCodeCallback(const QUrl& url, const QUrl& callback, const QString& expectedState);
    // Implicit grant: "access_token", "expires_in" and "state" in the fragment.
    static SHSCallbackResult parseTokenCallback(const QUrl& url, const QUrl& callback, const QString& expectedState);
    // OAuth 1.0a: "oauth_token" (must be the request token) and "oauth_verifier" in the query.
    static SHSCallbackResult parseVerifierCallback(const QUrl& url, const QUrl& callback, const QString& requestToken);

    // A lifetime in seconds: a positive decimal number, nothing else.
    static std::optional<double> parseLifetime(const QString& text);
};
