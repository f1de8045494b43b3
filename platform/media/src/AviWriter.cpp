#include "media/AviWriter.h"

#include <com/MessageText.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "AviBackend.h"
#include "ModuleTable.h"

namespace media {

namespace {

constexpr const char* kOpenFailed = "Unable to configure compressor.";

// FFmpeg and the many libraries it pulls in load with the first recording.
const AviBackend* Backend() {
    static std::string why;
    static const AviBackend* backend =
        LoadModuleTable<AviBackend>(kAviModule, kAviEntry, kAviBackendVersion, why);
    return backend;
}

}  // namespace

struct AviWriter::Impl {
    const AviBackend* backend = nullptr;
    void* file = nullptr;
    int width = 0, height = 0;
    int64_t last = -1;
    int64_t written = 0;
    std::vector<uint8_t> lines;

    ~Impl() { finish(); }

    bool finish() {
        if (!file) return true;
        const bool ok = backend->finish(file);
        backend->free(file);
        file = nullptr;
        return ok;
    }
};

AviWriter::AviWriter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AviWriter::~AviWriter() = default;

std::unique_ptr<AviWriter> AviWriter::open(const std::string& path, int width, int height, int fps,
                                           std::string& error) {
    error = kOpenFailed;
    if (width <= 0 || height <= 0 || fps <= 0) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->backend = Backend();
    if (!impl->backend) return nullptr;
    // A file that cannot be made is the folder's fault, not the compressor's:
    // the user is told which file and why.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    const bool made = fd >= 0;
    if (made) ::close(fd);
    if (!made && (errno != EEXIST || ::access(path.c_str(), W_OK) != 0)) {
        error =
            "The file " + com::DisplayPath(path) + " could not be written: " + std::strerror(errno);
        return nullptr;
    }
    impl->file = impl->backend->open(path.c_str(), width, height, fps);
    if (!impl->file) {
        if (made) ::unlink(path.c_str());
        return nullptr;
    }
    impl->width = width;
    impl->height = height;
    impl->lines.resize(size_t((width * 3 + 3) & ~3) * height);
    error.clear();
    return std::unique_ptr<AviWriter>(new AviWriter(std::move(impl)));
}

bool AviWriter::write(int64_t index, const uint8_t* bgr, int stride, std::string& error) {
    Impl& d = *impl_;
    if (!d.file) {
        error = "The video file is closed.";
        return false;
    }
    if (index <= d.last) {
        error = "Frames go in order.";
        return false;
    }
    // The header gives a negative height: lines are stored top line first,
    // each padded to four bytes.
    const size_t line = size_t((d.width * 3 + 3) & ~3);
    for (int y = 0; y < d.height; ++y) {
        uint8_t* dst = d.lines.data() + line * y;
        std::memcpy(dst, bgr + size_t(stride) * y, size_t(d.width) * 3);
        std::memset(dst + d.width * 3, 0, line - size_t(d.width) * 3);
    }
    switch (d.backend->write(d.file, index, d.lines.data(), d.lines.size())) {
        case 0:
            break;
        case 1:
            error = "Out of memory.";
            return false;
        default:
            error = "The frame could not be written.";
            return false;
    }
    d.last = index;
    ++d.written;
    return true;
}

bool AviWriter::close() {
    return impl_->finish();
}

int64_t AviWriter::frames_written() const {
    return impl_->written;
}

}  // namespace media
