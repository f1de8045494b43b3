// The shape text as a whole: header, volumes, shaders, the shared tables,
// images and textures, light and primitive states, one distance level block
// per level, and the animations.
#include "ShapeExport.h"

namespace formats::modExportMSTS {

// Picks a node's light material from its face averages, specular before ambient. A specular sum of
// 130 over 2 faces averages 65 and gives -6; an average of 60 gives -7; one of 10 falls through to
// ambient, where 15 gives -12, 24 gives -5 and 25 gives -8. The flag is set but not cleared here,
// so one such node marks the whole shape.
int32_t LightMaterial(double ambientSum, double specularSum, int32_t faceCount, bool& specular) {
    if (faceCount == 0) return -12;
    const double s = specularSum / faceCount;
    if (s > 10) {
        specular = true;
        return s > 60 ? -6 : -7;
    }
    const double a = ambientSum / faceCount;
    if (a < 16) return -12;
    return a <= 24 ? -5 : -8;
}

namespace internal {

namespace {

// Indexed by ShaderKind, so the order must match the kinds the primitives carry.
constexpr const char* kShaderNames[4] = {"Tex", "BlendATex", "TexDiff", "BlendATexDiff"};

// With TranslucencyFound set, the same bounding sphere is written twice.
void WriteVolumes(ExportText& out, ShapeNumbers& number, const ShapeModel& model) {
    const bool two = MutableState().TranslucencyFound;
    TabLine(out, 1, two ? "volumes ( 2" : "volumes ( 1");
    for (int i = 0; i < (two ? 2 : 1); ++i) {
        TabLine(out, 2, "vol_sphere (");
        out << Indent(3) << "vector ( " << number.M(model.BoundsCentreX) << " "
            << number.M(model.BoundsCentreY) << " " << number.M(model.BoundsCentreZ) << " ) "
            << number.M(model.BoundsRadius);
        out.EndLine();
        TabLine(out, 2, ")");
    }
    TabLine(out, 1, ")");
}

// Lists the shader kinds level 0 uses and records the place of each: with kinds 1 and 3 in use,
// ShaderIndex becomes -1, 0, -1, 1.
void WriteShaderNames(ExportText& out, const ShapeModel& model, WriterState& state) {
    bool used[4] = {};
    for (const auto& sub : model.SubObjects[0])
        for (const auto& p : sub.Primitives) used[p.ShaderKind] = true;
    int32_t count = 0;
    for (bool u : used) count += u ? 1 : 0;
    out << Indent(1) << "shader_names ( " << count;
    out.EndLine();
    count = 0;
    for (int32_t kind = 0; kind < 4; ++kind) {
        state.ShaderIndex[size_t(kind)] = -1;
        if (!used[kind]) continue;
        TabLine(out, 2, std::string("named_shader ( ") + kShaderNames[kind] + " )");
        state.ShaderIndex[size_t(kind)] = count++;
    }
    TabLine(out, 1, ")");
}

// Here head carries the opening bracket, and entry writes one line without ending it. An empty
// table writes no block at all, not even one with a count of 0.
template <class Entry>
void WriteTable(ExportText& out, const char* head, const VectorTable& table, Entry&& entry) {
    if (table.Count() == 0) return;
    out << Indent(1) << head << table.Count();
    out.EndLine();
    for (const auto& v : table.Entries()) {
        out << Indent(2);
        entry(v);
        out.EndLine();
    }
    TabLine(out, 1, ")");
}

void WriteMatrices(ExportText& out, ShapeNumbers& number, const ShapeModel& model) {
    out << Indent(1) << "matrices ( " << model.NodeCount();
    out.EndLine();
    for (int32_t n = 0; n < model.NodeCount(); ++n) {
        const auto& m = model.Matrices[size_t(n)];
        out << Indent(2) << "matrix " << UpperName(model.MatrixNames[size_t(n)]) << " ( ";
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) {
                // Rows are stored four wide and the fourth column is left out. Row 3, elements 12
                // to 14, is the translation and so takes the metre format; the other rows hold no
                // lengths.
                const float v = m[size_t(4 * r + c)];
                out << (r == 3 ? number.M(v) : number.F(v)) << " ";
            }
        out << ")";
        out.EndLine();
    }
    TabLine(out, 1, ")");
}

void WriteImages(ExportText& out, const ShapeModel& model) {
    const int32_t count = int32_t(model.Images.size());
    out << Indent(1) << "images ( " << count;
    out.EndLine();
    for (const auto& image : model.Images) {
        std::string folder, name, extension;
        modFile::SplitPath(image, folder, name, extension);
        // The source extension gives way to .ace, so wood.bmp is listed as wood.ace.
        TabLine(out, 2, "image ( " + name + ".ace )");
    }
    TabLine(out, 1, ")");
    out << Indent(1) << "textures ( " << count;
    out.EndLine();
    // One texture per image under the same number, so an ImageIndex serves as the texture index in
    // a prim_state.
    for (int32_t i = 0; i < count; ++i) {
        out << Indent(2) << "texture ( " << i << " 0 -3 ff000000 )";
        out.EndLine();
    }
    TabLine(out, 1, ")");
}

void WriteStates(ExportText& out, const ShapeModel& model, WriterState& state) {
    TabLine(out, 1, "light_materials ( 0 )");
    TabLine(out, 1, "light_model_cfgs ( 1");
    TabLine(out, 2, "light_model_cfg ( 00000000");
    TabLine(out, 3, "uv_ops ( 1");
    TabLine(out, 4, "uv_op_copy ( 1 0 )");
    TabLine(out, 3, ")");
    TabLine(out, 2, ")");
    TabLine(out, 1, ")");
    // Vertex state n belongs to node n, which lets a prim_state name its vertex state by
    // MatrixIndex.
    out << Indent(1) << "vtx_states ( " << model.NodeCount();
    out.EndLine();
    for (int32_t n = 0; n < model.NodeCount(); ++n) {
        const int32_t light =
            LightMaterial(model.AmbientSums[size_t(n)], model.SpecularSums[size_t(n)],
                          model.FaceCounts[size_t(n)], state.SpecularUsed);
        out << Indent(2) << "vtx_state ( 00000000 " << n << " " << light << " 0 00000002 )";
        out.EndLine();
    }
    TabLine(out, 1, ")");
    const auto& level0 = model.SubObjects[0];
    out << Indent(1) << "prim_states ( "
        << int32_t(level0[0].Primitives.size() + level0[1].Primitives.size());
    out.EndLine();
    // Kind 0 then kind 1 is also the order in which WriteSubObjects counts prim_state_idx, so the
    // two loops must change together.
    for (const auto& sub : level0)
        for (const auto& p : sub.Primitives) {
            out << Indent(2) << "prim_state ( 00000000 " << state.ShaderIndex[size_t(p.ShaderKind)];
            out.EndLine();
            out << Indent(3) << "tex_idxs ( 1 " << p.ImageIndex << " ) 0 " << p.MatrixIndex << " "
                << (p.AlphaTest ? 1 : 0) << " 0 1";
            out.EndLine();
            TabLine(out, 2, ")");
        }
    TabLine(out, 1, ")");
}

// One level gets 2000, two get 700 and 2000, and six get 100, 300, 400, 500, 700 and 2000. The 0
// in the table is a filler, as level 0 has returned before it is read.
int32_t Distance(int32_t levels, int32_t level) {
    if (level == 0) return levels == 1 ? 2000 : levels == 2 ? 700 : 100;
    if (levels == kMaxLevels && level <= 4) {
        constexpr int32_t kDistances[] = {0, 300, 400, 500, 700};
        return kDistances[level];
    }
    return 2000;
}

void WriteLodControls(ExportText& out, const ShapeModel& model, WriterState& state) {
    const int32_t levels = MutableState().DistanceLevelCount;
    TabLine(out, 1, "lod_controls ( 1");
    TabLine(out, 2, "lod_control (");
    TabLine(out, 3, "distance_levels_header ( 0 )");
    out << Indent(3) << "distance_levels ( " << levels;
    out.EndLine();
    // The hierarchy is the same for each level, so it is built once, and without a line end
    // because TabLine adds one.
    ExportText hierarchy;
    hierarchy << "hierarchy ( " << model.NodeCount() << " ";
    for (int32_t parent : model.Parents) hierarchy << parent << " ";
    hierarchy << ")";
    for (int32_t level = 0; level < levels; ++level) {
        TabLine(out, 4, "distance_level (");
        TabLine(out, 5, "distance_level_header (");
        out << Indent(6) << "dlevel_selection ( " << Distance(levels, level) << " )";
        out.EndLine();
        TabLine(out, 6, hierarchy.Text());
        TabLine(out, 5, ")");
        // Each level counts its primitives from 0 again; without the reset the second level would
        // carry on where the first stopped.
        state.PrimStateIndex = 0;
        WriteSubObjects(out, model, level, state);
        TabLine(out, 4, ")");
    }
    TabLine(out, 3, ")");
    TabLine(out, 2, ")");
    TabLine(out, 1, ")");
}

}  // namespace

std::string UpperName(std::string name) {
    // The cast matters because toupper is undefined for a negative char, which a non-ASCII byte
    // can be.
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::string Indent(int32_t level) {
    // A negative level gives no tabs; cast to size_t as it is, it would ask for a huge string.
    return std::string(size_t(std::max(level, 0)), '\t');
}

// The writers hand state on, so their order is fixed: WriteShaderNames fills ShaderIndex,
// WriteStates writes from it and settles SpecularUsed, and WriteLodControls needs both.
void WriteShapeFile(ExportText& out, const Walk& walk, Group& start, const ShapeModel& model) {
    ShapeNumbers number;
    WriterState state;
    out.Line("SIMISA@@@@@@@@@@JINX0s1t______");
    out.Line(" ");
    out.Line("shape (");
    TabLine(out, 1, "shape_header ( 00000000 00000000 )");
    WriteVolumes(out, number, model);
    WriteShaderNames(out, model, state);
    TabLine(out, 1, "texture_filter_names ( 1");
    TabLine(out, 2, "named_filter_mode ( MipLinear )");
    TabLine(out, 1, ")");
    WriteTable(out, "points ( ", model.Points, [&](const ZGXVector& v) {
        out << "point ( " << number.M(v.x) << " " << number.M(v.Y) << " " << number.M(v.Z) << " )";
    });
    // The table matches on all three coordinates, though only two are written.
    WriteTable(out, "uv_points ( ", model.UVPoints, [&](const ZGXVector& v) {
        out << "uv_point ( " << number.F(v.x) << " " << number.F(v.Y) << " )";
    });
    WriteTable(out, "normals ( ", model.Normals, [&](const ZGXVector& v) {
        out << "vector ( " << number.F(v.x) << " " << number.F(v.Y) << " " << number.F(v.Z) << " )";
    });
    TabLine(out, 1, "sort_vectors ( 0");
    TabLine(out, 1, ")");
    TabLine(out, 1, "colours ( 0 )");
    WriteMatrices(out, number, model);
    WriteImages(out, model);
    WriteStates(out, model, state);
    WriteLodControls(out, model, state);
    WriteAnimations(out, number, walk, start, model);
    out.Line(")");
}

}  // namespace internal
}  // namespace formats::modExportMSTS
