#include "vireo/fexp/FileWriter.h"

#include <outfile/Output.h>
#include <outfile/PipeWait.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fexp {

namespace {

constexpr uint64_t kTailAlign = 8192;
constexpr size_t kMemoryAlign = 4096;

std::atomic<bool> g_overlapped{true};

void format(char* dst, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void format(char* dst, const char* fmt, ...) {
    if (dst == nullptr) return;
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(dst, VIREO_ERRTEXT_MAX, fmt, ap);
    va_end(ap);
}

// "*** message <file> ***", the system's text (or the output's own `reason`, as for a pipe
// nobody reads) and the code, as the core words its own file failures. A short write has no
// system code and counts as -1.
void failure_text(char* dst, const char* message, const std::string& file, int code,
                  const std::string& reason = {}) {
    const char* system = !reason.empty() ? reason.c_str()
                         : code == -1    ? "incomplete write"
                                         : std::strerror(code);
    format(dst, "*** %s <%s> ***\n%s\n[Windows error code:\t0x%lx %lu]", message, file.c_str(),
           system, static_cast<unsigned long>(uint32_t(code)),
           static_cast<unsigned long>(uint32_t(code)));
}

// The output's own words for a failure where it has them (a pipe whose reader went), else
// none: the system's text is said for the code.
std::string own_reason(const outfile::Output& out) {
    const std::string& reason = out.Reason();
    return reason == std::strerror(out.Errno()) ? std::string() : reason;
}

// What the output's failure says beyond its reason (where the old content is kept).
std::string error_beyond_reason(const outfile::Output& out) {
    const std::string& error = out.Error();
    const std::string& reason = out.Reason();
    const size_t at = reason.empty() ? std::string::npos : error.rfind(reason);
    return at == std::string::npos ? std::string() : error.substr(at + reason.size());
}

// Why a file is written in place rather than replaced.
const char* in_place_cause(const struct stat& st) {
    if (st.st_nlink > 1) return "it has a second link";
    if (st.st_uid != ::geteuid()) return "it is another user's";
    return "its folder takes no new file";
}

// A file written in place gets its new content from a copy, once room for all of it is
// reserved on the file's disk: where that copy (`copy`) lies on the same disk, the disk needs
// the new size a second time. `free` is what the disk had before the copy-in, the copy on it.
std::string no_room_in_place(const struct stat& old, const struct stat& copy, uint64_t free) {
    const uint64_t size = uint64_t(copy.st_size), held = uint64_t(old.st_blocks) * 512;
    const uint64_t more = size > held ? size - held : 0;
    const bool same = copy.st_dev == old.st_dev;
    char text[512];
    std::snprintf(text, sizeof text,
                  "The file is written in place, as %s: its new content (%llu bytes) is copied "
                  "into it only once room for all of it is reserved%s. That disk had %llu bytes "
                  "free; %llu more were needed.",
                  in_place_cause(old), static_cast<unsigned long long>(size),
                  same ? ", and its copy on the same disk needs that room a second time" : "",
                  static_cast<unsigned long long>(free), static_cast<unsigned long long>(more));
    return text;
}

uint64_t round_up(uint64_t v, uint64_t to) {
    return (v + to - 1) / to * to;
}

class event {
public:
    void set() {
        std::lock_guard<std::mutex> g(m_);
        signalled_ = true;
        cv_.notify_all();
    }
    // Auto-reset wait; false on time-out.
    bool wait_for(std::chrono::milliseconds t) {
        std::unique_lock<std::mutex> g(m_);
        if (!cv_.wait_for(g, t, [this] { return signalled_; })) return false;
        signalled_ = false;
        return true;
    }
    void wait() {
        std::unique_lock<std::mutex> g(m_);
        cv_.wait(g, [this] { return signalled_; });
        signalled_ = false;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool signalled_ = false;
};

}  // namespace

// Both implementations share the record; `overlapped` picks the behaviour.
struct writer {
    bool overlapped = false;
    // Sizes.
    uint64_t chunk = 0, ring = 0, spill = 0;
    uint8_t* buffer = nullptr;
    // Open file.
    int fd = -1;
    bool direct = false;
    bool seekable = true;  // a pipe or a device takes the bytes in order, with no padding
    std::string target;    // what the caller named
    std::unique_ptr<outfile::Output> out;
    // What the last fexp_finish left under the name.
    finish_left left = finish_left::other;
    // Asked while a pipe the writer writes is full, on whichever thread writes.
    outfile::PipeWaiter pipe_waiter;
    // Producer side.
    std::atomic<uint64_t> committed{0};
    uint8_t* write_ptr = nullptr;
    // Thread side.
    std::atomic<uint64_t> written{0};
    uint8_t* read_ptr = nullptr;
    std::atomic<int> error{0};
    char error_text[VIREO_ERRTEXT_MAX] = "";
    std::atomic<int> state{0};  // 2 open, 0 closed or opening, 1 ending
    event wake, drained;
    std::thread thread;

    ~writer() { std::free(buffer); }

    // `reason`: the output's own words, where the failed write was the output's.
    void store_error(const char* message, int code, const std::string& reason = {}) {
        failure_text(error_text, message, target, code, reason);
        error.store(code == 0 ? -1 : code);
    }
    // The failure of a write of pwrite_all, with the output's words for it.
    void store_write_error(int rc) {
        store_error(rc == -1 ? "??? incomplete written ???" : "Could not write to the file", rc,
                    !seekable && out ? own_reason(*out) : std::string());
    }

    // Writes size bytes at offset; 0, or errno (-1 for a short write).
    int pwrite_all(const uint8_t* data, uint64_t size, uint64_t offset) {
        if (!seekable && out) {
            // A pipe's reader may hold it without reading: the writer's waiter then decides,
            // whichever thread writes (the writer's own, the core's, the driver's at close).
            std::optional<outfile::PipeWaitScope> scope;
            if (pipe_waiter) scope.emplace(pipe_waiter);
            if (out->Write({reinterpret_cast<const char*>(data), size_t(size)})) return 0;
            return out->Errno() != 0 ? out->Errno() : -1;
        }
        while (size > 0) {
            ssize_t n = seekable ? ::pwrite(fd, data, size_t(size), off_t(offset))
                                 : ::write(fd, data, size_t(size));
            if (n < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            if (n == 0) return -1;
            data += n, offset += uint64_t(n), size -= uint64_t(n);
        }
        return 0;
    }

    void run() {
        for (;;) {
            wake.wait();
            if (state.load() == 1) return;
            while (state.load() == 2 && error.load() == 0 &&
                   committed.load(std::memory_order_acquire) - written.load() >= chunk) {
                const uint64_t at = written.load();
                if (int rc = pwrite_all(read_ptr, chunk, at)) {
                    store_write_error(rc);
                    drained.set();
                    break;
                }
                read_ptr += chunk;
                if (read_ptr >= buffer + ring) read_ptr = buffer;
                written.store(at + chunk, std::memory_order_release);
                drained.set();
            }
        }
    }
};

void choose_writer_set(bool overlapped) {
    g_overlapped.store(overlapped);
}
bool overlapped_writer_set() {
    return g_overlapped.load();
}

writer* fexp_thr_create(int32_t chunk, int32_t spill, int32_t ring, int32_t /*priority*/) {
    if (chunk <= 0 || spill <= 0 || ring <= 0) return nullptr;
    auto* w = new writer;
    w->overlapped = g_overlapped.load();
    w->chunk = round_up(uint64_t(chunk), kTailAlign);
    w->spill = round_up(uint64_t(spill), kTailAlign);
    w->ring = std::max(round_up(uint64_t(ring), w->chunk), w->chunk);
    const size_t bytes = size_t(w->overlapped ? w->ring + w->spill : w->spill);
    w->buffer =
        static_cast<uint8_t*>(std::aligned_alloc(kMemoryAlign, round_up(bytes, kMemoryAlign)));
    if (w->buffer == nullptr) {
        delete w;
        return nullptr;
    }
    if (w->overlapped) {
        try {
            w->thread = std::thread([w] { w->run(); });
        } catch (...) {
            delete w;
            return nullptr;
        }
    }
    return w;
}

int fexp_thr_delete(writer* w) {
    if (w == nullptr) return 0;
    if (w->fd >= 0) {
        char ignored[VIREO_ERRTEXT_MAX];
        fexp_close(w, ignored);
    }
    if (w->out) {
        char ignored[VIREO_ERRTEXT_MAX];
        fexp_finish(w, ignored, false);
    }
    if (w->thread.joinable()) {
        w->state.store(1);
        w->wake.set();
        w->thread.join();
    }
    delete w;
    return 0;
}

int fexp_open(writer* w, char* error_text, const char* name, int) {
    if (w == nullptr || name == nullptr) {
        format(error_text, "no file writer");
        return -1;
    }
    if (w->fd >= 0 || w->out) {
        char ignored[VIREO_ERRTEXT_MAX];
        if (w->fd >= 0) fexp_close(w, ignored);
        fexp_finish(w, ignored, false);
    }
    w->state.store(0);
    w->error.store(0);
    w->error_text[0] = '\0';
    w->committed.store(0);
    w->written.store(0);
    w->write_ptr = w->read_ptr = w->buffer;
    w->target = name;
    w->left = finish_left::other;
    w->out = std::make_unique<outfile::Output>();
    if (!w->out->Open(name, {.stagedFlags = w->overlapped ? O_DIRECT : 0})) {
        const int code = w->out->Errno();
        std::string reason = own_reason(*w->out);
        struct stat st {};
        const bool there = ::lstat(name, &st) == 0;
        // A socket has no file behind its name (a socket on standard output as /dev/stdout).
        if (reason.empty() && code == ENXIO && ::stat(name, &st) == 0 && S_ISSOCK(st.st_mode))
            reason = "it is a socket, which cannot be opened by its name: give a file or a pipe";
        failure_text(error_text, there ? "Could not open the file" : "Could not create the file",
                     w->target, code, reason);
        w->out.reset();
        return -1;
    }
    const int fd = w->out->Fd();
    w->direct = w->overlapped && w->out->Staged() && w->out->FlagsTaken();
    w->seekable = w->out->Seekable();
    w->fd = fd;
    if (w->overlapped) {
        // Extends the file ahead of the chunks without writing them twice; its result does not
        // matter.
        if (w->seekable) (void)::fallocate(fd, 0, 0, off_t(w->ring + w->spill));
        w->state.store(2);
    }
    return 0;
}

int fexp_close(writer* w, char* error_text) {
    if (w == nullptr || w->fd < 0) return 0;
    int code = 0;
    const char* message = nullptr;
    if (w->overlapped) {
        while (w->error.load() == 0 && w->committed.load() - w->written.load() >= w->chunk) {
            w->wake.set();
            w->drained.wait_for(std::chrono::milliseconds(100));
        }
        w->state.store(0);
        const uint64_t rest = w->committed.load() - w->written.load();
        if (w->error.load() == 0 && rest != 0) {
            // The tail's padding, cut off again below, is written as zeros; a pipe gets none.
            const uint64_t tail = w->seekable ? round_up(rest, kTailAlign) : rest;
            std::memset(w->read_ptr + rest, 0, size_t(tail - rest));
            if (int rc = w->pwrite_all(w->read_ptr, tail, w->written.load()))
                w->store_write_error(rc);
        }
        if (w->seekable && ::ftruncate(w->fd, off_t(w->committed.load())) != 0 &&
            w->error.load() == 0) {
            code = errno;
            message = "Could not set the file size";
        }
    }
    // The file is closed, and its bytes synced, where it is put in place (fexp_finish).
    w->fd = -1;
    if (w->error.load() != 0) {
        format(error_text, "%s", w->error_text);
        return -1;
    }
    if (message != nullptr) {
        w->store_error(message, code);
        format(error_text, "%s", w->error_text);
        return -1;
    }
    return 0;
}

int fexp_finish(writer* w, char* error_text, bool keep) {
    if (w == nullptr || !w->out) return 0;
    if (w->fd >= 0) {
        char ignored[VIREO_ERRTEXT_MAX];
        fexp_close(w, ignored);
        keep = false;
    }
    const std::unique_ptr<outfile::Output> out = std::move(w->out);
    if (!keep) {
        w->left = drop_output(*out);
        return 0;
    }
    commit_failure failure;
    if (commit_output(*out, failure, w->left)) return 0;
    failure_text(error_text, failure.message, w->target, failure.code, failure.reason);
    return -1;
}

finish_left drop_output(outfile::Output& out) {
    // A file that was there before keeps its old content.
    const bool was_there = out.Seekable() && !out.Created();
    out.Abandon();
    return was_there ? finish_left::old_content : finish_left::other;
}

bool commit_output(outfile::Output& out, commit_failure& failure, finish_left& left) {
    const bool in_place = out.Seekable() && !out.Staged();
    const bool was_there = out.Seekable() && !out.Created();
    // A copy-in's room is judged while the new content's copy still takes its part of it.
    struct stat old {
    }, copy{};
    struct statvfs disk {};
    const bool measured = in_place && ::stat(out.Path().c_str(), &old) == 0 &&
                          ::stat(out.StagedPath().c_str(), &copy) == 0 &&
                          ::statvfs(out.Path().c_str(), &disk) == 0;
    if (out.Commit()) {
        left = out.Seekable() ? finish_left::new_content : finish_left::other;
        return true;
    }
    failure.code = out.Errno();
    failure.reason = own_reason(out);
    if (failure.reason.empty() && measured && (failure.code == ENOSPC || failure.code == EDQUOT))
        failure.reason = no_room_in_place(old, copy, uint64_t(disk.f_bavail) * disk.f_frsize);
    // Where the old content could not be put back, the output says where it is kept.
    const std::string beyond = error_beyond_reason(out);
    if (!beyond.empty())
        failure.reason =
            (failure.reason.empty() ? std::strerror(failure.code) : failure.reason) + beyond;
    left =
        was_there && !(in_place && !beyond.empty()) ? finish_left::old_content : finish_left::other;
    failure.message = !out.Seekable() ? "Could not write to the file"
                      : in_place      ? "Could not write the file in place"
                      : out.Created() ? "Could not create the file"
                                      : "Could not replace the file";
    return false;
}

finish_left fexp_finish_left(const writer* w) {
    return w == nullptr ? finish_left::other : w->left;
}

void fexp_set_pipe_waiter(writer* w, outfile::PipeWaiter waiter) {
    if (w != nullptr) w->pipe_waiter = std::move(waiter);
}

bool fexp_copies_in(const writer* w) {
    return w != nullptr && w->out && !w->out->Staged() && w->out->Seekable();
}

std::string fexp_file_path(const writer* w) {
    if (w == nullptr || !w->out) return std::string();
    return w->out->Staged() ? w->out->StagedPath() : w->out->Path();
}

uint64_t fexp_committed(const writer* w) {
    return w == nullptr ? 0 : w->committed.load();
}

int fexp_set_file_size(char* error_text, const char* name, uint64_t size) {
    int fd = ::open(name, O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        failure_text(error_text, "Could not open the file", name, errno);
        return -1;
    }
    int rc = 0;
    if (::ftruncate(fd, off_t(size)) != 0) {
        failure_text(error_text, "Could not set the file size", name, errno);
        rc = -1;
    }
    if (::close(fd) != 0 && rc == 0) {
        failure_text(error_text, "Could not close the file", name, errno);
        rc = -1;
    }
    return rc;
}

int fexp_write_at(char* error_text, const char* name, uint64_t offset, const void* data,
                  uint32_t size) {
    int fd = ::open(name, O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        failure_text(error_text, "Could not open the file", name, errno);
        return -1;
    }
    writer probe;
    probe.fd = fd;
    int rc = probe.pwrite_all(static_cast<const uint8_t*>(data), size, offset);
    probe.fd = -1;
    if (rc != 0)
        failure_text(error_text,
                     rc == -1 ? "??? incomplete written ???" : "Could not write to the file", name,
                     rc);
    if (::close(fd) != 0 && rc == 0) {
        failure_text(error_text, "Could not close the file", name, errno);
        rc = errno;
    }
    return rc == 0 ? 0 : -1;
}

}  // namespace fexp

using fexp::writer;

extern "C" {

void* fexp_get_buffer(vireo_writer handle, char* error_text, int count) {
    auto* w = static_cast<writer*>(handle);
    if (w == nullptr) {
        fexp::format(error_text, "no file writer");
        return nullptr;
    }
    if (w->error.load() != 0) {
        fexp::format(error_text, "%s", w->error_text);
        return nullptr;
    }
    if (count <= 0) return nullptr;
    if (uint64_t(count) > w->spill) {
        fexp::format(error_text, "File commit length %d is overflow", count);
        return nullptr;
    }
    if (w->fd < 0) {
        fexp::format(error_text, "no file is open");
        return nullptr;
    }
    if (!w->overlapped) return w->buffer;
    while (int64_t(w->ring) -
               int64_t(w->committed.load() - w->written.load(std::memory_order_acquire)) - count <
           0) {
        w->wake.set();
        w->drained.wait_for(std::chrono::milliseconds(100));
        if (w->error.load() != 0) {
            fexp::format(error_text, "%s", w->error_text);
            return nullptr;
        }
    }
    return w->write_ptr;
}

int fexp_commit(vireo_writer handle, char* error_text, int count) {
    auto* w = static_cast<writer*>(handle);
    if (w == nullptr) {
        fexp::format(error_text, "no file writer");
        return -1;
    }
    if (w->error.load() != 0) {
        fexp::format(error_text, "%s", w->error_text);
        return -1;
    }
    if (count == 0) return 0;
    if (count < 0) {
        fexp::format(error_text, "File commit length %d is negative", count);
        return -1;
    }
    if (uint64_t(count) > w->spill) {
        fexp::format(error_text, "File commit length %d is overflow", count);
        return -1;
    }
    if (w->fd < 0) {
        fexp::format(error_text, "no file is open");
        return -1;
    }
    if (!w->overlapped) {
        const uint64_t at = w->committed.load();
        if (int rc = w->pwrite_all(w->buffer, uint64_t(count), at)) {
            w->store_write_error(rc);
            fexp::format(error_text, "%s", w->error_text);
            return -1;
        }
        w->committed.store(at + uint64_t(count));
        return 0;
    }
    w->write_ptr += count;
    uint8_t* const ring_end = w->buffer + w->ring;
    if (w->write_ptr >= ring_end) {
        const size_t over = size_t(w->write_ptr - ring_end);
        std::memcpy(w->buffer, ring_end, over);
        w->write_ptr = w->buffer + over;
    }
    const uint64_t committed =
        w->committed.fetch_add(uint64_t(count), std::memory_order_release) + uint64_t(count);
    // The thread writes whole chunks only: woken for less, it would find nothing to do, at the
    // cost of a switch on both sides for each small commit of the encoder.
    if (committed - w->written.load(std::memory_order_acquire) >= w->chunk) w->wake.set();
    return 0;
}
}
