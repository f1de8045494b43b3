/*
 * Builds each log message behind a prefix in one shared line buffer and hands it to the platform's
 * debug output. The formatted and the plain text entry points differ only in the writer they use,
 * and the error variants only in the prefix.
 */
#include "vireo/log.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "vireo/os/os.h"

namespace vireo {
namespace {

// Lives as long as the process: the set-up may log without the core being created.
std::mutex g_logLock;
// Guarded by g_logLock from the prefix to the output call; the lock is not recursive, so the
// output must not log in turn.
char g_line[kLogLineMax];

// Copies no terminator; the caller must append the rest and hold the lock.
size_t putPrefix(const char* prefix) {
    const size_t n = std::strlen(prefix);
    std::memcpy(g_line, prefix, n);
    return n;
}

void writeFormatted(const char* prefix, const char* format, va_list args) {
    std::lock_guard<std::mutex> lock(g_logLock);
    const size_t n = putPrefix(prefix);
    // Longer messages are cut at the buffer's end.
    std::vsnprintf(g_line + n, sizeof g_line - n, format, args);
    os::debugOutput(g_line);
}

// Takes the text literally, so a percent sign is harmless, and adds the line feed that formatted
// messages must bring themselves. Null gives an empty line.
void writeText(const char* prefix, const char* text) {
    std::lock_guard<std::mutex> lock(g_logLock);
    size_t n = putPrefix(prefix);
    const size_t room = sizeof g_line - n - 2;  // line feed and terminator
    const size_t len = text != nullptr ? strnlen(text, room) : 0;
    if (len > 0) std::memcpy(g_line + n, text, len);
    n += len;
    g_line[n++] = '\n';
    g_line[n] = '\0';
    os::debugOutput(g_line);
}

}  // namespace
}  // namespace vireo

using namespace vireo;

extern "C" {

void vireo_log_open(void) {
    vireo_log("***** Hello. How are you ? (Framewright(R) Encoder ver:%s build:%s %s) *****\n",
              kVersion, kBuildDate, kBuildTime);
}

void vireo_log_close(void) {
    vireo_log("***** See you again. *****\n");
}

void vireo_log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeFormatted(kLogPrefix, format, args);
    va_end(args);
}

void vireo_log_text(const char* text) {
    writeText(kLogPrefix, text);
}

void vireo_log_error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeFormatted(kLogErrorPrefix, format, args);
    va_end(args);
}

void vireo_log_error_text(const char* text) {
    writeText(kLogErrorPrefix, text);
}
}
