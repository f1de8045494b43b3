// One distance level's sub_objects: per non-empty kind its header (geometry
// nodes, node map, shaders), its vertices, vertex sets and primitives.
#include "ShapeExport.h"

namespace formats::modExportMSTS::internal {

namespace {

// Places where the node changes from one primitive to the next, the first
// counting as one.
int32_t NodeRuns(const ShapeSubObject& s) {
    // Nodes 0, 0, 1, 0 give 3 runs, as a node that returns later starts a new one.
    int32_t runs = 0, previous = -1;
    for (size_t i = 0; i < s.Primitives.size(); ++i) {
        if (i == 0 || s.Primitives[i].MatrixIndex != previous) ++runs;
        previous = s.Primitives[i].MatrixIndex;
    }
    return runs;
}

// Maps each node to the first run of its primitives, counted from 0, or to -1 when it has none:
// with four nodes and primitives of nodes 0, 2, 2 the map reads 0 -1 1 -1.
void WriteGeometryNodeMap(ExportText& out, const ShapeModel& model, const ShapeSubObject& s) {
    std::vector<int32_t> entry(size_t(model.NodeCount()), -1);
    int32_t run = -1, previous = -1;
    for (size_t i = 0; i < s.Primitives.size(); ++i) {
        const int32_t node = s.Primitives[i].MatrixIndex;
        if (i == 0 || node != previous) ++run;
        previous = node;
        // The at() throws on a node outside the model before the unchecked write is reached.
        if (entry.at(size_t(node)) < 0) entry[size_t(node)] = run;
    }
    out << Indent(9) << "geometry_node_map ( " << model.NodeCount() << " ";
    for (int32_t e : entry) out << e << " ";
    out << ")";
    out.EndLine();
}

// Lists the shaders in use by their place in shader_names, lowest kind first, so WriteShaderNames
// must have filled ShaderIndex. Kinds must lie in 0 to 3, the size of the array.
void WriteSubObjectShaders(ExportText& out, const ShapeSubObject& s, const WriterState& state) {
    bool used[4] = {};
    for (const auto& p : s.Primitives) used[p.ShaderKind] = true;
    int32_t count = 0;
    for (bool u : used) count += u ? 1 : 0;
    out << Indent(8) << "subobject_shaders ( " << count << " ";
    for (int32_t kind = 0; kind < 4; ++kind)
        if (used[kind]) out << state.ShaderIndex[size_t(kind)] << " ";
    out << ")";
    out.EndLine();
}

// Picks the header line, whose bracket WriteSubObject closes. The pair 0 1 needs the translucent
// kind and an alpha level of 3 or more in some primitive; a highest level of 2 still gives -1 -1.
// The specular choice is the same for the whole shape, since WriteStates settles it before the
// first sub_object.
const char* HeaderLine(int32_t kind, const ShapeSubObject& s, bool specular) {
    int32_t alphaMax = 0;
    for (const auto& p : s.Primitives) alphaMax = std::max(alphaMax, p.AlphaLevel);
    if (kind == 1 && alphaMax > 2)
        return specular ? "sub_object_header ( 00000100 0 1 000001d2 000001c4"
                        : "sub_object_header ( 00000500 0 1 000001d2 000001c4";
    return specular ? "sub_object_header ( 00000000 -1 -1 000001d2 000001c4"
                    : "sub_object_header ( 00000400 -1 -1 000001d2 000001c4";
}

void WriteSubObject(ExportText& out, const ShapeModel& model, int32_t kind, const ShapeSubObject& s,
                    WriterState& state) {
    const int32_t runs = NodeRuns(s);
    int32_t triangles = 0, indices = 0;
    for (const auto& p : s.Primitives) {
        // NormalIndices holds one entry per triangle, so its size is the triangle count.
        triangles += int32_t(p.NormalIndices.size());
        indices += int32_t(p.VertexIndices.size());
    }
    TabLine(out, 7, HeaderLine(kind, s, state.SpecularUsed));
    out << Indent(8) << "geometry_info ( " << triangles << " " << runs << " 0 " << indices
        << " 0 0 " << int32_t(s.Primitives.size()) << " 0 0 0";
    out.EndLine();
    // The count is of runs while the blocks below are one per node with primitives, so the two
    // agree when each node's primitives stand together in the list.
    out << Indent(9) << "geometry_nodes ( " << runs;
    out.EndLine();
    for (int32_t n = 0; n < model.NodeCount(); ++n) {
        int32_t w = 0, t = 0, i = 0;
        for (const auto& p : s.Primitives)
            if (p.MatrixIndex == n) {
                ++w;
                t += int32_t(p.NormalIndices.size());
                i += int32_t(p.VertexIndices.size());
            }
        if (w == 0) continue;
        TabLine(out, 10, "geometry_node ( 1 0 0 0 0");
        out << Indent(11) << "cullable_prims ( " << w << " " << t << " " << i << " )";
        out.EndLine();
        TabLine(out, 10, ")");
    }
    TabLine(out, 9, ")");
    WriteGeometryNodeMap(out, model, s);
    // Closes geometry_info, which encloses the nodes and their map.
    TabLine(out, 8, ")");
    WriteSubObjectShaders(out, s, state);
    TabLine(out, 8, "subobject_light_cfgs ( 1 0 ) 0");
    TabLine(out, 7, ")");

    out << Indent(7) << "vertices ( " << int32_t(s.Vertices.size());
    out.EndLine();
    for (const auto& v : s.Vertices) {
        out << Indent(8) << "vertex ( 00000000 " << v.PointIndex << " " << v.NormalIndex
            << " ffffffff ff000000";
        out.EndLine();
        out << Indent(9) << "vertex_uvs ( 1 " << v.UVIndex << " )";
        out.EndLine();
        TabLine(out, 8, ")");
    }
    TabLine(out, 7, ")");

    out << Indent(7) << "vertex_sets ( " << runs;
    out.EndLine();
    // Cuts the vertices into stretches of one node: for nodes 0, 0, 2 the change at the third
    // writes 0 0 2 (node, first vertex, count) and the call after the loop writes 2 2 1. The count
    // in the header comes from the primitives, so vertices must be grouped by node as the
    // primitives are.
    int32_t count = 0, previous = -1, first = 0;
    auto writeSet = [&] {
        out << Indent(8) << "vertex_set ( " << previous << " " << first << " " << count << " )";
        out.EndLine();
    };
    for (const auto& v : s.Vertices) {
        if (v.MatrixIndex != previous && previous != -1) {
            writeSet();
            first += count;
            count = 1;
        } else {
            ++count;
        }
        previous = v.MatrixIndex;
    }
    // The loop writes a set only when the node changes, so the last set is still pending here.
    writeSet();
    TabLine(out, 7, ")");

    // Twice the number, as each primitive writes two items, a prim_state_idx and an
    // indexed_trilist.
    out << Indent(7) << "primitives ( " << 2 * int32_t(s.Primitives.size());
    out.EndLine();
    for (const auto& p : s.Primitives) {
        // Runs on from kind 0 into kind 1, the order in which WriteStates lists the primitives of
        // level 0.
        out << Indent(8) << "prim_state_idx ( " << state.PrimStateIndex++ << " )";
        out.EndLine();
        TabLine(out, 8, "indexed_trilist ( ");
        out << Indent(9) << "vertex_idxs ( " << int32_t(p.VertexIndices.size()) << " ";
        for (int32_t i : p.VertexIndices) out << i << " ";
        out << ")";
        out.EndLine();
        out << Indent(9) << "normal_idxs ( " << int32_t(p.NormalIndices.size()) << " ";
        for (int32_t i : p.NormalIndices) out << i << " 3 ";
        out << ")";
        out.EndLine();
        out << Indent(9) << "flags ( " << int32_t(p.NormalIndices.size()) << " ";
        for (size_t i = 0; i < p.NormalIndices.size(); ++i) out << "00000000 ";
        out << ")";
        out.EndLine();
        TabLine(out, 8, ")");
    }
    TabLine(out, 7, ")");
}

}  // namespace

void WriteSubObjects(ExportText& out, const ShapeModel& model, int32_t level, WriterState& state) {
    const auto& subs = model.SubObjects.at(size_t(level));
    const bool both = !subs[0].Primitives.empty() && !subs[1].Primitives.empty();
    TabLine(out, 5, both ? "sub_objects ( 2" : "sub_objects ( 1");
    for (int32_t kind = 0; kind < 2; ++kind) {
        // An empty kind writes no block and uses up no prim_state_idx.
        if (subs[size_t(kind)].Primitives.empty()) continue;
        TabLine(out, 6, "sub_object (");
        WriteSubObject(out, model, kind, subs[size_t(kind)], state);
        TabLine(out, 6, ")");
    }
    TabLine(out, 5, ")");
}

}  // namespace formats::modExportMSTS::internal
