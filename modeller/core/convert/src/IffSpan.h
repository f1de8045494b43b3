// A span of a LightWave (IFF) file read big-endian, chunk by chunk.
#pragma once

#include "convert/Model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace convert {

// A span of the file read big-endian; a read past its end fails and reads
// nothing, so a damaged file reads short, never wild.
class IffSpan {
public:
    IffSpan(const std::string& bytes, size_t begin, size_t end)
        : bytes_(bytes), at_(begin), end_(std::min(end, bytes.size())) {}
    bool Empty() const { return at_ >= end_; }
    size_t At() const { return at_; }
    size_t End() const { return end_; }
    bool Skip(size_t n) {
        if (n > end_ - std::min(at_, end_)) return false;
        at_ += n;
        return true;
    }
    std::optional<uint32_t> U(int bytes) {
        if (size_t(bytes) > end_ - std::min(at_, end_)) return std::nullopt;
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v = v << 8 | uint8_t(bytes_[at_++]);
        return v;
    }
    std::optional<double> F4() {
        const auto bits = U(4);
        if (!bits) return std::nullopt;
        float f;
        static_assert(sizeof f == 4);
        const uint32_t b = *bits;
        std::memcpy(&f, &b, 4);
        if (!std::isfinite(f)) return std::nullopt;
        return f;
    }
    std::optional<Vec3> Vec() {
        const auto x = F4(), y = F4(), z = F4();
        if (!x || !y || !z) return std::nullopt;
        return Vec3{*x, *y, *z};
    }
    // A name ending in NUL, padded to an even length.
    std::optional<std::string> S0() {
        const size_t nul = bytes_.find('\0', at_);
        if (Empty() || nul == std::string::npos || nul >= end_) return std::nullopt;
        std::string s = bytes_.substr(at_, nul - at_);
        at_ = nul + 1;
        if ((s.size() + 1) % 2 != 0) ++at_;
        at_ = std::min(at_, end_);
        return s;
    }
    // The next chunk: its id, and a span over its data (the reader moves
    // past it, and past its padding byte).
    std::optional<std::pair<std::string, IffSpan>> Chunk(int lengthBytes) {
        if (end_ - std::min(at_, end_) < size_t(4 + lengthBytes)) return std::nullopt;
        std::string id = bytes_.substr(at_, 4);
        at_ += 4;
        const uint32_t length = *U(lengthBytes);
        if (length > end_ - at_) return std::nullopt;  // cut short
        const IffSpan data(bytes_, at_, at_ + length);
        at_ = std::min(end_, at_ + length + (length % 2));
        return std::make_pair(std::move(id), data);
    }

private:
    const std::string& bytes_;
    size_t at_, end_;
};

}  // namespace convert
