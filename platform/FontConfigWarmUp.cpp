#include "FontConfigWarmUp.h"

#include <clocale>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <system_error>

bool FontConfigWarmUp::mayStartBeforeApplication()
{
    // The X11 and Wayland platforms remove these as the application starts.
    return !std::getenv("DESKTOP_STARTUP_ID") && !std::getenv("XDG_ACTIVATION_TOKEN");
}

FontConfigWarmUp::FontConfigWarmUp()
{
    std::setlocale(LC_ALL, "");
    try {
        m_loaded = std::async(std::launch::async, [] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to be had: Qt loads the configuration when it first needs it.
    }
}

FontConfigWarmUp::~FontConfigWarmUp()
{
    wait();
}

void FontConfigWarmUp::wait()
{
    if (m_loaded.valid())
        m_loaded.get();
}
