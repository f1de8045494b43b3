// A folder of its own (mode 0700, fresh name) in the temp folder for the
// files of one operation, removed with everything in it when the object
// goes. Fixed shared names in the temp folder would invite symlink races.
#pragma once

#include "win/Files.h"

#include <string>
#include <string_view>

namespace win {

class PrivateFolder {
public:
    // Path() is empty when the folder could not be made; Error() says why.
    explicit PrivateFolder(const std::string& prefix);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::string& Path() const noexcept { return path_; }
    const std::string& Error() const noexcept { return error_; }
    // A path in the folder.
    std::string File(std::string_view name) const { return JoinPath(path_, name); }

private:
    std::string path_;
    std::string error_;
};

}  // namespace win
