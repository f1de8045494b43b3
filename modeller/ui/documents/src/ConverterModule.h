// The converter's module (zconverter.so): the converter over the model
// library, loaded at the first converted export or import, behind two C
// entry points.
#pragma once

#include <cstdint>

#include "documents/ModelConverter.h"

namespace documents {

inline constexpr const char* kConverterModule = "zconverter.so";
inline constexpr const char* kConverterMakeEntry = "zconverter_make";
inline constexpr const char* kConverterWritesEntry = "zconverter_writes";

}  // namespace documents

extern "C" {
// A new converter, for the caller to delete.
using ZconverterMakeFn = documents::ModelConverter* (*)();
using ZconverterWritesFn = bool (*)(int32_t outputCode);
}
