/*
 * Detects software OpenGL in two ways: from the renderer string of a driver already loaded, or
 * beforehand from Mesa's environment variables and the device files.
 */
#include "services/window/renderer_choice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace svc {

bool isSoftwareRasteriser(const std::string& glRenderer) {
    std::string name = glRenderer;
    // The search below is case-sensitive and its names are lower case; unsigned char keeps bytes
    // above 127 valid for tolower.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

bool softwareOpenGlExpected() {
    const char* always = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (always && *always && std::string(always) != "0" && std::string(always) != "false") return true;
    if (const char* gallium = std::getenv("GALLIUM_DRIVER"); gallium && isSoftwareRasteriser(gallium)) return true;
    // A graphics card shows up as a render node or a card under /dev/dri (or NVIDIA's own device).
    std::error_code ec;
    // With an error code, a missing /dev/dri gives an empty loop instead of an exception, and the
    // last check decides.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return false;
    }
    return !std::filesystem::exists("/dev/nvidia0", ec);
}

}  // namespace svc
