#include "scene/AbiProbe.h"

#include <dlfcn.h>

#include "com/OpenLibrary.h"

namespace scene {

AbiProbe::AbiProbe(const std::string& path, const char* symbol) : handle_(nullptr) {
    handle_ = com::OpenLibraryOwned(path, &reason_);
    if (!handle_) return;
    if (auto* number = static_cast<const int32_t*>(dlsym(handle_, symbol)))
        abi_ = *number;
    else
        reason_ = std::string("no ABI number ") + symbol;
}

AbiProbe::~AbiProbe() {
    if (handle_) dlclose(handle_);
}

std::string AbiProbe::Mismatch(int32_t wanted) const {
    if (!abi_) return reason_;
    if (*abi_ != wanted)
        return "ABI " + std::to_string(*abi_) + ", this host needs " + std::to_string(wanted);
    return {};
}

}  // namespace scene
