// Base of every engine object: a counted com::Object with a name and one
// 32-bit value of application data that the engine never reads.
#pragma once

#include <com/Ref.h>

#include <cstdint>
#include <string>

namespace rm {

class Object : public com::Object {
public:
    int32_t GetAppData() const { return appData_; }
    void SetAppData(int32_t data) { appData_ = data; }

    void SetName(std::string name) { name_ = std::move(name); }
    // Names of 255 characters or more read back empty, as callers that read
    // names into fixed buffers expect.
    std::string GetName() const { return name_.size() < 255 ? name_ : std::string(); }
    // The name however long, for files that must keep it.
    const std::string& GetFullName() const { return name_; }

private:
    int32_t appData_ = 0;
    std::string name_;
};

// What a frame can show: mesh builders and shadows.
class Visual : public Object {};

}  // namespace rm
