// The AnimationSet: per exported group its looping option and its live
// position and rotation keys in time order, the key slots as times.
#include "DirectXWriter.h"

#include <ZintraSG/ResultArrays.h>
#include <dao/Dao.h>
#include <scene/SceneObjects.h>
#include <scene/clsSceneDataBase.h>

namespace formats::modExportDirectX {

namespace {

// The entries of one key type: a key that starts a later section of the
// motion path stands twice.
std::vector<std::string> KeyEntries(DirectXWriter& w, int32_t frameID, int32_t type) {
    std::vector<std::string> entries;
    auto rows = w.scene->dbsScene()->OpenRecordset(
        "SELECT * FROM FrameAnimationKey WHERE SequenceName IS NULL AND FrameID = ? AND Type = ? "
        "ORDER BY Time, ID",
        {dao::Value(frameID), dao::Value(type)}, dao::dbOpenDynaset);
    for (; !rows->Eof(); rows->MoveNext()) {
        // An entry reads time; count; values;; so a type 0 row at time 10 becomes "10; 3; x, y,
        // z;;". Other types carry four values with the angle field first.
        std::string text = "            " + std::to_string(rows->Collect("Time").AsLong()) + "; ";
        const auto single = [&](const char* field) {
            return w.number(rows->Collect(field).AsSingle());
        };
        if (type == 0)
            text += "3; " + single("VectorX") + ", " + single("VectorY") + ", " + single("VectorZ");
        else
            text += "4; " + single("RotationTheta") + ", " + single("VectorX") + ", " +
                    single("VectorY") + ", " + single("VectorZ");
        text += ";;";
        const dao::Value subPath = rows->Collect("SubPath");
        // The extra copy has the same time and values as the key itself. The first entry is not
        // doubled, since no earlier section ends there: rows at 0, 10 (flagged) and 20 give four
        // entries.
        if (!entries.empty() && !subPath.IsNull() && subPath.AsBoolean()) entries.push_back(text);
        entries.push_back(std::move(text));
    }
    rows->Close();
    return entries;
}

// keyType is the file's number, which is not the database's: positions are Type 0 in the table but
// 2 here, rotations Type 2 in the table but 0 here. The count is taken from the list, so doubled
// keys are included.
void KeyBlock(DirectXWriter& w, int32_t keyType, const std::vector<std::string>& entries) {
    w.out.Line("        AnimationKey {");
    w.out << "            " << keyType << ";";
    w.out.EndLine();
    w.out << "            " << int32_t(entries.size()) << ";";
    w.out.EndLine();
    for (size_t i = 0; i < entries.size(); ++i)
        w.out.Line(entries[i] + (i + 1 < entries.size() ? "," : ";"));
    w.out.Line("        }");
}

// Walks the group tree depth first. Depth 0 is the exported root, the one group includeRoot can
// hold back; its children are visited either way, and so are those of a group without keys.
void WriteAnimation(DirectXWriter& w, ZintraSG::ZintraGroup2& group, int32_t depth,
                    bool includeRoot) {
    w.out.Line(" ");
    // The app data divided by 100 is the ID used by the key table and the name tables, while the
    // undivided number is the key into colFrames.
    const int32_t id = group.GetAppData() / 100;
    const auto frame = w.scene->colFrames().Item(std::to_string(group.GetAppData()));
    frame->LoadKeyFrames(*w.scene);
    if (depth > 0 || includeRoot) {
        const auto positions = KeyEntries(w, id, 0);
        const auto rotations = KeyEntries(w, id, 2);
        // A group without keys has nothing to animate; readers refuse an
        // empty key list.
        if (!positions.empty() || !rotations.empty()) {
            // This must be the name WriteFrame gave the group, because the reference in braces on
            // the second line ties the animation to that Frame.
            const std::string& name = w.FrameName(id);
            w.out.Line("    Animation " + name + " {");
            w.out.Line("        {" + name + "}");
            // Style 2 is written as 0, the format's closed animation; other styles are written as
            // 1, an open one.
            w.out << "        AnimationOptions { " << (frame->GetAnimationStyle() == 2 ? 0 : 1)
                  << "; 0; }";
            w.out.EndLine();
            if (!positions.empty()) KeyBlock(w, 2, positions);
            if (!rotations.empty()) KeyBlock(w, 0, rotations);
            w.out.Line("    }");
        }
    }
    const auto children = group.GetChildren();
    for (int32_t i = 0; i < children->GetSize(); ++i) {
        const auto child = children->GetElement(i);
        // A skipped group cuts off its whole branch, as in the Frame tree, so no animation refers
        // to a Frame that was left out.
        if (!w.Skipped(*child)) WriteAnimation(w, *child, depth + 1, includeRoot);
    }
}

}  // namespace

// Needs the frame names to be filled in already. The root itself is not tested with Skipped.
void WriteAnimationSet(DirectXWriter& w, ZintraSG::ZintraGroup2& root, bool includeRoot) {
    w.out.Line(" ");
    w.out.Line("AnimationSet xztr_0 {");
    WriteAnimation(w, root, 0, includeRoot);
    w.out.Line("}");
}

}  // namespace formats::modExportDirectX
