#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// The networks' answers to the token steps. Each reader needs every value it names, non-empty;
// anything else is no answer.
struct SHSOAuth1Token {
    QString key;
    QString secret;
};

struct SHSOAuth2Token {
    QString accessToken;
    double lifetime = 0; // seconds
    QString uid;
};

class SHSTokenAnswer {
public:
    // "oauth_token=...&oauth_token_secret=..." (form encoding, '+' a blank).
    static std::optional<SHSOAuth1Token> parseOAuth1(const QByteArray& body);
    // {"access_token": ..., "expires_in": seconds (number or decimal text), "uid": ...}.
    static std::optional<SHSOAuth2Token> parseOAuth2Json(const QByteArray& body);

    // The open-ID answer, bare JSON or wrapped as "callback( {...} );" (with or without the
    // blanks): the object between the outer braces.
    static std::optional<QJsonObject> unwrapOpenIdAnswer(const QByteArray& body);
    // The open ID of an answer issued to clientId; nullopt for an error answer, another
    // client's answer or an empty open ID.
    static std::optional<QString> parseOpenId(const QByteArray& body, const QString& clientId);
};
