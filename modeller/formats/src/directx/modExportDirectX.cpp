// The .x file as a whole: names of groups and meshes, the head, the Frame
// tree with its placements, and the order of the sections.
#include "DirectXWriter.h"
#include "formats/ExportMeshes.h"

#include <ZintraSG/ResultArrays.h>
#include <dao/Dao.h>
#include <meshedit/GeometryTrap.h>
#include <rm/XFile.h>
#include <scene/HierarchyTree.h>
#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <win/Prompt.h>

#include <algorithm>
#include <cctype>

namespace formats::modExportDirectX {

namespace {

// Prefix of the name stored for a group that is to be left out. Skipped looks for it, so the name
// table doubles as the list of exclusions.
constexpr const char* kMarker = "ztrreserved";

// A name every reader takes: the engine's identifier rule, and "-" too
// becomes "_".
std::string ValidName(std::string name) {
    std::replace(name.begin(), name.end(), '-', '_');
    return rm::xfile::Identifier(name);
}

// The comparison ignores case, so "Mesh" and "mesh" are both caught. The cast to unsigned char is
// needed because toupper is undefined for negative values.
bool Reserved(const std::string& name) {
    static const char* const words[] = {"FRAME", "MESH",      "STRING",       "TEMPLATE", "BINARY",
                                        "ARRAY", "DOUBLE",    "FLOAT",        "UNICODE",  "WORD",
                                        "CHAR",  "ANIMATION", "ANIMATIONKEY", "MATERIAL", "SWORD"};
    std::string upper = name;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    return std::find(std::begin(words), std::end(words), upper) != std::end(words);
}

// Filled while the names are made and read after the export to decide which notices to show.
struct Counters {
    int32_t notUnique = 0, reserved = 0;
};

// The tables are indexed by ID, with empty strings in the gaps. The ID must not be negative, as it
// would turn into a huge size.
void Store(std::vector<std::string>& table, int32_t id, std::string name) {
    if (table.size() <= size_t(id)) table.resize(size_t(id) + 1);
    table[size_t(id)] = std::move(name);
}

// The naming of both tables: reserved words and repeated names get the
// default; the rest is made a valid name.
std::string ExportName(const std::vector<std::string>& table, std::string name,
                       const std::string& fallback, Counters& counters) {
    // The test sees the name as the user typed it, before ValidName changes it; the default put in
    // its place goes through ValidName as well.
    if (Reserved(name)) {
        name = fallback;
        ++counters.reserved;
    }
    name = ValidName(name);
    // Only names stored so far are compared, so the first holder keeps its name: if groups 3 and 7
    // are both called Arm, group 7 becomes Group_7.
    if (std::find(table.begin(), table.end(), name) != table.end()) {
        name = fallback;
        ++counters.notUnique;
    }
    return name;
}

// Gives null both for a missing tree and for a code the tree does not hold, so callers need a
// single test.
const scene::HierarchyTree::Node* Node(const scene::HierarchyTree* tree, int32_t code) {
    return tree ? tree->Find(scene::NodeKey(code)) : nullptr;
}

void NameFrames(DirectXWriter& w, const scene::HierarchyTree* tree, Counters& counters) {
    auto& scene = *w.scene;
    for (const auto& [key, frame] : scene.colFrames()) {
        const int32_t id = frame->rmfFrame->GetAppData() / 100;
        if (w.frameNames.size() <= size_t(id)) w.frameNames.resize(size_t(id) + 1);
        // Adds up child groups, meshes and bones standing on the group; each comparison adds 0 or
        // 1. Child groups count even if they are themselves left out.
        int32_t contents = frame->rmfFrame->GetChildren()->GetSize();
        for (const auto& [k, mesh] : scene.colMeshBuilders()) contents += mesh->lngFrameID == id;
        for (const auto& [k, bone] : scene.colSkeletal()) contents += bone->lngFrameID == id;
        const auto* node = Node(tree, scene::FrameCode(id));
        // A group that is not in the tree or holds nothing gets the marker name instead of a real
        // one, which keeps it and its branch out of the file.
        if (!node || contents == 0) {
            Store(w.frameNames, id, kMarker + std::to_string(id));
            continue;
        }
        Store(w.frameNames, id,
              ExportName(w.frameNames, node->text, "Group_" + std::to_string(id), counters));
    }
}

void NameMeshes(DirectXWriter& w, const scene::HierarchyTree* tree, Counters& counters) {
    for (const auto& [key, mesh] : w.scene->colMeshBuilders()) {
        const int32_t id = mesh->rmmbMeshBuilder->GetAppData() / 100;
        // A negative ID cannot index the table, so such a mesh gets no name.
        if (id < 0) continue;
        if (w.meshNames.size() <= size_t(id)) w.meshNames.resize(size_t(id) + 1);
        const std::string fallback = "Object_" + std::to_string(id);
        const auto* node = Node(tree, scene::MeshCode(id));
        // Unlike a group, a mesh without a tree node is still exported, under its default name and
        // without raising a counter.
        Store(w.meshNames, id,
              node ? ExportName(w.meshNames, node->text, fallback, counters) : fallback);
    }
}

void Head(DirectXWriter& w) {
    // This has to be the first line of the file: readers recognise the format by it and learn that
    // text follows.
    w.out.Line("xof 0302txt 0032");
    w.out.Line("Header {1; 0; 1;}");
    w.out.Line(" ");
    w.out.Line("// Created by Zintra");
}

void Templates(DirectXWriter& w) {
    // The skin blocks are declared here ahead of their first use. WriteSkinWeights writes its
    // values in the member order given here, so the two must change together.
    for (const char* line : {" ",
                             "template XSkinMeshHeader {",
                             "    <3cf169ce-ff7c-44ab-93c0-f78f62d172e2>",
                             "    WORD nMaxSkinWeightsPerVertex;",
                             "    WORD nMaxSkinWeightsPerFace;",
                             "    WORD nBones;",
                             "}",
                             " ",
                             "template VertexDuplicationIndices {",
                             "    <b8d65549-d7c9-4995-89cf-53a9a8b031e3>",
                             "    DWORD nIndices;",
                             "    DWORD nOriginalVertices;",
                             "    array DWORD indices[nIndices];",
                             "}",
                             " ",
                             "template SkinWeights {",
                             "    <6f0d123b-bad2-4167-a0d0-80224f25fabb>",
                             "    STRING transformNodeName;",
                             "    DWORD nWeights;",
                             "    array DWORD vertexIndices[nWeights];",
                             "    array FLOAT weights[nWeights];",
                             "    Matrix4x4 matrixOffset;",
                             "}"})
        w.out.Line(line);
}

// The plain meshes of a group, in the order of its Mesh rows.
template <class F>
void ForEachGroupMesh(DirectXWriter& w, ZintraSG::ZintraGroup2& group, const F& f) {
    auto rows = w.scene->dbsScene()->OpenRecordset("SELECT * FROM Mesh WHERE FrameID = ?",
                                                   {dao::Value(group.GetAppData() / 100)},
                                                   dao::dbOpenDynaset);
    for (; !rows->Eof(); rows->MoveNext()) {
        const int32_t id = rows->Collect("ID").AsLong();
        f(*w.scene->colMeshBuilders().Item(scene::MeshKey(id))->rmmbMeshBuilder);
    }
    // The recordset is closed before the callers go down to child groups, so the recursion does
    // not pile up open ones.
    rows->Close();
}

// The material pass and the Frame pass both step down through this, so they reach the same groups
// in the same order.
template <class F>
void ForEachExportedChild(DirectXWriter& w, ZintraSG::ZintraGroup2& group, const F& f) {
    const auto children = group.GetChildren();
    for (int32_t i = 0; i < children->GetSize(); ++i) {
        const auto child = children->GetElement(i);
        if (!w.Skipped(*child)) f(*child);
    }
}

// Writes the Material blocks of the whole tree ahead of any Frame. That settles the numbers
// WriteMesh later looks up, and puts each block before the meshes that refer to it.
void HierarchyMaterials(DirectXWriter& w, ZintraSG::ZintraGroup2& group) {
    ForEachGroupMesh(w, group, [&](ZintraSG::ZintraObject2& mesh) { WriteMeshMaterials(w, mesh); });
    ForEachExportedChild(w, group, [&](ZintraSG::ZintraGroup2& c) { HierarchyMaterials(w, c); });
}

void WriteFrameTransformMatrix(DirectXWriter& w, ZintraSG::ZintraGroup2& group, int32_t depth) {
    const std::string indent = DirectXWriter::Indent(depth);
    w.out.Line(" ");
    w.out.Line(indent + "FrameTransformMatrix {");
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const auto parent = group.GetParent();
    // WriteFrame passes its own depth plus one, so depth 1 means the top Frame. It keeps the
    // identity matrix, which makes the exported branch its own origin whatever its place in the
    // scene; deeper groups get their placement relative to their parent.
    if (parent && depth != 1) group.GetTransform(parent, m);
    w.MatrixRows(indent + "    ", m.data());
    w.out.Line(indent + "}");
}

// Meshes and child Frames are written between this Frame's braces, after its matrix, so the
// nesting in the file carries the hierarchy.
void WriteFrame(DirectXWriter& w, ZintraSG::ZintraGroup2& group, int32_t depth) {
    const std::string indent = DirectXWriter::Indent(depth);
    w.out.Line(" ");
    w.out.Line(indent + "Frame " + w.FrameName(group.GetAppData() / 100) + " {");
    WriteFrameTransformMatrix(w, group, depth + 1);
    ForEachGroupMesh(w, group,
                     [&](ZintraSG::ZintraObject2& mesh) { WriteMesh(w, mesh, depth + 1); });
    ForEachExportedChild(w, group, [&](ZintraSG::ZintraGroup2& c) { WriteFrame(w, c, depth + 1); });
    w.out.Line(indent + "}");
}

}  // namespace

bool DirectXWriter::Skipped(ZintraSG::ZintraGroup2& group) const {
    const int32_t data = group.GetAppData();
    // rfind with position 0 only tries the start of the name, so this is a test for the marker as
    // a prefix. App data of 0 is left out without looking at the names.
    return data == 0 || FrameName(data / 100).rfind(kMarker, 0) == 0;
}

const std::string& DirectXWriter::FrameName(int32_t id) const {
    // The empty string is static because a reference to it is returned. An ID outside the table
    // gives that string instead of reading past the end.
    static const std::string none;
    return id >= 0 && size_t(id) < frameNames.size() ? frameNames[size_t(id)] : none;
}

const std::string& DirectXWriter::MeshName(int32_t id) const {
    static const std::string none;
    return id >= 0 && size_t(id) < meshNames.size() ? meshNames[size_t(id)] : none;
}

void DirectXWriter::MatrixRows(const std::string& indent, const float* m) {
    for (int r = 0; r < 4; ++r) {
        out << indent;
        // The matrix is stored row by row, so row 3 starts at element 12.
        for (int c = 0; c < 4; ++c) out << (c ? ", " : "") << number(m[4 * r + c]);
        out << (r < 3 ? "," : ";;");
        out.EndLine();
    }
}

void WriteRelativeTransformMatrix(DirectXWriter& w, ZintraSG::ZintraGroup2& a,
                                  const com::Ref<ZintraSG::ZintraGroup2>& b, int32_t depth) {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (b && b.Get() != &a) {
        const auto& root = w.scene->rmfScene();
        ZintraSG::ZGXVector dir, up, at;
        // The placement of a is read against the scene root, given to a temporary child of b, and
        // read back relative to b. This works wherever the two groups stand in the tree; only
        // direction, up vector and position are carried over.
        a.GetOrientation(root, dir, up);
        a.GetPosition(root, at);
        auto probe = meshedit::SharedSceneGraph().CreateGroup(b);
        // Takes the temporary group out of b again however the block is left, so the scene does
        // not keep it. An error while deleting is swallowed because an exception leaving a
        // destructor would end the program.
        struct Remove {
            const com::Ref<ZintraSG::ZintraGroup2>& b;
            com::Ref<ZintraSG::ZintraGroup2> probe;
            ~Remove() {
                try {
                    b->DeleteChild(probe);
                } catch (const com::Error&) {
                }
            }
        } remove{b, probe};
        probe->SetOrientation(root, dir.x, dir.Y, dir.Z, up.x, up.Y, up.Z);
        probe->SetPosition(root, at.x, at.Y, at.Z);
        probe->GetTransform(b, m);
    }
    w.MatrixRows(DirectXWriter::Indent(depth), m.data());
}

void ExportFrameHierarchy(const std::string& path, scene::clsSceneDataBase& scene,
                          const scene::HierarchyTree* tree,
                          const com::Ref<ZintraSG::ZintraGroup2>& root,
                          const HierarchyOptions& options) {
    // Both counts stand outside the trapped block because the notices after it read them.
    Counters counters;
    int32_t facesLeftOut = 0;
    util::Trapped(kSource, [&] {
        ExportMeshes::RenderGeometry render(&scene);
        DirectXWriter w;
        w.scene = &scene;
        w.skin = options.includeSkeleton;
        // Names come first: Skipped and every Frame, Mesh and animation reference read these
        // tables while the text is made.
        NameFrames(w, tree, counters);
        NameMeshes(w, tree, counters);
        Head(w);
        if (options.includeSkeleton) Templates(w);
        ZintraSG::ZintraGroup2& top = root ? *root : *scene.rmfScene();
        // Must run before WriteFrame, whose meshes only look materials up and do not add them.
        HierarchyMaterials(w, top);
        WriteFrame(w, top, 0);
        if (options.includeAnimation) WriteAnimationSet(w, top, options.includeRootAnimation);
        // The text is built in memory and the path is first used here, so an exception in an
        // earlier step leaves an existing file untouched.
        WriteExportFiles({{path, &w.out}}, kSource);
        facesLeftOut = w.facesLeftOut;
    });
    // silent holds back all three notices, including the one about faces left out.
    if (options.silent) return;
    if (counters.notUnique > 0) win::MsgBox(kNamesNotUnique, win::vbInformation);
    if (counters.reserved > 0) win::MsgBox(kReservedNames, win::vbInformation);
    ExportMeshes::SayFacesLeftOut(facesLeftOut);
}

// Writes a single mesh without Frames, animation or skin: w.skin keeps its default of false, so
// WriteMesh adds no weights. Only the mesh table is named, by a rule of its own that does not
// count replacements.
void ExportObject(const std::string& path, scene::clsSceneDataBase& scene,
                  const scene::HierarchyTree* tree, const com::Ref<ZintraSG::ZintraObject2>& mesh) {
    util::Trapped(kSource, [&] {
        ExportMeshes::RenderGeometry render(&scene);
        DirectXWriter w;
        w.scene = &scene;
        for (const auto& [key, builder] : scene.colMeshBuilders()) {
            const int32_t id = builder->rmmbMeshBuilder->GetAppData() / 100;
            if (id < 0) continue;
            if (w.meshNames.size() <= size_t(id)) w.meshNames.resize(size_t(id) + 1);
            const std::string fallback = "mesh_" + std::to_string(id);
            const auto* node = Node(tree, scene::MeshCode(id));
            std::string name = node ? ValidName(node->text) : fallback;
            // The default replaces a missing node, the plain text "Mesh", text with a blank, an
            // empty result or a name already taken: "Big Box" on mesh 4 becomes mesh_4. The null
            // test must stay first, since the next ones read the node.
            if (!node || node->text == "Mesh" || node->text.find(' ') != std::string::npos ||
                name.empty() ||
                std::find(w.meshNames.begin(), w.meshNames.end(), name) != w.meshNames.end())
                name = fallback;
            Store(w.meshNames, id, name);
        }
        Head(w);
        // The Material blocks come first here too, as WriteMesh needs their numbers.
        WriteMeshMaterials(w, *mesh);
        WriteMesh(w, *mesh, 0);
        WriteExportFiles({{path, &w.out}}, kSource);
        ExportMeshes::SayFacesLeftOut(w.facesLeftOut);
    });
}

}  // namespace formats::modExportDirectX
