// The converter's writers: each writes the model to `path` through a new
// file renamed over it (a failure leaves what stood there) and copies the
// textures it names beside it. False, with `error` set, when it failed: the
// value the format cannot hold, or why the file could not be written (the
// system's reason alone, for the caller that names the file).
#pragma once

#include "convert/Model.h"

#include <string>

namespace convert {

bool WriteObj(const Model& model, const std::string& path, std::string* error = nullptr);
bool WriteVrml(const Model& model, const std::string& path, std::string* error = nullptr);
bool WriteDxf(const Model& model, const std::string& path, std::string* error = nullptr);
bool WriteLwo(const Model& model, const std::string& path, std::string* error = nullptr);
bool WriteCob(const Model& model, const std::string& path, std::string* error = nullptr);
bool WriteRwx(const Model& model, const std::string& path, std::string* error = nullptr);
bool WriteAsc(const Model& model, const std::string& path, std::string* error = nullptr);

// The texture's file name, without its folder: what the writers name.
std::string TextureName(const std::string& texture);

// Copies each texture the model names beside the file at `path`, under its
// TextureName, unless a file of that name is there already (the same
// picture, or the user's own, which is kept) or the picture is missing.
// Only pictures within the model's texture folder are copied.
void CopyTexturesBeside(const Model& model, const std::string& path);

// The nearest colour of the drawing program's 255-colour index, by how far
// apart colours look (CIE L*a*b*); a grey gets a grey.
int32_t NearestAci(const Vec3& rgb);

}  // namespace convert
