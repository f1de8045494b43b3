// EGL set-up: the surfaceless platform where the library offers it (no
// window system needed, as on a headless machine), else the default
// display. Drawing goes to framebuffer objects, so no surface is made.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <array>
#include <cctype>
#include <cstring>

#include "GlContext.h"
#include "rm/raster/Gl.h"

namespace rm::raster::gl {

namespace {

struct Context {
    std::mutex lock;
    bool tried = false;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    ProbeResult result;
};

Context& Shared() {
    static Context c;
    return c;
}

bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + n, name))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == 0)) return true;
    return false;
}

EGLDisplay OpenDisplay() {
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (HasExtension(client, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            EGLDisplay d =
                getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (d != EGL_NO_DISPLAY) {
                EGLint major = 0, minor = 0;
                if (eglInitialize(d, &major, &minor)) return d;
            }
        }
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d == EGL_NO_DISPLAY) return d;
    EGLint major = 0, minor = 0;
    return eglInitialize(d, &major, &minor) ? d : EGL_NO_DISPLAY;
}

// A context without a config where the display allows it, else one of a
// pbuffer-capable config (current without a surface needs
// EGL_KHR_surfaceless_context either way).
EGLContext MakeContext(EGLDisplay d) {
    if (!eglBindAPI(EGL_OPENGL_API)) return EGL_NO_CONTEXT;
    const char* ext = eglQueryString(d, EGL_EXTENSIONS);
    EGLConfig config = nullptr;
    if (!HasExtension(ext, "EGL_KHR_no_config_context") &&
        !HasExtension(ext, "EGL_MESA_configless_context")) {
        const EGLint want[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                               EGL_OPENGL_BIT, EGL_NONE};
        EGLint count = 0;
        if (!eglChooseConfig(d, want, &config, 1, &count) || count < 1) return EGL_NO_CONTEXT;
    }
    return eglCreateContext(d, config, EGL_NO_CONTEXT, nullptr);
}

std::string GlString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

void Open(Context& c) {
    c.tried = true;
    c.display = OpenDisplay();
    if (c.display == EGL_NO_DISPLAY) return;
    c.result.status = Status::NoContext;
    c.context = MakeContext(c.display);
    if (c.context == EGL_NO_CONTEXT) return;
    if (!eglMakeCurrent(c.display, EGL_NO_SURFACE, EGL_NO_SURFACE, c.context)) {
        eglDestroyContext(c.display, c.context);
        c.context = EGL_NO_CONTEXT;
        return;
    }
    c.result.renderer = GlString(GL_RENDERER);
    c.result.vendor = GlString(GL_VENDOR);
    c.result.version = GlString(GL_VERSION);
    c.result.status = Status::Ready;
}

}  // namespace

const ProbeResult& Probe() {
    Context& c = Shared();
    const std::lock_guard hold(c.lock);
    if (!c.tried) Open(c);
    return c.result;
}

bool MayBeAvailable() {
    Context& c = Shared();
    {
        const std::lock_guard hold(c.lock);
        if (c.tried) return c.result.status == Status::Ready;
    }
    // The client extensions come from the loader and its vendor list, no
    // display or driver is opened for them.
    return eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS) != nullptr;
}

bool IsSoftwareRenderer(std::string_view renderer) {
    // The processor-side rasterizers the GL libraries ship.
    static constexpr std::array<std::string_view, 4> kSoftware = {"llvmpipe", "softpipe", "swrast",
                                                                  "software rasterizer"};
    std::string lower(renderer);
    for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    for (std::string_view name : kSoftware)
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

namespace detail {

Current::Current() : lock_(Shared().lock) {
    Context& c = Shared();
    if (!c.tried) Open(c);
    ok_ = c.result.status == Status::Ready &&
          (eglGetCurrentContext() == c.context ||
           eglMakeCurrent(c.display, EGL_NO_SURFACE, EGL_NO_SURFACE, c.context));
}

}  // namespace detail

}  // namespace rm::raster::gl
