#pragma once

namespace kit::ui {

// Loads the system's font configuration on a thread of its own while the program builds its
// first screen, so the first text drawn finds it ready instead of parsing it on the main thread.
class FontWarmUp {
public:
    static void start(); // once, as early as possible; later calls do nothing
};

} // namespace kit::ui
