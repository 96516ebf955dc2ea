#include "kit/ui/FontWarmUp.h"

#include <atomic>
#include <fontconfig/fontconfig.h>
#include <thread>

namespace kit::ui {

namespace {

// The configuration FcInit() would build, without the templates it also parses from fontconfig's
// folder of available configurations: they only describe the choices fc-conflist lists and
// apply no rule, yet they are two fifths of its work.
void loadConfiguration()
{
    FcConfig* config = FcConfigCreate();
    if (config && FcConfigParseAndLoad(config, nullptr, FcTrue)) {
        // Without a cache folder fontconfig would scan every font file at each start: FcInit()
        // knows the fallbacks for that.
        FcStrList* caches = FcConfigGetCacheDirs(config);
        const bool cached = caches && FcStrListNext(caches);
        if (caches)
            FcStrListDone(caches);
        if (cached && FcConfigBuildFonts(config) && FcConfigSetCurrent(config)) {
            FcConfigDestroy(config); // the current configuration holds its own reference
            return;
        }
    }
    if (config)
        FcConfigDestroy(config);
    FcInit();
}

} // namespace

void FontWarmUp::start()
{
    static std::atomic_bool started{false};
    if (started.exchange(true))
        return;
    // Should Qt's font database ask first, it builds a configuration of its own with FcInit(),
    // which this one, equal to it, then replaces; the first frame waits no longer than without.
    std::thread([] { loadConfiguration(); }).detach();
}

} // namespace kit::ui
