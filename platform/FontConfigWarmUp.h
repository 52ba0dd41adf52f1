#pragma once

#include <future>

// Loads the system's font configuration in a worker thread while the application is being
// made. Loading it (parsing the configuration files and reading their caches) is the largest
// single step before a window with text can be painted, and Qt does it on the UI thread the
// first time a font is matched. Once loaded, the configuration is the process's own and Qt's
// font database finds it ready.
//
// Start it before the application object where mayStartBeforeApplication() says so, else right
// after it, and wait for it before the first font is used; the configuration is thread-safe to
// load, and Qt only reads it.
class FontConfigWarmUp {
public:
    // Whether loading may run while the application object is made: not where the platform
    // will take a launcher's startup notice out of the environment as it starts, since
    // changing the environment while another thread reads it (as the loading does) is unsafe.
    // Then start it once the application exists.
    static bool mayStartBeforeApplication();

    // Starts loading at once. Sets the program's locale from the environment first, as the
    // application object does, so that the configuration's numbers are read under the locale
    // that stays, never while it changes.
    FontConfigWarmUp();
    // Waits for the loading.
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    // Waits until the configuration is loaded (or loading failed: then Qt loads it as usual).
    void wait();

private:
    std::future<void> m_loaded;
};
