/*
 * Runs a shape export from the check of its arguments to the finished text or file. ShapeText
 * returns the text and fills the caller's model, while ExportShape writes a UTF-16 file and shows
 * messages; both go through BuildText, which measures the scene, collects it into the model and
 * then writes the text. They share one static ExportState, reset by an ExportScope before
 * BuildText runs, so one export has to end before the next begins.
 */
#include "formats/modExportMSTS.h"

#include "ShapeExport.h"
#include "formats/ExportMeshes.h"

#include <com/Error.h>
#include <scene/clsSceneDataBase.h>
#include <win/Prompt.h>

#include <QString>

#include <bit>

namespace formats::modExportMSTS {

namespace internal {

// The counts and flags outlive an export and stay readable through State until the next
// ExportScope resets them.
ExportState& MutableState() {
    static ExportState state;
    return state;
}

}  // namespace internal

const ExportState& State() {
    return internal::MutableState();
}

namespace {

using internal::Group;

// The state of one export, and RootGroup cleared however it ends.
struct ExportScope {
    ExportScope(const com::Ref<Group>& root, int32_t levels) {
        auto& s = internal::MutableState();
        s.DistanceLevelCount = levels;
        s.AllTextured = true;
        s.TranslucencyFound = false;
        s.MultiMaterialCount = 0;
        s.RootGroup = root;
    }
    // Runs on an exception too, so the static state does not go on holding the group.
    ~ExportScope() { internal::MutableState().RootGroup = nullptr; }
    ExportScope(const ExportScope&) = delete;
    ExportScope& operator=(const ExportScope&) = delete;
};

void CheckLevels(int32_t levels) {
    if (levels < 1 || levels > kMaxLevels)
        com::Raise(com::err::InvalidProcedureCall, kSource,
                   "The number of distance levels must lie between 1 and 6.");
}

// A null group stands for the whole scene, whose root group is then used.
com::Ref<Group> RootOf(const ShapeSource& source, const com::Ref<Group>& group) {
    if (!source.scene) com::Raise(91, kSource, "No scene is open.");
    return group ? group : source.scene->rmfScene();
}

// Collects and writes; false (nothing written) when a face lacks a texture.
bool BuildText(const ShapeSource& source, const com::Ref<Group>& group, const com::Ref<Group>& root,
               const std::string& ignore, ShapeModel& model, ExportText& out) {
    const internal::Walk walk{source, ignore};
    internal::ComputeBoundingSphere(walk, *root, model);
    internal::CollectGroupHierarchy(walk, group, *root, model, -1);
    // ExportScope starts this flag at true, so it means something only after the collection; the
    // model is already filled by then, even when the result is false.
    if (!internal::MutableState().AllTextured) return false;
    // A whole-scene export animates from the scene's root group, which is
    // node 0 as for the collection.
    internal::WriteShapeFile(out, walk, *root, model);
    return true;
}

}  // namespace

// Turns UTF-8 into little-endian UTF-16 behind a byte order mark: the letter A becomes FF FE 41
// 00. Both branches give the same bytes, the second by writing the low byte of each unit first.
std::string UnicodeForm(const std::string& text) {
    const QString wide = QString::fromUtf8(text.data(), qsizetype(text.size()));
    std::string bytes = "\xFF\xFE";
    if constexpr (std::endian::native == std::endian::little) {
        bytes.append(reinterpret_cast<const char*>(wide.utf16()), 2 * size_t(wide.size()));
    } else {
        bytes.reserve(2 + 2 * size_t(wide.size()));
        for (const QChar c : wide) {
            const char16_t u = c.unicode();
            bytes += char(u & 0xFF);
            bytes += char(u >> 8);
        }
    }
    return bytes;
}

std::string ShapeText(const ShapeSource& source, const com::Ref<Group>& group,
                      int32_t DistanceLevels, const std::string& IgnoreObjects, ShapeModel& model) {
    CheckLevels(DistanceLevels);
    return util::Trapped(kSource, [&] {
        const auto root = RootOf(source, group);
        ExportScope scope(root, DistanceLevels);
        ExportText out;
        // Drops what the caller's model held, as old entries would shift the indexes of the new
        // ones.
        model = ShapeModel{};
        return BuildText(source, group, root, IgnoreObjects, model, out) ? out.Text()
                                                                         : std::string();
    });
}

void ExportShape(const std::string& FileName, const com::Ref<Group>& group, int32_t DistanceLevels,
                 const std::string& IgnoreObjects, const ShapeSource& source) {
    CheckLevels(DistanceLevels);
    util::Trapped(kSource, [&] {
        const auto root = RootOf(source, group);
        ExportMeshes::RenderGeometry render(source.scene);
        ExportScope scope(root, DistanceLevels);
        ShapeModel model;
        ExportText out;
        // The file has not been touched yet, so a missing texture leaves an existing one as it
        // was.
        if (!BuildText(source, group, root, IgnoreObjects, model, out)) {
            win::MsgBox(kUntextured, win::vbExclamation);
            return;
        }
        ExportText file;
        file << UnicodeForm(out.Text());
        WriteExportFiles({{FileName, &file}}, kSource);
        const auto& state = State();
        // The file is already written here, so the message only informs; with one or two levels it
        // does not appear.
        if (state.DistanceLevelCount > 2 && state.MultiMaterialCount > 0)
            win::MsgBox(std::to_string(state.MultiMaterialCount) + kMultipleMaterials,
                        win::vbExclamation);
    });
}

}  // namespace formats::modExportMSTS
