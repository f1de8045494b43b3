// LightWave LWO2: a layer per object with its points, bounds, UV map and
// polygons, a surface per material. Big-endian; chunks padded to even.
#include "Output.h"
#include "convert/Writers.h"

#include <cstring>
#include <map>
#include <tuple>

namespace convert {

namespace {

class Bytes {
public:
    std::string data;
    void U2(uint32_t v) { Put(v, 2); }
    void U4(uint32_t v) { Put(v, 4); }
    void F4(double v) {
        const float f = static_cast<float>(v);
        uint32_t u;
        std::memcpy(&u, &f, 4);
        U4(u);
    }
    void Vec(const Vec3& p) { F4(p[0]), F4(p[1]), F4(p[2]); }
    // A point index: two bytes below 0xFF00, else four with the top byte set.
    void VX(uint32_t v) { v < 0xFF00 ? U2(v) : U4(v | 0xFF000000u); }
    void S0(const std::string& s) {
        data += s;
        data += '\0';
        if (data.size() % 2) data += '\0';
    }
    void Id(const char* id) { data.append(id, 4); }
    void Chunk(const char* id, const Bytes& body) { Wrap(id, body, 4); }
    void Sub(const char* id, const Bytes& body) { Wrap(id, body, 2); }

private:
    void Put(uint32_t v, int n) {
        for (int i = n - 1; i >= 0; --i) data += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    void Wrap(const char* id, const Bytes& body, int sizeBytes) {
        Id(id);
        Put(static_cast<uint32_t>(body.data.size()), sizeBytes);
        data += body.data;
        if (body.data.size() % 2) data += '\0';
    }
};

}  // namespace

bool WriteLwo(const Model& model, const std::string& path, std::string* error) {
    // Surfaces: one per material, and a default one for faces without.
    std::vector<std::string> tags;
    for (const Material& m : model.materials) tags.push_back(m.name);
    const uint32_t defaultTag = static_cast<uint32_t>(tags.size());
    tags.push_back("Default");

    Bytes body;
    body.Id("LWO2");
    Bytes tagChunk;
    for (const std::string& t : tags) tagChunk.S0(t);
    body.Chunk("TAGS", tagChunk);

    // Pictures as clips, numbered from 1.
    std::map<std::string, uint32_t> clips;
    for (const Material& m : model.materials) {
        if (m.texture.empty() || clips.count(m.texture)) continue;
        const uint32_t index = static_cast<uint32_t>(clips.size() + 1);
        clips[m.texture] = index;
        Bytes clip, still;
        clip.U4(index);
        still.S0(TextureName(m.texture));
        clip.Sub("STIL", still);
        body.Chunk("CLIP", clip);
    }

    for (size_t layer = 0; layer < model.objects.size(); ++layer) {
        const Object& o = model.objects[layer];
        // A LightWave point carries one UV: a point used with two UVs splits.
        std::map<std::pair<int32_t, int32_t>, uint32_t> vertexOf;
        std::vector<std::pair<int32_t, int32_t>> vertices;
        std::vector<std::vector<uint32_t>> polygons;
        for (const Face& f : o.faces) {
            std::vector<uint32_t> poly;
            for (size_t i = 0; i < f.points.size(); ++i) {
                const std::pair<int32_t, int32_t> key{f.points[i], f.uvs.empty() ? -1 : f.uvs[i]};
                const auto [it, added] =
                    vertexOf.emplace(key, static_cast<uint32_t>(vertices.size()));
                if (added) vertices.push_back(key);
                poly.push_back(it->second);
            }
            polygons.push_back(std::move(poly));
        }
        Bytes layr;
        layr.U2(static_cast<uint32_t>(layer));
        layr.U2(0);
        layr.Vec({0, 0, 0});
        layr.S0(o.name);
        body.Chunk("LAYR", layr);

        Bytes pnts;
        Vec3 low{0, 0, 0}, high{0, 0, 0};
        for (size_t i = 0; i < vertices.size(); ++i) {
            // LightWave is left-handed: z turns round, and with it the
            // counter-clockwise corners become the clockwise ones it wants.
            const Vec3& q = o.points[vertices[i].first];
            const Vec3 p{q[0], q[1], -q[2]};
            pnts.Vec(p);
            for (int c = 0; c < 3; ++c) {
                if (i == 0 || p[c] < low[c]) low[c] = p[c];
                if (i == 0 || p[c] > high[c]) high[c] = p[c];
            }
        }
        body.Chunk("PNTS", pnts);
        Bytes bbox;
        bbox.Vec(low);
        bbox.Vec(high);
        body.Chunk("BBOX", bbox);

        Bytes vmap;
        vmap.Id("TXUV");
        vmap.U2(2);
        vmap.S0("UV");
        bool anyUv = false;
        for (size_t i = 0; i < vertices.size(); ++i) {
            if (vertices[i].second < 0) continue;
            anyUv = true;
            vmap.VX(static_cast<uint32_t>(i));
            vmap.F4(o.uvs[vertices[i].second][0]);
            vmap.F4(o.uvs[vertices[i].second][1]);
        }
        if (anyUv) body.Chunk("VMAP", vmap);

        Bytes pols, ptag;
        pols.Id("FACE");
        ptag.Id("SURF");
        uint32_t index = 0;
        for (size_t f = 0; f < polygons.size(); ++f) {
            const auto& poly = polygons[f];
            const uint32_t tag =
                o.faces[f].material >= 0 ? static_cast<uint32_t>(o.faces[f].material) : defaultTag;
            // At most 1023 corners to a polygon: larger ones are fanned.
            auto emit = [&](const std::vector<uint32_t>& corners) {
                pols.U2(static_cast<uint32_t>(corners.size()));
                for (const uint32_t v : corners) pols.VX(v);
                ptag.VX(index++);
                ptag.U2(tag);
            };
            if (poly.size() <= 1023) {
                emit(poly);
            } else {
                for (size_t t = 1; t + 1 < poly.size(); ++t) emit({poly[0], poly[t], poly[t + 1]});
            }
        }
        body.Chunk("POLS", pols);
        body.Chunk("PTAG", ptag);
    }

    for (size_t t = 0; t < tags.size(); ++t) {
        const Material m = t < model.materials.size() ? model.materials[t] : Material{};
        Bytes surf, colr, diff, spec, tran;
        surf.S0(tags[t]);
        surf.S0("");
        colr.Vec(m.diffuse);
        colr.VX(0);
        surf.Sub("COLR", colr);
        diff.F4(1.0);
        diff.VX(0);
        surf.Sub("DIFF", diff);
        spec.F4((m.specular[0] + m.specular[1] + m.specular[2]) / 3);
        spec.VX(0);
        surf.Sub("SPEC", spec);
        tran.F4(m.transparency);
        tran.VX(0);
        surf.Sub("TRAN", tran);
        if (!m.texture.empty()) {
            Bytes blok, imap, chan, enab, proj, imag, uvmap;
            imap.S0("\x80");
            chan.Id("COLR");
            imap.Sub("CHAN", chan);
            enab.U2(1);
            imap.Sub("ENAB", enab);
            blok.Sub("IMAP", imap);
            proj.U2(5);  // UV mapped
            blok.Sub("PROJ", proj);
            imag.VX(clips[m.texture]);
            blok.Sub("IMAG", imag);
            uvmap.S0("UV");
            blok.Sub("VMAP", uvmap);
            surf.Sub("BLOK", blok);
        }
        body.Chunk("SURF", surf);
    }

    Bytes file;
    file.Chunk("FORM", body);
    return Emit(model, path, file.data, error);
}

}  // namespace convert
