#pragma once

namespace kit::ui {

// Loads the system's font configuration on a thread of its own while the program builds its
// first screen, so the first text drawn finds it ready instead of parsing it on the main thread.
class FontWarmUp {
public:
    static void start(); // once, as early as possible; later calls do nothing
    // Before the first text is drawn: Qt asking fontconfig before this configuration is in place
    // would have it build one of its own, the slower way (FcInit()), only to be replaced.
    static void waitUntilConfigured();
};

} // namespace kit::ui
