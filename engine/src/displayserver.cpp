// What the display server tells of its graphics, asked without making an
// OpenGL context (which costs a tenth of a second on a software rasteriser).
// Kept apart from the window loop: the X11 headers define words like None.

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include "app_internal.h"

namespace engine::detail {

bool mayDrawOnGpu(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11 || !wm.info.x11.display) return true;
    // SDL has Xlib loaded already; nothing new is loaded here.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return true;
    using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
    const auto query = reinterpret_cast<QueryExtension>(dlsym(xlib, "XQueryExtension"));
    bool direct = !query;
    // OpenGL reaches a graphics processor through the server's DRI (Mesa's
    // drivers) or NVIDIA's own GLX; a server without them (Xvfb, a bare VNC
    // server) leaves OpenGL only the processor's rasteriser.
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        if (query && query(wm.info.x11.display, extension, &opcode, &event, &error)) direct = true;
    }
    dlclose(xlib);
    return direct;
#else
    (void)window;
    return true;
#endif
}

}  // namespace engine::detail
