// The GL device's drawing: the geometry stage's screen-space primitives
// become vertex arrays drawn into a framebuffer object the size of the
// target, which starts as the target's colour and depth and is read back
// into it afterwards.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "GlContext.h"
#include "Pipeline.h"
#include "rm/raster/Gl.h"

namespace rm::raster::gl {

namespace {

namespace rd = rm::raster::detail;

struct GlVertex {
    float x, y, z;
    float r, g, b, a;
    float fog, q, u, v;
};

// extra: the share of the surface's own colour against fog, 1 / w, u / w,
// v / w. Where 1 / w is known (textured primitives) the position gets its
// w back, so GL interpolates texture coordinates with perspective as the
// software rasterizer does; elsewhere w is 1 and everything is linear on
// screen.
constexpr const char* kVertexShader = R"(#version 130
uniform vec2 size;
in vec3 position;
in vec4 colour;
in vec4 extra;
out vec4 vColour;
out vec2 vTexel;
out float vFog;
void main() {
    float w = extra.y > 0.0 ? 1.0 / extra.y : 1.0;
    vColour = colour / 255.0;
    vTexel = extra.zw * w;
    vFog = extra.x;
    vec2 ndc = (position.xy + 0.5) / size * 2.0 - 1.0;
    gl_Position = vec4(ndc, clamp(position.z, 0.0, 1.0) * 2.0 - 1.0, 1.0) * w;
}
)";

constexpr const char* kFragmentShader = R"(#version 130
uniform sampler2D image;
uniform bool textured;
uniform bool fogged;
uniform bool stipple;
uniform vec3 fogColour;
in vec4 vColour;
in vec2 vTexel;
in float vFog;
const float bayer[16] = float[16](0.5, 8.5, 2.5, 10.5, 12.5, 4.5, 14.5, 6.5,
                                  3.5, 11.5, 1.5, 9.5, 15.5, 7.5, 13.5, 5.5);
void main() {
    vec4 c = vColour;
    if (textured) c *= texture(image, vTexel);
    if (fogged) {
        float f = clamp(vFog, 0.0, 1.0);
        c.rgb = c.rgb * f + fogColour * (1.0 - f);
    }
    if (stipple && c.a < 254.5 / 255.0) {
        ivec2 p = ivec2(gl_FragCoord.xy) & 3;
        if (!(c.a * 16.0 > bayer[p.y * 4 + p.x])) discard;
    }
    gl_FragColor = c;
}
)";

void Check(const char* step) {
    const GLenum e = glGetError();
    if (e != GL_NO_ERROR)
        throw std::runtime_error(std::string("The GL device failed (") + step + ", error " +
                                 std::to_string(e) + ").");
}

GLuint Compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("The GL device's shader does not compile: ") + log);
    }
    return s;
}

// Collects a render's primitives and the surface they were meant for.
struct Collector final : rd::PrimSink {
    std::vector<rd::Prim> prims;
    rd::Surface surface;
    void Draw(const rd::Prim* p, size_t count, const rd::Surface& s) override {
        prims.insert(prims.end(), p, p + count);
        surface = s;
    }
};

// Value of attribute i at corner k of a primitive.
float AttrAt(const rd::Prim& p, int i, int k) {
    switch (p.kind) {
        case rd::PrimKind::Triangle:
            return p.attr[i][0] + p.attr[i][1] * (p.sx[k] - p.sx[0]) +
                   p.attr[i][2] * (p.sy[k] - p.sy[0]);
        case rd::PrimKind::Line:
            return p.attr[i][k];
        case rd::PrimKind::Point:
            break;
    }
    return p.attr[i][0];
}

GlVertex Corner(const rd::Prim& p, int k) {
    GlVertex v;
    if (p.kind == rd::PrimKind::Point) {
        v.x = float(p.bx0), v.y = float(p.by0);
    } else {
        v.x = p.sx[k], v.y = p.sy[k];
    }
    const bool textured = p.flags & rd::kTextured;
    auto at = [&](int i) { return (textured || i < rd::kQ) ? AttrAt(p, i, k) : 0.0f; };
    v.z = at(rd::kZ);
    v.r = at(rd::kR), v.g = at(rd::kG), v.b = at(rd::kB), v.a = at(rd::kA);
    v.fog = at(rd::kFog), v.q = at(rd::kQ), v.u = at(rd::kU), v.v = at(rd::kV);
    return v;
}

int CornerCount(rd::PrimKind kind) {
    return kind == rd::PrimKind::Triangle ? 3 : kind == rd::PrimKind::Line ? 2 : 1;
}

GLenum Mode(rd::PrimKind kind) {
    return kind == rd::PrimKind::Triangle ? GL_TRIANGLES
           : kind == rd::PrimKind::Line   ? GL_LINES
                                          : GL_POINTS;
}

}  // namespace

// The shaders and the vertex buffer, made once for the process's context
// and used under its lock.
struct Program {
    bool made = false;
    GLuint program = 0, buffer = 0;
    GLint uSize = -1, uTextured = -1, uFogged = -1, uStipple = -1, uFogColour = -1, uImage = -1;

    void Make() {
        if (made) return;
        GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
        GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glBindAttribLocation(program, 0, "position");
        glBindAttribLocation(program, 1, "colour");
        glBindAttribLocation(program, 2, "extra");
        glLinkProgram(program);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) throw std::runtime_error("The GL device's shaders do not link.");
        uSize = glGetUniformLocation(program, "size");
        uTextured = glGetUniformLocation(program, "textured");
        uFogged = glGetUniformLocation(program, "fogged");
        uStipple = glGetUniformLocation(program, "stipple");
        uFogColour = glGetUniformLocation(program, "fogColour");
        uImage = glGetUniformLocation(program, "image");
        glGenBuffers(1, &buffer);
        Check("set-up");
        made = true;
    }
};

Program& Shaders() {
    static Program p;
    return p;
}

struct GlRenderer::Impl {
    Renderer geometry;
    bool made = false;
    GLuint framebuffer = 0, colour = 0, depth = 0;
    int width = 0, height = 0;
    // Uploaded textures by content revision, with the render that last used them.
    struct Uploaded {
        GLuint name = 0;
        uint64_t used = 0;
        int filter = -1;
    };
    std::unordered_map<uint64_t, Uploaded> textures;
    uint64_t renders = 0;
    std::vector<GlVertex> vertices;

    void Make() {
        Shaders().Make();
        glGenFramebuffers(1, &framebuffer);
        glGenTextures(1, &colour);
        glGenTextures(1, &depth);
        made = true;
        Check("set-up");
    }

    void Size(int w, int h) {
        if (w == width && h == height) return;
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, w, h, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
        width = height = 0;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw std::runtime_error("The GL device cannot draw at " + std::to_string(w) + " x " +
                                     std::to_string(h) + " pixels.");
        width = w, height = h;
    }

    GLuint TextureFor(const Texture& t, const rd::Surface& s) {
        const bool mips = s.mip != MipFilter::None && t.LevelCount() > 1;
        const int filter = (s.bilinear ? 1 : 0) | (mips ? (s.mip == MipFilter::Linear ? 4 : 2) : 0);
        Uploaded& u = textures[t.Revision()];
        u.used = renders;
        if (u.name && u.filter == filter) return u.name;
        if (!u.name) {
            glGenTextures(1, &u.name);
            glBindTexture(GL_TEXTURE_2D, u.name);
            const int levels = mips ? t.LevelCount() : 1;
            for (int i = 0; i < levels; ++i) {
                const Texture::Level l = t.GetLevel(i);
                glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, l.width, l.height, 0, GL_BGRA,
                             GL_UNSIGNED_BYTE, l.texels);
            }
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        } else {
            glBindTexture(GL_TEXTURE_2D, u.name);
            if (mips && u.filter < 2) {  // levels were not uploaded
                glDeleteTextures(1, &u.name);
                u.name = 0;
                return TextureFor(t, s);
            }
        }
        const GLint mag = s.bilinear ? GL_LINEAR : GL_NEAREST;
        GLint min = mag;
        if (mips && s.mip == MipFilter::Nearest)
            min = s.bilinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        else if (mips)
            min = s.bilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        u.filter = filter;
        return u.name;
    }

    void DropUnused() {
        for (auto it = textures.begin(); it != textures.end();)
            if (it->second.used != renders) {
                glDeleteTextures(1, &it->second.name);
                it = textures.erase(it);
            } else {
                ++it;
            }
    }

    void Draw(Target& target, const View& view, const Collector& c) {
        ++renders;
        const int w = target.Width(), h = target.Height();
        Size(w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        // Row 0 of the target is row 0 of the framebuffer: the vertex
        // shader maps screen y straight to window y, so nothing is flipped.
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, target.Pixels());
        glBindTexture(GL_TEXTURE_2D, depth);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, target.Depth());
        Check("upload");

        const Rect& vp = view.viewport;
        const int x0 = std::max(vp.left, 0), y0 = std::max(vp.top, 0);
        const int x1 = int(std::min<long long>((long long)vp.left + vp.width, w));
        const int y1 = int(std::min<long long>((long long)vp.top + vp.height, h));
        glViewport(0, 0, w, h);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DITHER);
        glLineWidth(1);
        glPointSize(1);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The target's pixels keep their alpha byte, as the software device's do.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);

        vertices.clear();
        for (const rd::Prim& p : c.prims)
            for (int k = 0; k < CornerCount(p.kind); ++k) vertices.push_back(Corner(p, k));
        const Program& sh = Shaders();
        glBindBuffer(GL_ARRAY_BUFFER, sh.buffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(GlVertex)),
                     vertices.data(), GL_STREAM_DRAW);
        auto attrib = [](GLuint index, int size, size_t offset) {
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(GlVertex),
                                  reinterpret_cast<const void*>(offset));
        };
        attrib(0, 3, offsetof(GlVertex, x));
        attrib(1, 4, offsetof(GlVertex, r));
        attrib(2, 4, offsetof(GlVertex, fog));

        glUseProgram(sh.program);
        glUniform2f(sh.uSize, float(w), float(h));
        glUniform1i(sh.uImage, 0);
        glUniform3f(sh.uFogColour, c.surface.fogColor[0] / 255.0f, c.surface.fogColor[1] / 255.0f,
                    c.surface.fogColor[2] / 255.0f);
        glActiveTexture(GL_TEXTURE0);

        // Runs of primitives of one kind, state and texture, in order.
        size_t first = 0, corner = 0;
        while (first < c.prims.size()) {
            const rd::Prim& p = c.prims[first];
            size_t last = first + 1;
            while (last < c.prims.size() && c.prims[last].kind == p.kind &&
                   c.prims[last].flags == p.flags && c.prims[last].texture == p.texture)
                ++last;
            const int corners = CornerCount(p.kind);
            const bool textured = (p.flags & rd::kTextured) && p.texture;
            if (textured) glBindTexture(GL_TEXTURE_2D, TextureFor(*p.texture, c.surface));
            const bool translucent = p.flags & rd::kTranslucent;
            glUniform1i(sh.uTextured, textured);
            glUniform1i(sh.uFogged, (p.flags & rd::kFogged) != 0);
            glUniform1i(sh.uStipple, translucent && !c.surface.blended);
            if (translucent && c.surface.blended)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
            glDepthFunc((p.flags & rd::kZTest) ? GL_LEQUAL : GL_ALWAYS);
            glDepthMask((p.flags & rd::kZWrite) ? GL_TRUE : GL_FALSE);
            const size_t count = (last - first) * size_t(corners);
            glDrawArrays(Mode(p.kind), GLint(corner), GLsizei(count));
            corner += count;
            first = last;
        }
        glDepthMask(GL_TRUE);
        Check("draw");

        glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, target.Pixels());
        glReadPixels(0, 0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, target.Depth());
        Check("read-back");
        DropUnused();
    }

    void Release() {
        if (!made) return;
        for (auto& [revision, u] : textures) glDeleteTextures(1, &u.name);
        glDeleteTextures(1, &colour);
        glDeleteTextures(1, &depth);
        glDeleteFramebuffers(1, &framebuffer);
    }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
    detail::Current current;
    if (current.Ok()) impl_->Release();
}

void GlRenderer::Render(Target& target, const View& view, const Scene& scene,
                        const RenderSettings& settings) {
    detail::Current current;
    if (!current.Ok()) throw std::runtime_error("The GL device has no usable context.");
    // An error another renderer left in the shared context is not this one's.
    while (glGetError() != GL_NO_ERROR) {
    }
    Collector c;
    impl_->geometry.Render(target, view, scene, settings, c);
    if (c.prims.empty()) return;
    if (!impl_->made) impl_->Make();
    impl_->Draw(target, view, c);
}

}  // namespace rm::raster::gl
