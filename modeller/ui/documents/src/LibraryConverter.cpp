// The converter: files the model library reads come in as its scene, VRML,
// RenderWare and DXF through the converter's own readers; 3D Studio and OBJ go
// out through the library (triangulated: a 3D Studio mesh holds triangles
// only), the other formats through the converter's own writers. Built as
// the module zconverter.so: the model library and what it pulls in load at
// the first converted file, not with the program.
#include "ConverterModule.h"
#include "ReadInChild.h"
#include "documents/StudioChunks.h"

#include <convert/FromLibrary.h>
#include <convert/LibraryTriangles.h>
#include <convert/LwoPolygons.h>
#include <convert/LwoProjection.h>
#include <convert/Readers.h>
#include <convert/Writers.h>

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>

#include <outfile/Output.h>

#include <functional>
#include <map>
#include <optional>
#include <string_view>

namespace documents {

namespace {

// Output codes the library writes, with its format ids.
const std::map<int32_t, const char*>& Writers() {
    static const std::map<int32_t, const char*> writers = {{kConverter3ds, "3ds"},
                                                           {kConverterWriteObj, "obj"}};
    return writers;
}

// Output codes the converter's own writers write.
using OwnWriter = std::function<bool(const convert::Model&, const std::string&, std::string*)>;
const std::map<int32_t, OwnWriter>& OwnWriters() {
    static const std::map<int32_t, OwnWriter> writers = {
        {kConverterVrml, convert::WriteVrml}, {kConverterDxf, convert::WriteDxf},
        {kConverterLwo, convert::WriteLwo},   {kConverterCob, convert::WriteCob},
        {kConverterRwx, convert::WriteRwx},   {kConverterAsc, convert::WriteAsc},
    };
    return writers;
}

// Input codes the converter's own readers read.
using OwnReader = std::function<convert::Model(const std::string&)>;
const std::map<int32_t, OwnReader>& OwnReaders() {
    static const std::map<int32_t, OwnReader> readers = {
        {kConverterReadVrml, convert::ReadVrml},
        {kConverterReadRwx, convert::ReadRwx},
        {kConverterReadDxf, convert::ReadDxf},
    };
    return readers;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The name of the root of the scenes of the program's own OBJ files.
constexpr const char* kSceneRoot = "Scene";

// The input codes of trueSpace and LightWave files.
constexpr int32_t kReadCob = 7;
constexpr int32_t kReadLwo = 3;

// Whether a 3D Studio file's chunks, and a LightWave file's polygons and
// layers, fit it (any other file passes): the library sizes its tables by
// what a 3D Studio file announces, moves a LightWave corner past its points
// onto another point, and places layers in a time that grows with their
// square. Only a regular file is read, and only those two kinds whole, of
// at most kConverterMostFile bytes; a trueSpace file of any size is the
// library's to read (the reader's memory bound stands for it).
// `lightWave` gets a LightWave file's bytes for the library when they differ
// from the file's (its layers kept apart); `contents` what the walk found
// that the reader's memory bound allows for. The result is 0 or the
// converter's code for the file's refusal.
int32_t FileFits(int32_t inputCode, const std::string& path, std::string* why,
                 std::optional<std::string>& lightWave, reader::Contents& contents) {
    std::string bytes;
    try {
        bytes = convert::ReadModelFile(path,
                                       inputCode == kReadCob ? UINT64_MAX : kConverterMostFile, 4);
        if (bytes.size() < 2) return 0;  // the library says what it cannot read
        const bool studio =
            inputCode == kConverterRead3ds || (bytes[0] == 0x4D && bytes[1] == 0x4D);
        const bool form = bytes == "FORM";
        if (!studio && !form) return 0;
        bytes = convert::ReadModelFile(path, kConverterMostFile);
        if (studio) {
            return StudioChunksFit(bytes, why, &contents) ? 0 : 1;
        }
    } catch (const convert::Unreadable& e) {
        *why = e.what();
        return kConverterUnreadable;
    }
    if (!convert::LwoPolygonsFit(bytes, why)) return 1;
    lightWave = convert::LwoLayersApart(bytes);
    const std::string& read = lightWave ? *lightWave : bytes;
    const convert::LwoCounts counts = convert::LwoCounted(read);
    contents.kind = reader::Kind::LightWave;
    contents.materials = counts.surfaces;
    contents.empty = counts.emptySurfaces;
    contents.layers = counts.layers;
    return convert::LwoLayersFit(read, why) ? 0 : kConverterNotImported;
}

// Input codes the library reads (it tells the formats apart by their
// content and extension): OBJ, 3D Studio, trueSpace, LightWave.
bool Reads(int32_t code) {
    return code == kConverterObj || code == 6 || code == 7 || code == 3;
}

class LibraryConverter : public ModelConverter {
public:
    int32_t Start() override {
        importer_ = std::make_unique<Assimp::Importer>();
        return 0;
    }
    // The flags tune the original converter's output; the library has no
    // counterpart, so they are only kept.
    void WriteFlag(int32_t flag, int32_t value) override { flags_[flag] = value; }
    int32_t Read(int32_t inputCode, const std::string& path, double scale) override {
        Clear();
        error_.clear();
        if (!importer_) return 1;
        if (const auto own = OwnReaders().find(inputCode); own != OwnReaders().end()) {
            try {
                model_ = own->second(path);
            } catch (const convert::Unimportable& e) {
                error_ = e.what();
                return kConverterNotImported;
            } catch (const convert::Unreadable& e) {
                error_ = e.what();
                return kConverterUnreadable;
            } catch (const convert::BadFile& e) {
                error_ = e.what();
                return 1;
            }
            return 0;
        }
        if (!Reads(inputCode)) {
            error_ = "the format is not one the converter reads";
            return 1;
        }
        std::optional<std::string> lightWave;
        reader::Contents contents;
        // The OBJ files of the converted exports are the program's own.
        if (inputCode != kConverterObj)
            if (const int32_t fits = FileFits(inputCode, path, &error_, lightWave, contents))
                return fits;
        // No joining of the library's own: it takes corners closer than a
        // fixed distance for one and so collapses small faces. The readers
        // after it join equal points exactly.
        unsigned steps = 0;
        if (scale != 1.0) steps |= aiProcess_GlobalScale;
        if (inputCode == kConverterObj) {
            // The OBJ files of the converted exports are the program's own.
            if (scale != 1.0)
                importer_->SetPropertyFloat(AI_CONFIG_GLOBAL_SCALE_FACTOR_KEY,
                                            static_cast<float>(scale));
            scene_ = importer_->ReadFile(path, steps);
            // The library names the root after the file, a temporary one
            // whose name a 3D Studio file would keep: two exports of one
            // scene then differ.
            if (scene_ && scene_->mRootNode) scene_->mRootNode->mName = aiString(kSceneRoot);
        } else {
            // A file from elsewhere may stop the library, or never end: the
            // reader reads it in a process of its own and hands back the
            // scene, which the library reads back as it is.
            LibraryRead read{path, steps, scale, std::move(lightWave), "lwo", contents};
            std::string scene;
            if (!ReadInChild(read, ReaderPath(), ReadLimit(ReadSize(read), contents), &scene,
                             &error_))
                return 1;
            scene_ = importer_->ReadFileFromMemory(scene.data(), scene.size(), 0, "assbin");
        }
        // The library leaves LightWave's projected maps without coordinates.
        if (scene_ && inputCode == kReadLwo) convert::ProjectLwoTextures(*scene_, path);
        if (scene_ && scene_->mRootNode && inputCode == kReadCob) {
            // The library gives a trueSpace file's z-up axes as they are:
            // stand the model up in the scene's y-up, as written.
            const aiMatrix4x4 zUpToYUp(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1);
            scene_->mRootNode->mTransformation = zUpToYUp * scene_->mRootNode->mTransformation;
        }
        folder_ = FolderOf(path);
        if (!scene_) error_ = importer_->GetErrorString();
        return scene_ ? 0 : 1;
    }
    void Write(int32_t outputCode, const std::string& path, double) override {
        if (const auto own = OwnWriters().find(outputCode); own != OwnWriters().end()) {
            if (scene_ && !model_) model_ = convert::FromLibraryScene(*scene_, folder_);
            if (model_) own->second(*model_, path, &error_);
            return;
        }
        // A file's objects keep their names, one object for each node that
        // shows a mesh, and its polygons stay as the file has them.
        if (scene_ && !model_ && outputCode == kConverterWriteObj)
            model_ = convert::FromLibraryScene(*scene_, folder_);
        if (model_ && outputCode == kConverterWriteObj) {
            convert::WriteObj(*model_, path, &error_);
            return;
        }
        const auto it = Writers().find(outputCode);
        if (!scene_ || it == Writers().end()) return;
        // Cut by the converter's own triangulation, in time with the corners
        // and whole: the library's writer then finds triangles only.
        convert::TriangulateLibraryScene(*scene_);
        if (outputCode == kConverter3ds && scene_->mRootNode) {
            // The library reads a 3D Studio file's z-up axes as y-up but
            // writes y-up coordinates unturned: turn them z-up here, so
            // that a written file stands up and reads back where it was.
            const aiMatrix4x4 yUpToZUp(1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1);
            aiNode& root = *scene_->mRootNode;
            root.mTransformation = yUpToZUp * root.mTransformation;
        }
        Assimp::Exporter exporter;
        if (outputCode == kConverter3ds) {
            // One file, made in memory and written through the routine: a
            // write that fails (a full disk) is said with its reason, and
            // never leaves a cut file that reads as written.
            const aiExportDataBlob* blob = exporter.ExportToBlob(scene_, it->second);
            if (!blob) {
                error_ = exporter.GetErrorString();
                return;
            }
            outfile::Output out(path);
            if (!out.IsOpen() ||
                !out.Write(std::string_view(static_cast<const char*>(blob->data), blob->size)) ||
                !out.Commit()) {
                error_ = out.Reason();
                return;
            }
            convert::CopyTexturesBeside(convert::FromLibraryScene(*scene_, folder_), path);
            return;
        }
        // The pictures the file names go beside it, as the own writers'.
        if (exporter.Export(scene_, it->second, path) == AI_SUCCESS)
            convert::CopyTexturesBeside(convert::FromLibraryScene(*scene_, folder_), path);
    }
    const convert::Model* ReadModel() override {
        if (scene_ && !model_) model_ = convert::FromLibraryScene(*scene_, folder_);
        return model_ ? &*model_ : nullptr;
    }
    std::string Error() const override { return error_; }
    void Clear() override {
        if (importer_) importer_->FreeScene();
        scene_ = nullptr;
        model_.reset();
    }
    int32_t Stop() override {
        Clear();
        importer_.reset();
        return 0;
    }

private:
    std::unique_ptr<Assimp::Importer> importer_;
    const aiScene* scene_ = nullptr;
    std::optional<convert::Model> model_;
    std::string folder_;
    std::string error_;
    std::map<int32_t, int32_t> flags_;
};

}  // namespace

}  // namespace documents

extern "C" __attribute__((visibility("default"))) documents::ModelConverter* zconverter_make() {
    return new documents::LibraryConverter();
}

extern "C" __attribute__((visibility("default"))) bool zconverter_writes(int32_t outputCode) {
    return documents::Writers().count(outputCode) != 0 ||
           documents::OwnWriters().count(outputCode) != 0;
}
