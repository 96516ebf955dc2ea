#include "kit/ui/FontWarmUp.h"

#include <condition_variable>
#include <fontconfig/fontconfig.h>
#include <mutex>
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

struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool configured = false;
};

// Never destroyed: the thread may still be at work when the program ends.
State& state()
{
    static State* s = new State;
    return *s;
}

} // namespace

void FontWarmUp::start()
{
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.started)
            return;
        s.started = true;
    }
    std::thread([&s] {
        loadConfiguration();
        std::lock_guard lock(s.mutex);
        s.configured = true;
        s.changed.notify_all();
    }).detach();
}

void FontWarmUp::waitUntilConfigured()
{
    State& s = state();
    std::unique_lock lock(s.mutex);
    s.changed.wait(lock, [&s] { return !s.started || s.configured; });
}

} // namespace kit::ui
