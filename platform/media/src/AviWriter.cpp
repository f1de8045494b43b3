#include "media/AviWriter.h"

#include <com/MessageText.h>
#include <outfile/Output.h>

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

// "The file P could not be written: why", with the routine's reason unless
// another is given.
std::string CouldNotWrite(const outfile::Output& out, const std::string& why = {}) {
    return "The file " + com::DisplayPath(out.Name()) +
           " could not be written: " + (why.empty() ? out.Reason() : why);
}

}  // namespace

struct AviWriter::Impl {
    const AviBackend* backend = nullptr;
    void* file = nullptr;
    int width = 0, height = 0;
    int64_t last = -1;
    int64_t written = 0;
    std::vector<uint8_t> lines;
    // The named file: the backend writes (and seeks in) the regular file it
    // stages, which takes the name's place, or whose bytes go into it, at the end.
    outfile::Output out;

    ~Impl() { discard(); }

    bool finish() {
        if (!file) return true;
        const bool ok = backend->finish(file);
        backend->free(file);
        file = nullptr;
        return ok;
    }
    void discard() {
        finish();
        out.Abandon();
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
    if (!impl->out.Open(path, {.byName = true})) {
        error = CouldNotWrite(impl->out);
        return nullptr;
    }
    impl->file = impl->backend->open(impl->out.StagedPath().c_str(), width, height, fps);
    if (!impl->file) return nullptr;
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
    // The backend leaves the system's reason for a failed write in errno.
    errno = 0;
    switch (d.backend->write(d.file, index, d.lines.data(), d.lines.size())) {
        case 0:
            break;
        case 1:
            error = "Out of memory.";
            return false;
        default:
            error = CouldNotWrite(d.out, errno ? std::strerror(errno) : "the frame was refused");
            return false;
    }
    d.last = index;
    ++d.written;
    return true;
}

bool AviWriter::close(std::string& error) {
    Impl& d = *impl_;
    if (!d.out.IsOpen()) {
        error = "The video file is closed.";
        return false;
    }
    if (!d.finish()) {
        error = "The file " + com::DisplayPath(d.out.Name()) + " could not be completed.";
        d.out.Abandon();
        return false;
    }
    if (!d.out.Commit()) {
        error = CouldNotWrite(d.out);
        return false;
    }
    return true;
}

void AviWriter::discard() {
    impl_->discard();
}

int64_t AviWriter::frames_written() const {
    return impl_->written;
}

}  // namespace media
