// Small helpers that write test files into a private temporary folder.
#pragma once

#include <com/testing/TempDir.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sources::test {

using com::testing::TempDir;

using Bytes = std::vector<uint8_t>;

inline void put(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
}
inline void le16(Bytes& b, uint32_t v) {
    b.push_back(v & 0xff);
    b.push_back(v >> 8 & 0xff);
}
inline void le32(Bytes& b, uint32_t v) {
    le16(b, v & 0xffff);
    le16(b, v >> 16);
}
inline void be16(Bytes& b, uint32_t v) {
    b.push_back(v >> 8 & 0xff);
    b.push_back(v & 0xff);
}
inline void be32(Bytes& b, uint32_t v) {
    be16(b, v >> 16);
    be16(b, v & 0xffff);
}

inline void write_file(const std::string& path, const Bytes& b) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

// A Unix socket's file at `path`, bound through the folder's descriptor so that a long folder
// fits the socket's short address; false when it could not be made.
inline bool make_socket_file(const std::string& path) {
    const std::filesystem::path p(path);
    const int folder = ::open(p.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string at = "/proc/self/fd/" + std::to_string(folder) + "/" + p.filename().string();
    const bool made = folder >= 0 && s >= 0 && at.size() < sizeof address.sun_path &&
                      (std::memcpy(address.sun_path, at.c_str(), at.size() + 1),
                       ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    if (s >= 0) ::close(s);
    if (folder >= 0) ::close(folder);
    return made;
}

}  // namespace sources::test
