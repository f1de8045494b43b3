#include "../src/Yuy2Pack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// A planar 4:2:0 picture whose chroma rows are given; luma samples are their own positions.
struct Picture {
    int width, height;
    std::vector<uint8_t> y, cb, cr;
    Picture(int w, int h, const std::vector<int>& rows) : width(w), height(h) {
        y.resize(size_t(w) * h);
        for (size_t i = 0; i < y.size(); ++i) y[i] = uint8_t(i * 7);
        for (int v : rows) {
            cb.insert(cb.end(), size_t(w / 2), uint8_t(v));
            cr.insert(cr.end(), size_t(w / 2), uint8_t(255 - v));
        }
    }
    std::vector<uint8_t> pack() const {
        const uint8_t* const planes[3] = {y.data(), cb.data(), cr.data()};
        const int strides[3] = {width, width / 2, width / 2};
        std::vector<uint8_t> out(size_t(width) * 2 * height);
        media::pack_420_to_yuy2(planes, strides, width, height, out.data(), size_t(width) * 2);
        return out;
    }
};

// Every sample of line `y` of a packed picture: luma as stored, both chroma as expected.
void expect_line(const Picture& p, const std::vector<uint8_t>& out, int y, int cb) {
    for (int x = 0; x < p.width / 2; ++x) {
        const uint8_t* s = &out[(size_t(y) * p.width + 2 * x) * 2];
        ASSERT_EQ(s[0], p.y[size_t(y) * p.width + 2 * x]) << "line " << y << " x " << x;
        ASSERT_EQ(s[2], p.y[size_t(y) * p.width + 2 * x + 1]) << "line " << y << " x " << x;
        ASSERT_EQ(s[1], cb) << "line " << y << " x " << x;
        ASSERT_EQ(s[3], 255 - cb) << "line " << y << " x " << x;
    }
}

// Chroma that changes evenly from row to row comes back on the line's own position, midway
// between two lines a row; flat chroma stays flat to the first and the last line. The widths
// take the wide and the narrow vector loops and the sample-by-sample ones.
TEST(Yuy2Pack, ChromaLandsAtEachLinesPosition) {
    for (int width : {32, 42, 150}) {
        SCOPED_TRACE(width);
        std::vector<int> ramp;
        for (int k = 0; k < 12; ++k) ramp.push_back(16 + 8 * k);
        const Picture p(width, 24, ramp);
        const std::vector<uint8_t> out = p.pack();
        for (int y = 3; y < 21; ++y) expect_line(p, out, y, 14 + 4 * y);
    }
    for (int height : {24, 23, 2}) {
        SCOPED_TRACE(height);
        const Picture flat(16, height, std::vector<int>(size_t(height + 1) / 2, 90));
        const std::vector<uint8_t> out = flat.pack();
        for (int y = 0; y < height; ++y) expect_line(flat, out, y, 90);
    }
}

// Steps of full swing overshoot; each sample is the clamped weighted sum of its four rows.
TEST(Yuy2Pack, OvershootIsClamped) {
    std::mt19937 rng(7);
    std::vector<int> rows(16);
    for (int& v : rows) v = rng() % 2 ? 255 : 0;
    for (int width : {40, 150}) {
        SCOPED_TRACE(width);
        const Picture p(width, 32, rows);
        const std::vector<uint8_t> out = p.pack();
        for (int y = 0; y < 32; ++y) {
            const media::chroma_taps t = media::chroma_taps_420(y, 32);
            int sum = 64;
            for (int i = 0; i < 4; ++i) sum += t.weight[i] * rows[size_t(t.row[i])];
            expect_line(p, out, y, std::clamp(sum >> 7, 0, 255));
        }
    }
}

// Chroma and luma that change along the line land at their own pairs: every sample of a random
// picture is its sum of four rows, through each loop width.
TEST(Yuy2Pack, EverySampleKeepsItsPlace) {
    std::mt19937 rng(11);
    for (int width : {2, 34, 150, 720}) {
        SCOPED_TRACE(width);
        const int height = 9, pairs = width / 2, rows = (height + 1) / 2;
        std::vector<uint8_t> y(size_t(width) * height), cb(size_t(pairs) * rows),
            cr(size_t(pairs) * rows);
        for (auto* plane : {&y, &cb, &cr})
            for (uint8_t& v : *plane) v = uint8_t(rng());
        const uint8_t* const planes[3] = {y.data(), cb.data(), cr.data()};
        const int strides[3] = {width, pairs, pairs};
        std::vector<uint8_t> out(size_t(width) * 2 * height);
        media::pack_420_to_yuy2(planes, strides, width, height, out.data(), size_t(width) * 2);
        for (int line = 0; line < height; ++line) {
            const media::chroma_taps t = media::chroma_taps_420(line, height);
            for (int x = 0; x < pairs; ++x) {
                int b = 64, r = 64;
                for (int i = 0; i < 4; ++i) {
                    b += t.weight[i] * cb[size_t(t.row[i]) * pairs + x];
                    r += t.weight[i] * cr[size_t(t.row[i]) * pairs + x];
                }
                const uint8_t* s = &out[(size_t(line) * width + 2 * x) * 2];
                const uint8_t want[4] = {
                    y[size_t(line) * width + 2 * x], uint8_t(std::clamp(b >> 7, 0, 255)),
                    y[size_t(line) * width + 2 * x + 1], uint8_t(std::clamp(r >> 7, 0, 255))};
                for (int k = 0; k < 4; ++k)
                    ASSERT_EQ(s[k], want[k]) << "line " << line << " pair " << x << " byte " << k;
            }
        }
    }
}

}  // namespace
