#pragma once
#include "NetworkState.h"

namespace plenx::service::networks {

// The OAuth 2.0 authorize page and its decision, shared by the three OAuth 2.0 networks:
// the client id and the registered callback must match before anything is redirected; the
// code grant answers "?code=&state=", the implicit grant "#access_token=&expires_in=&state=";
// a refusal answers error=access_denied. `tokenPrefix` shapes the network's tokens.
struct OAuth2Flow {
    bool implicit = false;
    QString decidePath;     // where the page's form goes
    QString tokenPrefix;    // implicit grant only
    QString uidPrefix;
};

void authorizeOAuth2(Network& network, Call& call, const OAuth2Flow& flow);
void decideOAuth2(Network& network, Call& call, const OAuth2Flow& flow);

} // namespace plenx::service::networks
