/*
 * Scans a video byte stream for start codes, gathers its sequence headers and pictures into an
 * EsStream, and then judges that result. Parsing comes first: both checks take its output and hand
 * back its error text before they look at anything else. Extensions carry no reference to what
 * they extend, so the parser applies them to the latest sequence or picture, and the order of the
 * bytes decides where a value lands. An empty string from a check means that it passed.
 */
#include "vireo/testing/es_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vireo::test {
namespace {

// Reads fields most significant bit first, as the headers store them. From the byte 0xB3
// (10110011), get(3) gives 101, which is 5, and leaves `bit` three further on.
struct BitReader {
    const std::vector<uint8_t>& b;
    size_t bit;
    bool overrun = false;
    uint32_t get(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i, ++bit) {
            // At the end of the data `bit` stops moving, so this call returns the bits it has so
            // far and later calls return 0. The parser can thus read a whole header without
            // testing each field and look at `overrun` once at the end.
            if (bit / 8 >= b.size()) {
                overrun = true;
                return v;
            }
            v = v << 1 | (b[bit / 8] >> (7 - bit % 8) & 1);
        }
        return v;
    }
};

const double kFrameRates[9] = {0,  24000.0 / 1001, 24, 25, 30000.0 / 1001, 30,
                               50, 60000.0 / 1001, 60};

std::string format(const char* fmt, double a, double b = 0, double c = 0) {
    char text[256];
    std::snprintf(text, sizeof text, fmt, a, b, c);
    return text;
}

// A sequence header's or a quantiser matrix extension's two load flags, each followed by its
// matrix.
void readMatrices(BitReader& r, EsSequence& q) {
    // A clear flag leaves the matrix as it was, so an extension that loads only one matrix keeps
    // the other from the sequence header.
    if (r.get(1) != 0) {
        q.intra_matrix_loaded = true;
        for (uint8_t& v : q.intra_matrix) v = uint8_t(r.get(8));
    }
    if (r.get(1) != 0) {
        q.non_intra_matrix_loaded = true;
        for (uint8_t& v : q.non_intra_matrix) v = uint8_t(r.get(8));
    }
}

}  // namespace

EsStream parseElementaryStream(const std::vector<uint8_t>& f) {
    EsStream s;
    // The bound keeps the code byte f[pos + 3] inside the data. The scan moves on by one byte even
    // after a header, so header contents are searched for start codes too.
    for (size_t pos = 0; pos + 4 <= f.size(); ++pos) {
        if (!(f[pos] == 0 && f[pos + 1] == 0 && f[pos + 2] == 1)) continue;
        const uint8_t code = f[pos + 3];
        // The first bit behind the four-byte start code: for pos 12 that is bit 128.
        BitReader r{f, (pos + 4) * 8};
        if (code == 0xB3) {
            EsSequence q;
            q.pos = pos;
            q.width = int(r.get(12));
            q.height = int(r.get(12));
            q.aspect = int(r.get(4));
            q.frame_rate_code = int(r.get(4));
            q.bit_rate_value = r.get(18);
            // An error does not end the parse. A later marker or chroma error replaces this text,
            // while the cut-header and missing-sequence messages are set only when there is none
            // yet.
            if (r.get(1) != 1) s.error = "sequence header marker bit";
            q.vbv_buffer_size = int(r.get(10));
            q.constrained = int(r.get(1));
            readMatrices(r, q);
            s.sequences.push_back(q);
        } else if (code == 0xB5 && !s.sequences.empty()) {
            const int id = int(r.get(4));
            if (id == 1) {
                EsSequence& q = s.sequences.back();
                s.mpeg2 = q.extension = true;
                q.profile_level = int(r.get(8));
                q.progressive_sequence = int(r.get(1));
                if (r.get(2) != 1) s.error = "chroma format is not 4:2:0";
                // The extension holds the bits above the header's twelve. A width of 4096 has 0 in
                // the header and 1 here, and 1 << 12 restores it.
                q.width |= int(r.get(2)) << 12;
                q.height |= int(r.get(2)) << 12;
                // The header's 18 bits end just below 262144 units of 400 bit/s, about 104.9
                // Mbit/s; these twelve go on top. The cast widens the value before the shift,
                // which can reach bit 29.
                q.bit_rate_value |= int64_t{r.get(12)} << 18;
                if (r.get(1) != 1) s.error = "sequence extension marker bit";
                q.vbv_buffer_size |= int(r.get(8)) << 10;
            } else if (id == 3) {
                readMatrices(r, s.sequences.back());
            } else if (id == 8 && !s.pictures.empty()) {
                EsPicture& p = s.pictures.back();
                // Fields that are not kept must still be read, since each get starts where the
                // last one ended.
                r.get(16);  // f_codes
                // The two bits count up from 8, so 0 to 3 mean 8 to 11 bits.
                p.intra_dc_precision = 8 + int(r.get(2));
                r.get(2);  // picture_structure
                p.top_field_first = int(r.get(1));
                p.frame_pred_frame_dct = int(r.get(1));
                r.get(1);  // concealment_motion_vectors
                p.q_scale_type = int(r.get(1));
                p.intra_vlc_format = int(r.get(1));
                p.alternate_scan = int(r.get(1));
                p.repeat_first_field = int(r.get(1));
                r.get(1);  // chroma_420_type
                p.progressive_frame = int(r.get(1));
            }
        } else if (code == 0x00) {
            EsPicture p;
            p.pos = pos;
            p.temporal_reference = int(r.get(10));
            p.type = int(r.get(3));
            p.vbv_delay = int(r.get(16));
            s.pictures.push_back(p);
        }
        // Set only when a field that was really read ran past the end; start codes of other kinds
        // read nothing and cannot cause it.
        if (r.overrun && s.error.empty()) s.error = "header cut at " + std::to_string(pos);
    }
    if (s.sequences.empty() && s.error.empty()) s.error = "no sequence header";
    return s;
}

int lowestLevel(const EsSequence& s) {
    struct Level {
        int code, width, height, max_rate_code;
        int64_t samples, bits, vbv;
    };
    // Ordered from the lowest level up, because the first row that fits is returned.
    static const Level kLevels[] = {{0x48, 720, 576, 5, 10368000, 15000000, 1835008},
                                    {0x46, 1440, 1152, 8, 47001600, 60000000, 7340032},
                                    {0x44, 1920, 1152, 8, 62668800, 80000000, 9781248}};
    for (const Level& l : kLevels) {
        // The sample rate is a limit of its own. 720x576 at code 5 (30 Hz) passes the first row's
        // size and rate code, but its 12,441,600 samples a second exceed 10,368,000, so 0x46 is
        // the lowest candidate. The rate code indexes a table of nine entries; checkSequence
        // admits only 1 to 8 before it calls here.
        const double samples = double(s.width) * s.height * kFrameRates[s.frame_rate_code];
        // Header units are scaled to bits to match the table: the first row's 15,000,000 bit/s is
        // a value of 37500, and its buffer of 1,835,008 bits is a value of 112.
        if (s.width <= l.width && s.height <= l.height && s.frame_rate_code <= l.max_rate_code &&
            samples <= double(l.samples) + 0.5 && s.bit_rate_value * 400 <= l.bits &&
            int64_t{s.vbv_buffer_size} * 16384 <= l.vbv)
            return l.code;
    }
    return -1;
}

std::string checkSequence(const EsStream& s, int width, int height, int aspect) {
    if (!s.error.empty()) return s.error;
    // front() is valid here because the parser reports an error when it finds no sequence header.
    const EsSequence& q = s.sequences.front();
    for (const EsSequence& o : s.sequences)
        if (o.width != q.width || o.height != q.height || o.aspect != q.aspect ||
            o.bit_rate_value != q.bit_rate_value || o.vbv_buffer_size != q.vbv_buffer_size ||
            o.profile_level != q.profile_level)
            return "the sequence header changes at byte " + std::to_string(o.pos);
    if (q.width != width || q.height != height)
        return "size " + std::to_string(q.width) + "x" + std::to_string(q.height) +
               ", not the source's " + std::to_string(width) + "x" + std::to_string(height);
    if (q.aspect != aspect) return format("aspect code %g, not %g", q.aspect, aspect);
    // Must stay ahead of lowestLevel, which uses the code as a table index.
    if (q.frame_rate_code < 1 || q.frame_rate_code > 8) return "forbidden frame rate code";
    if (q.bit_rate_value == 0 || q.vbv_buffer_size == 0) return "zero bit rate or buffer size";
    if (s.mpeg2) {
        if (!q.extension) return "MPEG-2 sequence header without its extension";
        // The level has to match exactly, so a header that claims a higher level than the stream
        // needs fails too.
        const int level = lowestLevel(q);
        if (level < 0) return "the stream fits no level of Main Profile";
        if (q.profile_level != level)
            return format("profile_and_level 0x%x, the stream needs 0x%x", q.profile_level, level);
    }
    return "";
}

std::string checkVbvDelay(const EsStream& s, bool constant_rate) {
    if (!s.error.empty()) return s.error;
    if (s.pictures.empty()) return "no picture";
    const EsSequence& q = s.sequences.front();
    if (!constant_rate) {
        for (const EsPicture& p : s.pictures)
            if (p.vbv_delay != 0xFFFF)
                return format("vbv_delay %g at byte %g of a variable-rate stream", p.vbv_delay,
                              double(p.pos));
        return "";
    }
    const double rate = double(q.bit_rate_value) * 400.0;
    // At 25 pictures a second this is 3600 ticks.
    const double period = 90000.0 / kFrameRates[q.frame_rate_code];  // ticks
    // Decoding time of picture n less n periods, in ticks: the same for every picture.
    double fields = 0, lowest = 1e300, highest = -1e300;
    for (const EsPicture& p : s.pictures) {
        if (p.vbv_delay == 0xFFFF) return "vbv_delay 0xFFFF in a constant-rate stream";
        // The sum below gives every picture two fields, which a repeated field would break.
        if (p.repeat_first_field) return "repeated fields are not checked here";
        // Arrival of the start code's last byte, in ticks. At 25 Hz and 6,000,000 bit/s, a picture
        // 30,000 bytes after the last arrives 3600 ticks later, exactly one period, so its delay
        // must be the same; 45,000 bytes take 5400 ticks, and the delay must drop by 1800.
        const double arrival = double(p.pos + 4) * 8.0 * 90000.0 / rate;
        const double offset = arrival + p.vbv_delay - fields / 2.0 * period;
        lowest = std::min(lowest, offset), highest = std::max(highest, offset);
        // Comparing the whole spread, not neighbouring pictures, also catches a small drift that
        // adds up over many pictures.
        if (highest - lowest > 1.0)
            return format(
                "vbv_delay of the picture at byte %g is %.2f ticks off constant-rate "
                "delivery (delay %g)",
                double(p.pos), highest - lowest, p.vbv_delay);
        fields += 2;
    }
    return "";
}

}  // namespace vireo::test
