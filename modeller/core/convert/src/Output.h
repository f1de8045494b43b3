// What every writer shares: numbers in the C locale, texture names and the
// final write.
#pragma once

#include "convert/Writers.h"

#include <string>

namespace convert {

// Shortest text that reads back as the same float, locale-free.
std::string Num(double v);
// Writes `data` to `path` atomically and copies the model's textures beside it.
bool Emit(const Model& model, const std::string& path, const std::string& data, std::string* error);

}  // namespace convert
