// The converter of the converted exports: an OBJ file read in, written out
// in another format. The calls and codes are the export command's: Start,
// WriteFlag, Read (input code 8, Wavefront OBJ), Write (an output code),
// Clear, Stop. The program's converter writes 3D Studio (code 8), 3D
// Studio ASCII (9), AutoCAD DXF (0), LightWave (4), trueSpace (10), VRML 97
// (20), RenderWare (24) and, for the imports, Wavefront OBJ (code 12);
// other output codes write nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace convert {
struct Model;
}

namespace documents {

inline constexpr int32_t kConverterObj = 8;
inline constexpr int32_t kConverter3ds = 8;
// The converted imports: read codes 6 (3D Studio), 7 (trueSpace), 0 (DXF),
// 3 (LightWave), 18 (VRML 97) and 22 (RenderWare), written as Wavefront OBJ.
inline constexpr int32_t kConverterWriteObj = 12;
inline constexpr int32_t kConverterRead3ds = 6;
// Output codes of the converter's own writers.
inline constexpr int32_t kConverterDxf = 0;
inline constexpr int32_t kConverterLwo = 4;
inline constexpr int32_t kConverterAsc = 9;
inline constexpr int32_t kConverterCob = 10;
inline constexpr int32_t kConverterVrml = 20;
inline constexpr int32_t kConverterRwx = 24;
// Read codes of the converter's own readers: VRML 97, RenderWare and DXF.
inline constexpr int32_t kConverterReadVrml = 18;
inline constexpr int32_t kConverterReadRwx = 22;
inline constexpr int32_t kConverterReadDxf = 0;

// What Read answers for a file it read whole and refuses all the same.
inline constexpr int32_t kConverterNotImported = 2;
// What Read answers for a file it could not read at all: not a regular
// file, larger than the converter takes, or not to be opened. Error() then
// names the file.
inline constexpr int32_t kConverterUnreadable = 3;
// The largest file from elsewhere the converter reads.
inline constexpr uint64_t kConverterMostFile = uint64_t(512) << 20;

class ModelConverter {
public:
    virtual ~ModelConverter() = default;
    virtual int32_t Start() = 0;
    virtual void WriteFlag(int32_t flag, int32_t value) = 0;
    // 0 when the file was read; kConverterNotImported when it reads as
    // its format but holds nothing to import or more than a limit allows;
    // kConverterUnreadable when it could not be read.
    virtual int32_t Read(int32_t inputCode, const std::string& path, double scale) = 0;
    virtual void Write(int32_t outputCode, const std::string& path, double scale) = 0;
    virtual void Clear() = 0;
    virtual int32_t Stop() = 0;
    // The model read, for an import that takes it as it is rather than as
    // the OBJ file Write would make of it; null when there is none. It
    // stands until the next Read or Clear.
    virtual const convert::Model* ReadModel() { return nullptr; }
    // Why the last Read or Write failed, in the reader's or writer's words;
    // "" when it did not say.
    virtual std::string Error() const { return {}; }
};

// Whether the program's converter writes that output code.
bool ConverterWrites(int32_t outputCode);
std::unique_ptr<ModelConverter> MakeModelConverter();

}  // namespace documents
