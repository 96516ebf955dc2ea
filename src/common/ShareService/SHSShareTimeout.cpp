/*
 * Picks a share's time limit: a positive override beats the network's own value.
 */
#include "SHSShareTimeout.h"

namespace {
double g_override = 0;
}

namespace SHSShareTimeout {

double seconds(double networkDefault)
{
    return g_override > 0 ? g_override : networkDefault;
}

void setOverride(double seconds)
{
    g_override = seconds;
}

} // namespace SHSShareTimeout
