/*
 * Inflates the compressed body of a file: a total size followed by blocks, each with a small
 * header and its own deflate stream. Inflate walks the blocks in order, since each may refer back
 * to the output before it, and checks every size before using it. Each failure goes through Fail,
 * so a returned string has exactly the announced length.
 */
#include "XFileInflate.h"

#include "rm/Errors.h"

#include <zlib.h>

#include <cstring>

namespace rm::xfile::detail {

namespace {

// Each block inflates to at most this much, and the next block may reach
// back over all of it.
constexpr size_t kBlock = 32768;

// Reads n bytes, lowest first: 0x34 0x12 gives 0x1234. The caller must have checked that they are
// there. The cast to unsigned char keeps bytes above 0x7F from spreading their sign.
uint32_t Read(std::string_view d, size_t at, size_t n) {
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= uint32_t(static_cast<unsigned char>(d[at + i])) << (8 * i);
    return v;
}

// Ties inflateEnd to scope, so the zlib state is also freed when an error leaves Inflate early. It
// runs only if the start succeeded.
class Stream {
public:
    Stream() {
        std::memset(&z_, 0, sizeof z_);
        // Negative window bits select raw deflate data, with no zlib header or checksum.
        ok_ = inflateInit2(&z_, -MAX_WBITS) == Z_OK;
    }
    ~Stream() {
        if (ok_) inflateEnd(&z_);
    }
    // zlib's inner state points back at its z_stream, so a copy would not work and would be freed
    // twice.
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    bool ok() const { return ok_; }
    z_stream& z() { return z_; }

private:
    z_stream z_;
    bool ok_ = false;
};

}  // namespace

std::string Inflate(std::string_view body, const std::string& source, uint64_t limit) {
    auto bad = [&](const std::string& what, size_t at) {
        // Offsets count from the start of the file, header included.
        Fail(err::BadFile, source + ": " + what + " (at byte " + std::to_string(at + 16) + ").");
    };
    // The size the whole file inflates to, its 16-byte header included.
    if (body.size() < 4) bad("the compressed data ends before its size", 0);
    const uint64_t total = Read(body, 0, 4);
    if (total < 16) bad("the inflated size " + std::to_string(total) + " is too small", 0);
    // The test above guarantees that the subtraction cannot wrap. The limit is checked before
    // memory of that size is reserved.
    if (total - 16 > limit)
        bad("the file would inflate to " + std::to_string(total) + " bytes, more than the " +
                std::to_string(limit) + " read",
            0);
    const size_t want = size_t(total - 16);

    Stream stream;
    if (!stream.ok()) Fail(err::BadFile, source + ": the inflater could not start.");
    z_stream& z = stream.z();
    std::string out;
    out.reserve(want);
    size_t at = 4;
    // A total of exactly 16 gives an empty string without reading a block. Bytes after the last
    // needed block are ignored.
    while (out.size() < want) {
        // Block header: inflated size, compressed size (the "CK" mark
        // included), the mark.
        if (body.size() - at < 6) bad("the compressed data ends inside a block header", at);
        const size_t inflated = Read(body, at, 2), packed = Read(body, at + 2, 2);
        // Refusing 0 means each round adds output, and the last test keeps a block from running
        // past the announced total.
        if (inflated == 0 || inflated > kBlock || inflated > want - out.size())
            bad("a block inflates to " + std::to_string(inflated) + " bytes", at);
        // The size counts from the mark, after the two 2-byte fields. This check also keeps at
        // within the body, so the subtractions from body.size() cannot wrap.
        if (packed < 2 || packed > body.size() - at - 4)
            bad("a block's compressed size " + std::to_string(packed) + " runs past the data",
                at + 2);
        if (body[at + 4] != 'C' || body[at + 5] != 'K') bad("a block lacks its 'CK' mark", at + 4);

        const size_t start = out.size();
        out.resize(start + inflated);
        if (inflateReset(&z) != Z_OK) bad("the inflater could not restart", at);
        // The reset clears zlib's window, so the last 32768 bytes of output, or fewer near the
        // start, are handed back as a dictionary. This has to follow the reset.
        if (start > 0) {
            const size_t back = std::min(start, kBlock);
            if (inflateSetDictionary(&z, reinterpret_cast<const Bytef*>(out.data() + start - back),
                                     uInt(back)) != Z_OK)
                bad("the inflater refused the previous block", at);
        }
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data() + at + 6));
        z.avail_in = uInt(packed - 2);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + start);
        z.avail_out = uInt(inflated);
        // The block's whole input and output space are at hand, so a single call must reach the
        // end of the stream; any other result is an error.
        const int r = inflate(&z, Z_FINISH);
        if (r != Z_STREAM_END) {
            if (r == Z_BUF_ERROR && z.avail_out == 0)
                bad("a block inflates to more than the " + std::to_string(inflated) +
                        " bytes it declares",
                    at);
            bad(std::string("a block cannot be inflated") +
                    (z.msg ? std::string(": ") + z.msg : ""),
                at + 6);
        }
        if (z.avail_out != 0)
            bad("a block inflates to " + std::to_string(inflated - z.avail_out) + " of the " +
                    std::to_string(inflated) + " bytes it declares",
                at);
        // Steps over the two size fields and the packed bytes: a packed size of 10 holds 8 bytes
        // of deflate data, and at moves on by 14.
        at += 4 + packed;
    }
    return out;
}

}  // namespace rm::xfile::detail
