// After a Super Video CD encoding: writes the disc addresses of neighbouring and landmark I
// pictures into the scan information of every I picture.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "vireo/mux/mux.h"
#include "vireo/text.h"

namespace vireo {
namespace {

// Bytes per sector in the file; sector n starts at byte n * 2324.
constexpr int kSector = 2324;
constexpr int kLandmarkSeconds = 150;  // five seconds at 30 pictures a second

// Callers pass errno, or EIO when a transfer was merely short and errno says nothing. The code is
// printed in hexadecimal and again in decimal.
void svcd_error_text(const char* failure, const char* file, char* message, int code) {
    char system[256];
    textCopy(system, std::strerror(code), sizeof system);
    textFormat(message, "*** %s <%s> ***\n%s\n[Windows error code:\t0x%x %d]", failure, file,
               system, static_cast<unsigned>(code), code);
}

// Position of start code 00 00 01 id in sector[from, kSector), or -1.
int findCode(const uint8_t* s, int from, uint8_t id) {
    for (int i = from; i + 4 <= kSector; ++i)
        if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1 && s[i + 3] == id) return i;
    return -1;
}

bool isIntraSector(const uint8_t* s) {
    static const uint8_t kVideo[4] = {0, 0, 1, 0xE0};
    static const uint8_t kSeq[4] = {0, 0, 1, 0xB3};
    return std::memcmp(s + 14, kVideo, 4) == 0 && std::memcmp(s + 36, kSeq, 4) == 0;
}

// Two decimal digits, one per half byte, for 0 to 99: 34 becomes 0x34.
uint8_t bcd(int v) {
    return static_cast<uint8_t>(v / 10 << 4 | v % 10);
}

}  // namespace

// Splits a sector number at 75 sectors a second and 4500 a minute, minutes wrapping at 100.
// Seconds reach 0x59 and sectors 0x74 in BCD, which leaves the top bit free for the mark set here.
// Sector 76 gives 00 81 81.
void svcd_sector_address(int64_t s, uint8_t* out) {
    out[0] = bcd(static_cast<int>(s / 4500 % 100));
    out[1] = static_cast<uint8_t>(bcd(static_cast<int>(s / 75 % 60)) | 0x80);
    out[2] = static_cast<uint8_t>(bcd(static_cast<int>(s % 75)) | 0x80);
}

namespace {

void address(uint8_t* out, int64_t s) {
    svcd_sector_address(s, out);
}

// One open file and one sector buffer. The search methods look at whatever read() fetched last,
// and write() changes the file but not the buffer. Nothing closes fd automatically;
// vireo_SVCD_phase2 does that on each way out.
struct Phase2 {
    Phase2(const char* f, char* m) : file(f), message(m) {}
    const char* file;
    char* message;
    int fd = -1;
    uint8_t sector[kSector] = {};

    // 1 sector read, 0 at the end, -1 failure.
    int read(int64_t n) {
        // Positioned reads and writes keep no file offset between them, so patches can be mixed
        // freely with the forward scan.
        const ssize_t got = pread(fd, sector, kSector, n * kSector);
        if (got == 0) return 0;
        if (got != kSector) {
            svcd_error_text("Could not read the file", file, message, got < 0 ? errno : EIO);
            return -1;
        }
        if (!(sector[0] == 0 && sector[1] == 0 && sector[2] == 1 && sector[3] == 0xBA)) {
            textCopy(message, "Could not read the PACK START CODE");
            return -1;
        }
        return 1;
    }
    // Takes a byte position, unlike read(), which takes a sector number.
    int write(int64_t position, const uint8_t* bytes, int count) {
        const ssize_t put = pwrite(fd, bytes, static_cast<size_t>(count), position);
        if (put != count) {
            svcd_error_text("Could not write to the file", file, message, put < 0 ? errno : EIO);
            return -1;
        }
        return 0;
    }
    // Time of the I picture in the sector buffer (-1 with a message when there is no GOP).
    // From sector n on, the next sector that starts an I picture, with its GOP header offset and
    // GOP time: 1 with n moved there, 0 at the end of the file, -1 on failure.
    int nextIntra(int64_t& n, int& gop, int& time) {
        // n stays on the sector found, so the caller must step past it before asking again.
        for (;; ++n) {
            const int r = read(n);
            if (r <= 0) return r;
            if (!isIntraSector(sector)) continue;
            time = gopTime(n, gop);
            return time < 0 ? -1 : 1;
        }
    }

    int gopTime(int64_t n, int& gop) {
        // The search begins after the sequence start code at 36 to 39. The bound leaves room for
        // the four time code bytes.
        gop = findCode(sector, 40, 0xB8);
        if (gop < 0 || gop + 8 > kSector) {
            textFormat(message, "Could not find the GOP start code in sector %lld",
                       static_cast<long long>(n));
            return -1;
        }
        const uint32_t w = static_cast<uint32_t>(sector[gop + 4]) << 24 |
                           static_cast<uint32_t>(sector[gop + 5]) << 16 |
                           static_cast<uint32_t>(sector[gop + 6]) << 8 | sector[gop + 7];
        // Bit 31 is the drop frame flag and bit 19 a marker; both are skipped.
        const int hours = w >> 26 & 31, minutes = w >> 20 & 63, seconds = w >> 13 & 63,
                  pictures = w >> 7 & 63;
        // Counted at 30 pictures a second, so 00:00:05:00 is 150. The result cannot be negative,
        // which leaves -1 free for failure.
        return ((hours * 60 + minutes) * 60 + seconds) * 30 + pictures;
    }
};

}  // namespace

// Two passes: the first gathers landmarks, the second patches. Missing pack or GOP codes show up
// in the first pass, before a byte is changed; bad user data shows up in the second, when earlier
// pictures may already be patched.
extern "C" int vireo_SVCD_phase2(char* message, const char* file_name) {
    Phase2 f(file_name, message);
    message[0] = '\0';
    f.fd = open(file_name, O_RDWR);
    if (f.fd < 0) {
        svcd_error_text("Could not open the file", file_name, message, errno);
        return -1;
    }
    auto failed = [&f]() {
        close(f.fd);
        return -1;
    };
    // Landmarks at least five seconds apart; the slot after the last holds the latest I picture.
    std::vector<int> times(1), sectors(1);
    int count = 0;
    int last = -300;
    int r, gop, t;
    for (int64_t n = 0; (r = f.nextIntra(n, gop, t)) > 0; ++n) {
        if (t >= last + kLandmarkSeconds) {
            times[count] = t;
            sectors[count] = static_cast<int>(n);
            ++count;
            last = t;
            times.push_back(0);
            sectors.push_back(0);
        }
        times[count] = t;
        sectors[count] = static_cast<int>(n);
    }
    if (r < 0) return failed();
    int j = 0;
    int64_t previous = -1, previousAt = 0;
    for (int64_t n = 0; (r = f.nextIntra(n, gop, t)) > 0; ++n) {
        const int picture = findCode(f.sector, gop + 4, 0x00);
        const int user = picture < 0 ? -1 : findCode(f.sector, picture + 4, 0xB2);
        // 18 bytes: the start code, tag, length and 12 address bytes.
        if (user < 0 || user + 18 > kSector) {
            textFormat(message, "Could not find the user data of the I picture in sector %lld",
                       static_cast<long long>(n));
            return failed();
        }
        if (f.sector[user + 4] != 0x10) {
            textCopy(message, "Could not rerad the <Tag> in User data in Picture header");
            return failed();
        }
        if (f.sector[user + 5] != 14) {
            textCopy(message, "Could not rerad the <U_length> in User data in Picture header");
            return failed();
        }
        // The 12 bytes hold four addresses: previous at 0, next at 3, backward landmark at 6,
        // forward landmark at 9.
        const int64_t at = n * kSector + user + 6;
        uint8_t a[6];
        // A picture's next address is known once that next picture is found, so it is filled in
        // one step late. The first picture's previous field and the last one's next field keep
        // their bytes.
        if (previous >= 0) {
            address(a, previous);
            if (f.write(at, a, 3) < 0) return failed();
            address(a, n);
            if (f.write(previousAt + 3, a, 3) < 0) return failed();
        }
        while (j < count && times[j] < t + kLandmarkSeconds) ++j;
        int e = j;
        while (e > 0 && times[e] > t - kLandmarkSeconds) --e;
        address(a, sectors[e]);
        address(a + 3, sectors[j]);
        if (f.write(at + 6, a, 6) < 0) return failed();
        previous = n;
        previousAt = at;
    }
    if (r < 0) return failed();
    // Checked because a delayed write error can surface at close.
    if (close(f.fd) != 0) {
        svcd_error_text("Could not close the file", file_name, message, errno);
        return -1;
    }
    return 0;
}

}  // namespace vireo
