// The process's one EGL context, for the GL device's draw code.
#pragma once

#include <mutex>

namespace rm::raster::gl::detail {

// Holds the context's lock and makes the context current on this thread;
// false (lock still held) when there is no usable context.
class Current {
public:
    Current();
    bool Ok() const { return ok_; }

private:
    std::unique_lock<std::mutex> lock_;
    bool ok_ = false;
};

}  // namespace rm::raster::gl::detail
