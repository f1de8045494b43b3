/*
 * Encodes 16-bit PCM into MPEG-1 Layer II frames of 1152 samples per channel. l2_init fixes the
 * header, the allocation table and the average frame size; before each frame an l2_next_frame call
 * must settle the padding, because encoding reads the frame size it leaves in l2_encoder. Encoding
 * filters the input into 32 subbands, picks scale factors, lets a greedy heap spend the bit budget
 * and then packs the result. The stages hand their results on through fields of l2_encoder, so
 * their order is fixed. The constant tables are shared by all encoders and built once, on first
 * initialisation.
 */
#include "vireo/audio/l2.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <mutex>

namespace vireo {
namespace {

// The position in this array is the value written to the header's bitrate field, as kRates
// positions are for the sampling field, so neither may be reordered. chooseTable also compares
// against these positions.
constexpr int kBitrates[15] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
constexpr int kRates[3] = {44100, 48000, 32000};

// Quantisation classes: levels, grouped, bits per codeword.
struct QClass {
    int levels;
    // Nonzero when three samples share one codeword: 3 levels give 27 combinations, which fit in 5
    // bits where three separate 2-bit codes would take 6.
    int grouped;
    int bits;
};
constexpr QClass kClasses[17] = {
    {3, 1, 5},     {5, 1, 7},     {7, 0, 3},      {9, 1, 10},     {15, 0, 4},    {31, 0, 5},
    {63, 0, 6},    {127, 0, 7},   {255, 0, 8},    {511, 0, 9},    {1023, 0, 10}, {2047, 0, 11},
    {4095, 0, 12}, {8191, 0, 13}, {16383, 0, 14}, {32767, 0, 15}, {65535, 0, 16}};
constexpr double kSnrDb[17] = {7.00,  11.00, 16.00, 20.84, 25.28, 31.59, 37.75, 43.84, 49.89,
                               55.93, 61.96, 67.98, 74.01, 80.03, 86.05, 92.01, 98.01};

// Allocation table rows: nbal and the class of every code 1 .. 2^nbal - 1.
struct Row {
    int nbal;
    // Indexes kClasses. Code 1 is class 0 in each row, which lets Allocator::run charge a flat 60
    // sample bits for the first step.
    int cls[16];  // cls[0] unused
};
constexpr Row kRowA0 = {4, {-1, 0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
constexpr Row kRowA1 = {4, {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16}};
constexpr Row kRowA2 = {3, {-1, 0, 1, 2, 3, 4, 5, 16}};
constexpr Row kRowA3 = {2, {-1, 0, 1, 16}};
constexpr Row kRowC0 = {4, {-1, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};
constexpr Row kRowC1 = {3, {-1, 0, 1, 3, 4, 5, 6, 7}};

// Tables 0 and 1 share their rows and differ in the number of subbands (27 and 30), as do tables 2
// and 3 (8 and 12).
const Row* rowOf(int table, int sb) {
    if (table <= 1) {
        if (sb < 3) return &kRowA0;
        if (sb < 11) return &kRowA1;
        if (sb < 23) return &kRowA2;
        return &kRowA3;
    }
    return sb < 2 ? &kRowC0 : &kRowC1;
}
constexpr int kTableSubbands[4] = {27, 30, 8, 12};

// Prototype low-pass of the analysis window in units of 2^-16 x 1/32 (the second half mirrors
// the first).
constexpr int kWindowHalf[257] = {
    0,     -1,    -1,    -1,    -1,    -1,    -1,    -2,    -2,    -2,    -2,    -3,    -3,
    -4,    -4,    -5,    -5,    -6,    -7,    -7,    -8,    -9,    -10,   -11,   -13,   -14,
    -16,   -17,   -19,   -21,   -24,   -26,   -29,   -31,   -35,   -38,   -41,   -45,   -49,
    -53,   -58,   -63,   -68,   -73,   -79,   -85,   -91,   -97,   -104,  -111,  -117,  -125,
    -132,  -139,  -147,  -154,  -161,  -169,  -176,  -183,  -190,  -196,  -202,  -208,  -213,
    -218,  -222,  -225,  -227,  -228,  -228,  -227,  -224,  -221,  -215,  -208,  -200,  -189,
    -177,  -163,  -146,  -127,  -106,  -83,   -57,   -29,   2,     36,    72,    111,   153,
    197,   244,   294,   347,   401,   459,   519,   581,   645,   711,   779,   848,   919,
    991,   1064,  1137,  1210,  1283,  1356,  1428,  1498,  1567,  1634,  1698,  1759,  1817,
    1870,  1919,  1962,  2001,  2032,  2057,  2075,  2085,  2087,  2080,  2063,  2037,  2000,
    1952,  1893,  1822,  1739,  1644,  1535,  1414,  1280,  1131,  970,   794,   605,   402,
    185,   -45,   -288,  -545,  -814,  -1095, -1388, -1692, -2006, -2330, -2663, -3004, -3351,
    -3705, -4063, -4425, -4788, -5153, -5517, -5879, -6237, -6589, -6935, -7271, -7597, -7910,
    -8209, -8491, -8755, -8998, -9219, -9416, -9585, -9727, -9838, -9916, -9959, -9966, -9935,
    -9863, -9750, -9592, -9389, -9139, -8840, -8492, -8092, -7640, -7134, -6574, -5959, -5288,
    -4561, -3776, -2935, -2037, -1082, -70,   998,   2122,  3300,  4533,  5818,  7154,  8540,
    9975,  11455, 12980, 14548, 16155, 17799, 19478, 21189, 22929, 24694, 26482, 28289, 30112,
    31947, 33791, 35640, 37489, 39336, 41176, 43006, 44821, 46617, 48390, 50137, 51853, 53534,
    55178, 56778, 58333, 59838, 61289, 62684, 64019, 65290, 66494, 67629, 68692, 69679, 70590,
    71420, 72169, 72835, 73415, 73908, 74313, 74630, 74856, 74992, 75038};

struct Tables {
    // Scale factors fall by the cube root of two per index: sf[0] is 2, sf[3] is 1, sf[6] is 0.5.
    // A smaller index thus means a louder signal, which the min calls on indices rely on.
    double sf[64], sfInv[64], sf2[64], halfInv[64];
    float level[64];
    float snr[17];
    int bits36[17];
    float window[512];     // C[i], with the input's 1/32768 folded in
    float matrix[32][32];  // [j][i]: cos((2i + 1) j pi / 64)
};
Tables g_tables;
std::once_flag g_once;

void buildTables() {
    Tables& t = g_tables;
    for (int i = 0; i < 64; ++i) {
        t.sf[i] = 2.0 / std::pow(2.0, i / 3.0);
        t.sfInv[i] = 1.0 / t.sf[i];
        t.sf2[i] = 2.0 * t.sf[i];
        t.halfInv[i] = 0.5 / t.sf[i];
        // In steps of 3.01 dB, like snr, so that the two can be subtracted. It works out as 2 *
        // (16 - i / 3) - 3.32: 28.68 at index 0, 0.01 at 43 and -0.66 at 44, so from 44 on a
        // subband counts as silent.
        t.level[i] =
            static_cast<float>((2.0 * std::log10(32768.0 * t.sf[i]) - 1.0) * 3.321928094887362);
    }
    for (int c = 0; c < 17; ++c) {
        t.snr[c] = static_cast<float>(kSnrDb[c] / 3.0103);
        // Sample bits of one subband over a whole frame: 36 codes, or 12 codewords of three when
        // grouped. Class 0 costs 12 * 5 = 60, class 2 costs 36 * 3 = 108.
        t.bits36[c] = kClasses[c].grouped ? 12 * kClasses[c].bits : 36 * kClasses[c].bits;
    }
    for (int i = 0; i < 512; ++i) {
        const int h = i <= 256 ? kWindowHalf[i] : kWindowHalf[512 - i];
        // Moving on by 64 taps negates every matrixing cosine, so the odd blocks of 64 carry that
        // sign here. l2_analysis can then add all eight blocks into the same 64 sums.
        const double c = h / 65536.0 / 32.0 * ((i / 64) % 2 ? -1.0 : 1.0);
        t.window[i] = static_cast<float>(c / 32768.0);
    }
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j)
            t.matrix[j][i] = static_cast<float>(std::cos((2 * i + 1) * j * M_PI / 64.0));
}

// Bits of the scale factors of one unit including its 2 scfsi bits.
constexpr int kScfBits[4] = {20, 14, 8, 14};

// Packs codes into 32-bit words, most significant bit first. Between calls fill_ stays below 32
// and acc_ holds just the pending bits, so 16 more cannot overflow it. The output buffer needs
// room for the frame rounded up to whole words.
class BitWriter {
public:
    explicit BitWriter(uint32_t* out) : out_(out) {}
    void put(uint32_t value, int n) {
        // n <= 16 except for the header word.
        if (n == 0) return;
        // A 32-bit value would make the mask below shift 1u by 32, which is undefined, so it goes
        // out as two halves.
        if (n > 16) {
            put(value >> 16, n - 16);
            put(value & 0xFFFF, 16);
            return;
        }
        acc_ = acc_ << n | (value & ((1u << n) - 1));
        fill_ += n;
        if (fill_ >= 32) {
            fill_ -= 32;
            out_[word_++] = static_cast<uint32_t>(acc_ >> fill_);
        }
        acc_ &= (uint64_t{1} << fill_) - 1;
    }
    int bits() const { return word_ * 32 + fill_; }
    // Pads with zeros to the frame size and flushes the partial word left-aligned. A frame of 417
    // bytes is 3336 bits: 104 full words, then one with 8 bits at its top.
    void finish(int totalBits) {
        while (bits() < totalBits) put(0, std::min(16, totalBits - bits()));
        if (fill_ > 0) out_[word_++] = static_cast<uint32_t>(acc_ << (32 - fill_));
        fill_ = 0;
        acc_ = 0;
    }

private:
    uint32_t* out_;
    uint64_t acc_ = 0;
    int fill_ = 0;
    int word_ = 0;
};

// Feeds the low n bits of value, highest first, through a CRC-16 with polynomial 0x8005. Calls
// chain, so fields of different widths can follow one another; the caller supplies the start
// value.
uint16_t crcUpdate(uint16_t crc, uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i) {
        const bool bit = (value >> i & 1) != 0;
        const bool top = (crc & 0x8000) != 0;
        crc = static_cast<uint16_t>(crc << 1);
        if (bit != top) crc ^= 0x8005;
    }
    return crc;
}

// Columns group the rates up to 48, 96 and 160 kbps and those above. Stereo at 128 kbps (index 8)
// falls in column 2 and gets A with 27 subbands; mono at 96 kbps and 44.1 kHz (index 6) gets B
// with 30. A to D are the table numbers 0 to 3 used by rowOf and kTableSubbands.
int chooseTable(int nch, int sampling, int bitrateIndex) {
    enum { A, B, C, D };
    const int col = bitrateIndex <= 2 ? 0 : bitrateIndex <= 6 ? 1 : bitrateIndex <= 9 ? 2 : 3;
    if (nch == 1) {
        if (col == 0) return sampling == 2 ? D : C;
        if (sampling == 1) return A;
        if (col == 1) return bitrateIndex == 6 ? B : A;
        return B;
    }
    if (col == 0) return sampling == 2 ? D : C;
    if (col == 1) return sampling == 2 ? D : C;
    if (col == 2) return A;
    return sampling == 1 ? A : B;
}

// Scale factors and selection of one channel.
void scaleFactors(l2_encoder& e, int ch) {
    const Tables& t = g_tables;
    for (int sb = 0; sb < e.sblimit; ++sb) {
        int s[3];
        for (int part = 0; part < 3; ++part) {
            float m = 0;
            for (int j = 0; j < 12; ++j) m = std::max(m, std::fabs(e.sb[ch][part][j][sb]));
            // A peak of 0.6 gets index 5 (0.63), as index 6 is only 0.5. Silence stays at 62; a
            // peak of 2 or more ends at 0 and is left to the clamp in quantise.
            int i = 62;
            while (i > 0 && !(t.sf[i] > m)) --i;
            // The largest i with sf[i] > m: walk down from 62 to the first index that holds m.
            s[part] = i;
        }
        auto cls = [](int d) { return d >= 3 ? 0 : d >= 1 ? 1 : d == 0 ? 2 : d >= -2 ? 3 : 4; };
        // Row and column are the classes of the index steps between neighbouring parts; each digit
        // names the entry of pick that a part uses. No pattern gives a part an index above its
        // own, so its samples still fit the scale. Indices 10, 12, 11 step by 2 and -1, select 444
        // and all become 10, which sends one factor instead of three.
        static constexpr int kPattern[5][5] = {{123, 122, 122, 133, 123},
                                               {113, 111, 111, 444, 113},
                                               {111, 111, 111, 333, 113},
                                               {222, 222, 222, 333, 123},
                                               {123, 122, 122, 133, 123}};
        const int pattern = kPattern[cls(s[1] - s[0])][cls(s[2] - s[1])];
        const int pick[5] = {0, s[0], s[1], s[2], std::min(s[0], s[2])};
        for (int part = 0, p = pattern; part < 3; ++part) {
            const int digit = part == 0 ? p / 100 : part == 1 ? p / 10 % 10 : p % 10;
            e.scf[ch][part][sb] = pick[digit];
        }
        // Tells which factors are sent, yet scf keeps all three values, because pack looks them up
        // by part when quantising.
        e.scfsi[ch][sb] = pattern == 123                     ? 0
                          : pattern == 122 || pattern == 133 ? 3
                          : pattern == 113                   ? 1
                                                             : 2;
    }
}

// The smallest index is the largest factor, so the loudest part of the frame stands for the whole
// subband in the allocation.
int minScf(const l2_encoder& e, int ch, int sb) {
    return std::min({e.scf[ch][0][sb], e.scf[ch][1][sb], e.scf[ch][2][sb]});
}

// One allocation unit: a channel's subband, or an intensity subband (ch -1).
struct Unit {
    int sb;
    int ch;
    float level;
};

// Greedy allocation over a binary max-heap of unit numbers, rooted at index 1 so that the children
// of pos are 2 * pos and 2 * pos + 1. key[u] is how far the unit's noise still lies above the
// floor, in 3.01 dB steps. The caller zeroes e.alloc and fills units and count before calling run.
struct Allocator {
    explicit Allocator(l2_encoder& encoder) : e(encoder) {}
    l2_encoder& e;
    Unit units[64] = {};
    int count = 0;
    float key[65] = {};
    int heap[65] = {};
    int size = 0;

    float keyOf(int u) const {
        const Unit& x = units[u];
        // An intensity unit holds the same code in both channels, so channel 0 answers for it.
        const int ch = x.ch < 0 ? 0 : x.ch;
        const int j = e.alloc[ch][x.sb];
        const float snr = j == 0 ? 0.0f : g_tables.snr[rowOf(e.table, x.sb)->cls[j]];
        return x.level - snr;
    }
    void up(int pos) {
        const int u = heap[pos];
        while (pos > 1 && key[u] > key[heap[pos / 2]]) {
            heap[pos] = heap[pos / 2];
            pos /= 2;
        }
        heap[pos] = u;
    }
    void down(int pos) {
        const int u = heap[pos];
        for (;;) {
            int child = 2 * pos;
            if (child > size) break;
            if (child + 1 <= size && key[heap[child + 1]] > key[heap[child]]) ++child;
            // On equal keys the unit sinks, so one that was just raised gives way to another with
            // the same need.
            if (key[u] > key[heap[child]]) break;
            heap[pos] = heap[child];
            pos = child;
        }
        heap[pos] = u;
    }
    void removeRoot() {
        heap[1] = heap[size--];
        if (size > 0) down(1);
    }
    void run(int bitsLeft) {
        for (int u = 0; u < count; ++u) {
            key[u] = keyOf(u);
            heap[++size] = u;
            up(size);
        }
        // A unit whose noise already lies below the 16-bit sample step gains nothing; silence
        // thus codes no samples.
        while (size > 0 && key[heap[1]] > 0) {
            const int u = heap[1];
            const Unit& x = units[u];
            const int ch = x.ch < 0 ? 0 : x.ch;
            const Row* row = rowOf(e.table, x.sb);
            const int j = e.alloc[ch][x.sb];
            int cost;
            if (j == 0) {
                // The first step also pays for scfsi and scale factors, which pack leaves out at
                // code 0. An intensity unit sends its samples once but the scale factors of both
                // channels.
                cost = 60 + kScfBits[e.scfsi[ch][x.sb]];
                if (x.ch < 0) cost += kScfBits[e.scfsi[1][x.sb]];
            } else {
                cost = g_tables.bits36[row->cls[j + 1]] - g_tables.bits36[row->cls[j]];
            }
            // bitsLeft only shrinks, so a unit that cannot pay now never will and leaves the heap;
            // others with a cheaper step go on.
            if (cost > bitsLeft) {
                removeRoot();
                continue;
            }
            bitsLeft -= cost;
            e.alloc[ch][x.sb] = j + 1;
            if (x.ch < 0) e.alloc[1][x.sb] = j + 1;
            // The row's last code has no successor, so the unit must leave before cls[j + 1] is
            // read past it.
            if (j + 1 == (1 << row->nbal) - 1) {
                removeRoot();
            } else {
                key[u] = keyOf(u);
                down(1);
            }
        }
    }
};

// Bits of the first code whose class reaches the level (0 for a unit at or below level 0).
int estimate(const l2_encoder& e, int sb, float level) {
    if (level <= 0) return 0;
    const Row* row = rowOf(e.table, sb);
    // The second highest code is where the search stops at the latest: with nbal 2 that is code 2,
    // class 1, 84 bits. A real estimate is at least 60, so jointStereo can take 0 to mean silence.
    const int last = (1 << row->nbal) - 2;
    int j = 1;
    while (j < last && g_tables.snr[row->cls[j]] < level) ++j;
    return g_tables.bits36[row->cls[j]];
}

// The joint-stereo decision; returns the bits left for the allocation.
int jointStereo(l2_encoder& e, int bitsBefore) {
    const int K = e.coded_limit, S = e.sblimit;
    int est[2][32] = {};
    // Demand in sample, scfsi and scale factor bits. Allocation fields are kept apart because
    // their number depends on the bound.
    int T = 0;
    for (int sb = 0; sb < K; ++sb)
        for (int ch = 0; ch < 2; ++ch) {
            const float level = g_tables.level[minScf(e, ch, sb)];
            if (level > 0) {
                est[ch][sb] = estimate(e, sb, level);
                T += est[ch][sb] + kScfBits[e.scfsi[ch][sb]];
            }
        }
    // One set of allocation fields is sent in any case; a second covers the subbands below the
    // bound. Plain stereo therefore pays cum[S] twice, a joint frame cum[S] plus cum[bound].
    const int A1 = bitsBefore - e.cum[S];
    if (T + e.cum[S] <= A1) {
        e.frame_mode = L2_STEREO;
        e.mode_extension = 0;
        // encode widens this to S, so subbands 27 to 29 of table 1, which get no samples, still
        // write both allocation fields.
        e.bound = K;
        return A1 - e.cum[S];
    }
    static constexpr int kBounds[3] = {16, 12, 8};
    static constexpr int kExt[3] = {3, 2, 1};
    int taken = -1;
    for (int b = 0; b < 3 && taken < 0; ++b) {
        const int bound = kBounds[b];
        if (K < bound) continue;
        // T carries over between trials, so each one converts just the subbands from its bound up
        // to the previous bound, for example 12 to 15 after 16 has failed.
        const int end = b == 0 ? K : std::min(K, kBounds[b - 1]);
        for (int sb = bound; sb < end; ++sb) {
            if (est[0][sb] == 0 && est[1][sb] == 0) continue;
            // A silent channel joined with an audible one must now send its scale factors too, so
            // T can rise. When both are audible, the cheaper set of samples is saved.
            for (int ch = 0; ch < 2; ++ch)
                if (est[ch][sb] == 0) T += kScfBits[e.scfsi[ch][sb]];
            T -= std::min(est[0][sb], est[1][sb]);
        }
        if (T + e.cum[bound] <= A1) taken = b;
    }
    e.frame_mode = L2_JOINT_STEREO;
    // Bound 4 is taken without a test; the allocator then leaves out whatever the budget cannot
    // cover.
    if (taken < 0) {
        e.bound = 4;
        e.mode_extension = 0;
    } else {
        e.bound = kBounds[taken];
        e.mode_extension = kExt[taken];
    }
    return A1 - e.cum[std::min(e.bound, K)];
}

int quantise(double x, double scale, int levels) {
    const double half = levels / 2.0;
    const int code = static_cast<int>(x * scale * half + half);
    return std::clamp(code, 0, levels - 1);
}

void pack(l2_encoder& e, uint32_t* out) {
    const Tables& t = g_tables;
    const int nch = e.nch;
    const int S = e.sblimit;
    const int bound = std::min(e.bound, S);
    uint32_t header = e.header | static_cast<uint32_t>(e.padding) << 9 |
                      static_cast<uint32_t>(e.frame_mode) << 6 |
                      static_cast<uint32_t>(e.mode_extension) << 4;
    BitWriter w(out);
    w.put(header, 32);
    // The checksum precedes most of what it covers, so this pass runs first. It must take the
    // allocation and scfsi fields in the same order and widths as the writes below.
    if (e.s.crc) {
        uint16_t crc = crcUpdate(0xFFFF, header & 0xFFFF, 16);
        for (int sb = 0; sb < S; ++sb) {
            const int nbal = rowOf(e.table, sb)->nbal;
            for (int ch = 0; ch < (sb < bound ? nch : 1); ++ch)
                crc = crcUpdate(crc, e.alloc[ch][sb], nbal);
        }
        for (int sb = 0; sb < S; ++sb)
            for (int ch = 0; ch < nch; ++ch)
                if (e.alloc[ch][sb]) crc = crcUpdate(crc, e.scfsi[ch][sb], 2);
        w.put(crc, 16);
    }
    for (int sb = 0; sb < S; ++sb) {
        const int nbal = rowOf(e.table, sb)->nbal;
        for (int ch = 0; ch < (sb < bound ? nch : 1); ++ch) w.put(e.alloc[ch][sb], nbal);
    }
    for (int sb = 0; sb < S; ++sb)
        for (int ch = 0; ch < nch; ++ch)
            if (e.alloc[ch][sb]) w.put(e.scfsi[ch][sb], 2);
    for (int sb = 0; sb < S; ++sb)
        for (int ch = 0; ch < nch; ++ch) {
            if (!e.alloc[ch][sb]) continue;
            switch (e.scfsi[ch][sb]) {
                case 0:
                    for (int p = 0; p < 3; ++p) w.put(e.scf[ch][p][sb], 6);
                    break;
                case 1:
                    w.put(e.scf[ch][0][sb], 6);
                    w.put(e.scf[ch][2][sb], 6);
                    break;
                case 2:
                    w.put(e.scf[ch][0][sb], 6);
                    break;
                default:
                    w.put(e.scf[ch][0][sb], 6);
                    w.put(e.scf[ch][1][sb], 6);
                    break;
            }
        }
    for (int part = 0; part < 3; ++part) {
        // Intensity scale of each intensity subband in this part.
        int intensity[32] = {};
        // Intensity subbands share codes made from half the channel sum; comparing the full sum
        // with sf2 spares the halving. This scale is not sent: the stream carries each channel's
        // own factors instead.
        for (int sb = bound; sb < S; ++sb) {
            if (!e.alloc[0][sb]) continue;
            float m = 0;
            for (int j = 0; j < 12; ++j)
                m = std::max(m, std::fabs(e.sb[0][part][j][sb] + e.sb[1][part][j][sb]));
            int i = 62;
            while (i > 0 && !(t.sf2[i] >= m)) --i;
            intensity[sb] = i;
        }
        for (int g = 0; g < 4; ++g)
            for (int sb = 0; sb < S; ++sb)
                for (int ch = 0; ch < (sb < bound ? nch : 1); ++ch) {
                    const int j = e.alloc[ch][sb];
                    if (!j) continue;
                    const QClass& q = kClasses[rowOf(e.table, sb)->cls[j]];
                    int c[3];
                    for (int k = 0; k < 3; ++k) {
                        const int n = 3 * g + k;
                        if (sb < bound) {
                            c[k] = quantise(e.sb[ch][part][n][sb], t.sfInv[e.scf[ch][part][sb]],
                                            q.levels);
                        } else {
                            const double x = (e.sb[0][part][n][sb] + e.sb[1][part][n][sb]) * 0.5;
                            c[k] = quantise(x, t.sfInv[intensity[sb]], q.levels);
                        }
                    }
                    // Codes 2, 1, 0 at 3 levels become 2 + 3 * (1 + 3 * 0) = 5.
                    if (q.grouped) {
                        w.put(static_cast<uint32_t>(c[0] + q.levels * (c[1] + q.levels * c[2])),
                              q.bits);
                    } else {
                        for (int k = 0; k < 3; ++k) w.put(static_cast<uint32_t>(c[k]), q.bits);
                    }
                }
    }
    w.finish(e.frame_bits);
}

int prepare(l2_encoder& e) {
    e.frame_bits = 8 * e.frame_bytes;
    e.padding = 0;
    if (e.fraction != 0) {
        if (e.padding_acc > e.fraction - 1) {
            e.padding_acc -= e.fraction;
        } else {
            e.padding = 1;
            e.frame_bits += 8;
            e.padding_acc += 1 - e.fraction;
        }
    }
    return e.frame_bits / 8;
}

int encode(l2_encoder& e, uint32_t* out) {
    const int nch = e.nch;
    for (int ch = 0; ch < nch; ++ch) {
        l2_analysis(e, ch);
        scaleFactors(e, ch);
    }
    // The allocator raises codes from 0, and pack also reads the subbands from coded_limit to
    // sblimit, which get no unit.
    std::memset(e.alloc, 0, sizeof e.alloc);
    const int K = e.coded_limit, S = e.sblimit;
    int bits = e.frame_bits - 32 - (e.s.crc ? 16 : 0);
    Allocator a(e);
    if (nch == 1) {
        bits -= e.cum[S];
        e.frame_mode = L2_SINGLE_CHANNEL;
        e.mode_extension = 0;
        e.bound = S;
        for (int sb = 0; sb < K; ++sb)
            a.units[a.count++] = {sb, 0, g_tables.level[minScf(e, 0, sb)]};
    } else {
        if (e.s.mode == L2_JOINT_STEREO) {
            bits = jointStereo(e, bits);
        } else {
            bits -= 2 * e.cum[S];
            e.frame_mode = e.s.mode;
            e.mode_extension = 0;
            e.bound = S;
        }
        const int bound = std::min(e.bound, K);
        for (int sb = 0; sb < K; ++sb) {
            if (sb < bound) {
                for (int ch = 0; ch < 2; ++ch)
                    a.units[a.count++] = {sb, ch, g_tables.level[minScf(e, ch, sb)]};
            } else {
                // The shared code has to serve the louder of the two channels.
                const float level =
                    std::max(g_tables.level[minScf(e, 0, sb)], g_tables.level[minScf(e, 1, sb)]);
                a.units[a.count++] = {sb, -1, level};
            }
        }
        // A plain-stereo frame codes every subband per channel.
        if (e.bound >= K) e.bound = S;
    }
    a.run(bits);
    pack(e, out);
    return e.frame_bits / 8;
}

}  // namespace

int l2_bitrate_index(int kbps) {
    for (int i = 0; i < 15; ++i)
        if (kBitrates[i] == kbps) return i;
    return -1;
}
int l2_sampling_index(int hz) {
    for (int i = 0; i < 3; ++i)
        if (kRates[i] == hz) return i;
    return -1;
}
int l2_bitrate_kbps(int index) {
    // An index out of range gives 0, the same value as index 0.
    return index >= 0 && index < 15 ? kBitrates[index] : 0;
}
int l2_sampling_hz(int index) {
    return index >= 0 && index < 3 ? kRates[index] : 0;
}

void l2_tables_init() {
    std::call_once(g_once, buildTables);
}

void l2_init(l2_encoder& e, const l2_settings& s) {
    l2_tables_init();
    e.s = s;
    e.nch = s.mode == L2_SINGLE_CHANNEL ? 1 : 2;
    // 1152 samples over 8 bits is the 144, times 1000 for kbps. 192 kbps at 48 kHz gives exactly
    // 576, so fraction is 0 and no frame is padded.
    const double exact = 144000.0 * kBitrates[s.bitrate_index] / kRates[s.sampling_index];
    e.frame_bytes = static_cast<int>(exact);
    e.fraction = exact - e.frame_bytes;
    e.padding_acc = -e.fraction;
    e.table = chooseTable(e.nch, s.sampling_index, s.bitrate_index);
    e.sblimit = kTableSubbands[e.table];
    e.coded_limit = std::min(e.sblimit, 27);
    e.cum[0] = 0;
    // cum[n] is the allocation bits of one channel's subbands below n; it stays level from sblimit
    // on.
    for (int sb = 0; sb < 32; ++sb)
        e.cum[sb + 1] = e.cum[sb] + (sb < e.sblimit ? rowOf(e.table, sb)->nbal : 0);
    // The protection bit is inverted: 1 means that no CRC follows.
    e.header = 0xFFFu << 20 | 1u << 19 | 2u << 17 | (s.crc ? 0u : 1u) << 16 |
               static_cast<uint32_t>(s.bitrate_index) << 12 |
               static_cast<uint32_t>(s.sampling_index) << 10;
    // The first frame is filtered against silence. Later frames need the history kept, as the
    // 512-tap window reaches 480 samples back before their first block.
    std::memset(e.history, 0, sizeof e.history);
    e.history_pos[0] = e.history_pos[1] = 0;
}

int l2_next_frame_mono(l2_encoder& e) {
    return prepare(e);
}
int l2_next_frame_stereo(l2_encoder& e) {
    return prepare(e);
}
int l2_encode_frame_mono(l2_encoder& e, uint32_t* out) {
    return encode(e, out);
}
int l2_encode_frame_stereo(l2_encoder& e, uint32_t* out) {
    return encode(e, out);
}

// The filterbank built for AVX2 beside the plain build, chosen as the program loads: each output
// sums the same products in the same order either way. ThreadSanitizer builds keep the plain
// one, as the choice runs before the sanitizer's runtime is up.
#ifdef __SANITIZE_THREAD__
#define L2_AVX2_CLONES
#else
#define L2_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#endif

L2_AVX2_CLONES void l2_analysis(l2_encoder& e, int ch) {
    const Tables& t = g_tables;
    float* x = e.history[ch];
    int pos = e.history_pos[ch];
    const int16_t* in = e.input[ch];
    for (int step = 0; step < 36; ++step) {
        // x is a ring of 512 samples; X[i] of the standard is x[(pos + i) & 511], newest at i = 0.
        // Each sample is also kept 512 further on, so X is the one run from x + pos.
        for (int i = 0; i < 32; ++i) {
            pos = (pos - 1) & 511;
            x[pos] = x[pos + 512] = in[32 * step + i];
        }
        const float* X = x + pos;
        float y[64] = {};
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 64; ++i) y[i] += t.window[i + 64 * j] * X[i + 64 * j];
        // Matrixing: cos((2i + 1)(k - 16) pi / 64) is even in k - 16 and changes sign at
        // 64 - (k - 16), so the 64 inputs fold into 32 (the term at k = 48 is zero).
        float z[32];
        z[0] = y[16];
        for (int j = 1; j <= 16; ++j) z[j] = y[16 + j] + y[16 - j];
        for (int j = 17; j < 32; ++j) z[j] = y[16 + j] - y[80 - j];
        float s[32] = {};
        // With j outermost, each s[sb] adds its terms in rising j; another order could round
        // differently and change the coded bits.
        for (int j = 0; j < 32; ++j)
            for (int sb = 0; sb < 32; ++sb) s[sb] += t.matrix[j][sb] * z[j];
        for (int sb = 0; sb < 32; ++sb) e.sb[ch][step / 12][step % 12][sb] = s[sb];
    }
    e.history_pos[ch] = pos;
}

}  // namespace vireo
