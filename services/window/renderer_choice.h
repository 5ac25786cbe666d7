#pragma once
// Which of SDL's renderers draws the window. The picture is small (320 x 200 or 640 x 350): a
// graphics card scales it for next to nothing, but an OpenGL driver that rasterises in software
// (Mesa's llvmpipe, softpipe, swrast) spends a core's worth of threads and 50 MB of memory on what
// SDL's own software renderer does with one pass over the window's pixels.
#include <string>

namespace svc {

enum class RendererChoice { Auto, Software, Accelerated };

// Reads "software", "accelerated" or "auto" into `choice`; false for anything else. Inline: the
// command line reads it in every build, also where there is no window to draw.
inline bool parseRendererChoice(const std::string& text, RendererChoice& choice) {
    if (text == "auto")
        choice = RendererChoice::Auto;
    else if (text == "software")
        choice = RendererChoice::Software;
    else if (text == "accelerated")
        choice = RendererChoice::Accelerated;
    else
        return false;
    return true;
}

// Whether an OpenGL renderer string (GL_RENDERER) names a software rasteriser.
bool isSoftwareRasteriser(const std::string& glRenderer);

// Whether the OpenGL driver can only be a software one, judged without loading it: no graphics
// device to render on, or Mesa told to rasterise in software.
bool softwareOpenGlExpected();

}  // namespace svc
