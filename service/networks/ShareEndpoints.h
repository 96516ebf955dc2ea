#pragma once
// The share endpoints of the four networks, installed next to their authorization routes.
#include "NetworkState.h"

namespace plenx::service::networks {

void installSinaShare(SocialNetworks::State& state, httplib::Server& server);
void installTencentShare(SocialNetworks::State& state, httplib::Server& server);
void installQzoneShare(SocialNetworks::State& state, httplib::Server& server);
void installRenrenShare(SocialNetworks::State& state, httplib::Server& server);

namespace support {
// The uploaded file's own magic, so a picture sent under the wrong type shows in the record.
QString sniffedType(const std::string& content);
// Records what the picture really is next to what the client called it.
void recordPicture(Call& call, const httplib::MultipartFormData& file);
} // namespace support

} // namespace plenx::service::networks
