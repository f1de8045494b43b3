#include "documents/StudioChunks.h"

#include <cstring>
#include <vector>

namespace documents {

namespace {

uint16_t U16(std::string_view b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
uint32_t U32(std::string_view b, size_t at) {
    return uint32_t(U16(b, at)) | uint32_t(U16(b, at + 2)) << 16;
}

constexpr uint16_t kMain = 0x4D4D;
constexpr uint16_t kMaterial = 0xAFFF;
constexpr uint16_t kMaterialName = 0xA000;
constexpr uint16_t kObject = 0x4000;
constexpr size_t kHeader = 6;  // id and length, the length counting both

// Where the chunks inside a chunk start, past its own data; 0 for a chunk
// that holds none.
struct Container {
    uint16_t id;
    enum class Data { None, Name, Faces } data;
};
constexpr Container kContainers[] = {
    {kMain, Container::Data::None},     {0x3D3D, Container::Data::None},  // editor
    {0x4000, Container::Data::Name},                                      // named object
    {0x4100, Container::Data::None},                                      // triangle mesh
    {0x4120, Container::Data::Faces},                                     // faces
    {kMaterial, Container::Data::None},                                   // material
    {0xB000, Container::Data::None},                                      // key frames
    {0xB001, Container::Data::None},    {0xB002, Container::Data::None},  // node tags
    {0xB003, Container::Data::None},    {0xB004, Container::Data::None},
    {0xB005, Container::Data::None},    {0xB006, Container::Data::None},
    {0xB007, Container::Data::None},
};

// Bytes of one key's value in a key track, after its frame and flags.
int64_t KeyValueBytes(uint16_t id) {
    switch (id) {
        case 0xB020:  // position
        case 0xB022:  // scale
        case 0xB025:  // colour
            return 12;
        case 0xB021:  // rotation: angle and axis
            return 16;
        case 0xB029:  // hide
            return 0;
        default:  // field of view, roll, morph, hot spot, fall off
            return 4;
    }
}

class Walk {
public:
    Walk(std::string_view b, std::string* why) : b_(b), why_(why) {}

    reader::Contents found{reader::Kind::Studio};

    bool Run() {
        if (!LooksLikeStudio(b_)) return Fail("the file does not open with a main chunk", 0);
        struct Open {
            size_t next, end;
        };
        // Chunks within chunks, walked without recursion.
        std::vector<Open> open;
        const uint32_t mainLength = U32(b_, 2);
        if (mainLength < kHeader || mainLength > b_.size())
            return Fail("the main chunk announces " + std::to_string(mainLength) +
                            " bytes of the file's " + std::to_string(b_.size()),
                        0);
        open.push_back({kHeader, mainLength});
        while (!open.empty()) {
            Open& top = open.back();
            if (top.next == top.end) {
                open.pop_back();
                continue;
            }
            const size_t at = top.next;
            if (top.end - at < kHeader) return Fail("a chunk is cut short", at);
            const uint16_t id = U16(b_, at);
            const uint32_t length = U32(b_, at + 2);
            if (length < kHeader || length > top.end - at)
                return Fail("chunk " + Hex(id) + " announces " + std::to_string(length) +
                                " bytes where its parent has " + std::to_string(top.end - at),
                            at);
            top.next = at + length;
            const size_t body = at + kHeader, end = at + length;
            Count(id, body, end);
            size_t inner = 0;
            if (!Inside(id, body, end, inner)) return false;
            if (inner != 0) open.push_back({inner, end});
        }
        return true;
    }

private:
    void Count(uint16_t id, size_t body, size_t end) {
        if (id == kMaterial) {
            // The library keeps a whole material for one of a name alone.
            bool more = false;
            for (size_t at = body; !more && end - at >= kHeader;) {
                const uint32_t length = U32(b_, at + 2);
                more = U16(b_, at) != kMaterialName;
                if (length < kHeader || length > end - at) break;
                at += length;
            }
            ++(more ? found.materials : found.empty);
        }
        found.objects += id == kObject;
        found.nodes += id >= 0xB001 && id <= 0xB007;
    }

    // Checks the counts of one chunk; inner becomes where its chunks start
    // when it holds any.
    bool Inside(uint16_t id, size_t body, size_t end, size_t& inner) {
        const int64_t size = int64_t(end - body);
        const auto counted = [&](int64_t head, int64_t each) {
            if (size < head) return Fail("chunk " + Hex(id) + " is cut short", body);
            const int64_t count = head == 2 ? U16(b_, body) : U32(b_, body + size_t(head) - 4);
            if (count * each > size - head)
                return Fail("chunk " + Hex(id) + " announces " + std::to_string(count) +
                                " entries in " + std::to_string(size - head) + " bytes",
                            body);
            return true;
        };
        switch (id) {
            case 0x4110:  // points
                return counted(2, 12);
            case 0x4140:  // texture coordinates
                return counted(2, 8);
            case 0x4130: {  // faces of a material: name, count, indexes
                const size_t name = NameEnd(body, end);
                if (name == 0) return Fail("a material's name has no end", body);
                if (!Fits(name, end, 2, id)) return false;
                const int64_t count = U16(b_, name);
                if (count * 2 > int64_t(end - name - 2))
                    return Fail("chunk " + Hex(id) + " announces " + std::to_string(count) +
                                    " faces past its end",
                                body);
                return true;
            }
            case 0xB010:  // a key-frame node: name, two flag words, parent
                return Named(id, body, end, 6);
            case 0xB011:  // an instance's name
            case 0xA000:  // a material's name
                return Named(id, body, end, 0);
            default:
                break;
        }
        if (id >= 0xB020 && id <= 0xB029) {  // key tracks: flags, two words, count
            if (!counted(14, 6 + KeyValueBytes(id))) return false;
            return id == 0xB026 || KeysFit(id, body, end);
        }
        for (const Container& c : kContainers) {
            if (c.id != id) continue;
            switch (c.data) {
                case Container::Data::None:
                    inner = body;
                    break;
                case Container::Data::Name:
                    inner = NameEnd(body, end);
                    if (inner == 0) return Fail("an object's name has no end", body);
                    break;
                case Container::Data::Faces:
                    if (!counted(2, 8)) return false;
                    inner = body + 2 + size_t(U16(b_, body)) * 8;
                    break;
            }
            // A container without room for a chunk holds none.
            if (inner == end) inner = 0;
            return true;
        }
        return true;
    }

    // Each key of a track: its frame, its flags, a number for each spline
    // value the flags name, then its value; all within the chunk.
    bool KeysFit(uint16_t id, size_t body, size_t end) {
        const uint32_t keys = U32(b_, body + 10);
        size_t at = body + 14;
        for (uint32_t k = 0; k < keys; ++k) {
            if (end - at < 6)
                return Fail("key " + std::to_string(k) + " of chunk " + Hex(id) + " is cut short",
                            at);
            const uint16_t flags = U16(b_, at + 4);
            size_t size = 6 + size_t(KeyValueBytes(id));
            for (int bit = 0; bit < 5; ++bit)
                if (flags & (1 << bit)) size += 4;
            if (end - at < size)
                return Fail("key " + std::to_string(k) + " of chunk " + Hex(id) + " is cut short",
                            at);
            at += size;
        }
        return true;
    }
    // A name that ends within the chunk, with `after` bytes behind it.
    bool Named(uint16_t id, size_t body, size_t end, size_t after) {
        const size_t name = NameEnd(body, end);
        if (name == 0) return Fail("the name in chunk " + Hex(id) + " has no end", body);
        return Fits(name, end, after, id);
    }
    bool Fits(size_t at, size_t end, size_t bytes, uint16_t id) {
        if (end - at >= bytes) return true;
        return Fail("chunk " + Hex(id) + " is cut short", at);
    }
    // Past the name's terminating zero, or 0 when the chunk has none.
    size_t NameEnd(size_t body, size_t end) const {
        const void* zero = std::memchr(b_.data() + body, 0, end - body);
        return zero ? size_t(static_cast<const char*>(zero) - b_.data()) + 1 : 0;
    }
    static std::string Hex(uint16_t id) {
        static const char* const digits = "0123456789ABCDEF";
        std::string s = "0x";
        for (int shift = 12; shift >= 0; shift -= 4) s += digits[(id >> shift) & 15];
        return s;
    }
    bool Fail(const std::string& what, size_t at) {
        if (why_) *why_ = what + " (at byte " + std::to_string(at) + ")";
        return false;
    }

    std::string_view b_;
    std::string* why_;
};

}  // namespace

bool LooksLikeStudio(std::string_view bytes) {
    return bytes.size() >= kHeader && U16(bytes, 0) == kMain;
}

bool StudioChunksFit(std::string_view bytes, std::string* why, reader::Contents* contents) {
    Walk walk(bytes, why);
    const bool fit = walk.Run();
    if (contents) *contents = walk.found;
    return fit;
}

}  // namespace documents
