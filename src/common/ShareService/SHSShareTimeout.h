#pragma once

// How long a share may take before it is reported failed, so "正在分享..." never stays up.
// Tests shorten it for every network at once.
namespace SHSShareTimeout {

double seconds(double networkDefault = 30);
void setOverride(double seconds); // 0 or less: the networks' own values again

} // namespace SHSShareTimeout
