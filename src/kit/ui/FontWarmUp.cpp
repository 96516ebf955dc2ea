#include "kit/ui/FontWarmUp.h"

#include <atomic>
#include <fontconfig/fontconfig.h>
#include <thread>

namespace kit::ui {

void FontWarmUp::start()
{
    static std::atomic_bool started{false};
    if (started.exchange(true))
        return;
    // Qt's font database calls FcInit() too. fontconfig installs the first configuration built and
    // drops a second one, so a warm-up that is late costs only the work done twice.
    std::thread([] { FcInit(); }).detach();
}

} // namespace kit::ui
