/*
 * Compares exported train-simulator shapes with the exact text expected, and checks their
 * structure by parsing them. The expected text is put together from lists of lines that carry
 * their tab depth: a fixed head, one body for each distance level, and a tail that closes what the
 * head opened. The pieces leave brackets open for one another, so their order matters. The
 * structural check reads the text into a tree of blocks and follows counts and indices through it.
 * Further tests give the sub-object writer and the light material rule chosen numbers directly.
 */
#include "ShapeFixture.h"

#include "../src/msts/ShapeExport.h"

#include <array>
#include <sstream>

namespace formats::testing {

namespace {

// A block of the shape text: the word before its "(", its bare values and
// its inner blocks.
struct Block {
    std::string head;
    std::vector<std::string> values;
    std::vector<Block> children;
    // Looks at direct children alone and gives the first match, or null. Callers that dereference
    // the result at once rely on the block being there.
    const Block* Find(const std::string& name) const {
        for (const auto& c : children)
            if (c.head == name) return &c;
        return nullptr;
    }
    // Goes depth first, starting with the block itself, so the results come in file order. The
    // pointers lead into the tree and hold only while it is neither moved nor changed.
    std::vector<const Block*> All(const std::string& name) const {
        std::vector<const Block*> found;
        if (head == name) found.push_back(this);
        for (const auto& c : children) {
            auto more = c.All(name);
            found.insert(found.end(), more.begin(), more.end());
        }
        return found;
    }
    // A missing or non-numeric value throws, so a malformed shape fails the test instead of being
    // read out of bounds. This suits decimal fields; a word like ffffffff throws too.
    int32_t Value(size_t i) const { return std::stoi(values.at(i)); }
};

// Brackets must balance; nothing may stand after the shape's last ")".
bool Parse(const std::string& text, Block& root) {
    std::istringstream in(text);
    std::vector<Block*> open{&root};
    std::string word;
    while (in >> word) {
        Block& at = *open.back();
        if (word == "(") {
            Block b;
            // A word turns out to be a block's name only when "(" follows it. For "matrix MAIN ("
            // the head is therefore MAIN, while "matrix" stays among the values of the enclosing
            // block, behind its count, so Value(0) there still reads the count.
            if (!at.values.empty()) {
                b.head = at.values.back();
                at.values.pop_back();
            }
            at.children.push_back(std::move(b));
            // Growing the list may move closed siblings, but the open blocks are ancestors held in
            // other vectors, so the pointers in `open` stay valid.
            open.push_back(&at.children.back());
        } else if (word == ")") {
            // The root has no bracket of its own, so a ")" with only the root open is one too
            // many.
            if (open.size() == 1) return false;
            open.pop_back();
        } else {
            at.values.push_back(word);
        }
    }
    return open.size() == 1;
}

}  // namespace

// A failed ASSERT leaves this function alone, which must return void for that; the calling test
// carries on.
void ShapeTest::ExpectWellFormed(const std::string& text) {
    Block root;
    ASSERT_TRUE(Parse(text, root)) << "unbalanced";
    const Block* shape = root.Find("shape");
    ASSERT_NE(shape, nullptr);
    // Counted lists: the count is the number of blocks inside.
    for (const char* list :
         {"points",         "uv_points",   "normals",         "matrices",     "images",
          "textures",       "vtx_states",  "prim_states",     "shader_names", "vertices",
          "primitives",     "vertex_sets", "distance_levels", "sub_objects",  "anim_nodes",
          "geometry_nodes", "tcb_rot",     "linear_pos",      "volumes",      "controllers",
          "lod_controls"})
        for (const Block* b : shape->All(list))
            // A level without primitives says one sub_object and holds none.
            if (std::string(list) != "sub_objects" || !b->children.empty()) {
                EXPECT_EQ(b->Value(0), int32_t(b->children.size())) << list;
            }
    // A missing table counts as 0, so even index 0 into it fails the checks below.
    auto count = [&](const char* list) {
        const Block* b = shape->Find(list);
        return b ? b->Value(0) : 0;
    };
    const int32_t points = count("points"), uvs = count("uv_points"), normals = count("normals"),
                  nodes = count("matrices"), images = count("images"),
                  shaders = count("shader_names"), states = count("prim_states");
    for (const Block* s : shape->All("prim_state")) {
        // Values run on across inner blocks. "prim_state ( 00000000 0 tex_idxs ( 1 0 ) 0 2 0 0 1"
        // has the values 00000000 0 0 2 0 0 1, so Value(1) is the shader and Value(3) the node,
        // here 2.
        EXPECT_LT(s->Value(1), shaders);
        const Block* tex = s->Find("tex_idxs");
        ASSERT_NE(tex, nullptr);
        EXPECT_LT(tex->Value(1), images);
        EXPECT_LT(s->Value(3), nodes);  // the node after tex_idxs: 0 node ...
    }
    for (const Block* h : shape->All("hierarchy")) {
        EXPECT_EQ(h->Value(0) + 1, int32_t(h->values.size()));
        // Entry i describes node i - 1, and a parent must come before its child. In "3 -1 0 0" the
        // checks are -1 < 0, 0 < 1 and 0 < 2, which also forces the first node to have a negative
        // parent.
        for (size_t i = 1; i < h->values.size(); ++i) EXPECT_LT(h->Value(i), int32_t(i - 1));
    }
    for (const Block* sub : shape->All("sub_object")) {
        const Block* vertices = sub->Find("vertices");
        ASSERT_NE(vertices, nullptr);
        const int32_t vertexCount = vertices->Value(0);
        for (const auto& v : vertices->children) {
            EXPECT_LT(v.Value(1), points);
            EXPECT_LT(v.Value(2), normals);
            EXPECT_LT(v.Find("vertex_uvs")->Value(1), uvs);
        }
        int32_t covered = 0;
        for (const auto& set : sub->Find("vertex_sets")->children) {
            EXPECT_LT(set.Value(0), nodes);
            // Each set must start where the previous one ended, leaving no gap or overlap. The
            // full level's sets start at 0, 3 and 6 with sizes 3, 3 and 4, which covers its 10
            // vertices.
            EXPECT_EQ(set.Value(1), covered);
            covered += set.Value(2);
        }
        EXPECT_EQ(covered, vertexCount);
        for (const Block* p : sub->All("prim_state_idx")) EXPECT_LT(p->Value(0), states);
        for (const Block* list : sub->All("vertex_idxs")) {
            EXPECT_EQ(list->Value(0) + 1, int32_t(list->values.size()));
            // Three indices make a triangle, so the count of indices, not of triangles, stands
            // first.
            EXPECT_EQ(list->Value(0) % 3, 0);
            for (size_t i = 1; i < list->values.size(); ++i) EXPECT_LT(list->Value(i), vertexCount);
        }
        for (const Block* list : sub->All("normal_idxs")) {
            // Each normal index is followed by a second number, so "2 0 3 0 3" has count 2 and
            // five values. The loop steps by two to test the indices alone.
            EXPECT_EQ(2 * list->Value(0) + 1, int32_t(list->values.size()));
            for (size_t i = 1; i < list->values.size(); i += 2) EXPECT_LT(list->Value(i), normals);
        }
        for (const Block* list : sub->All("flags"))
            EXPECT_EQ(list->Value(0) + 1, int32_t(list->values.size()));
    }
}

namespace {

using modExportMSTS::ShapeModel;

// Lines written "tabs|text".
std::string Tabbed(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        // The depth is read as a number up to the first bar, so two-digit depths such as "10|"
        // work.
        const size_t bar = line.find('|');
        text += std::string(size_t(std::stoi(line.substr(0, bar))), '\t') + line.substr(bar + 1) +
                "\r\n";
    }
    return text;
}

// The small scene's shape up to its distance levels, the blocks of one
// level (without its distance), and what follows the levels.
const std::vector<std::string> kHead = {
    "0|SIMISA@@@@@@@@@@JINX0s1t______",
    "0| ",
    "0|shape (",
    "1|shape_header ( 00000000 00000000 )",
    "1|volumes ( 1",
    "2|vol_sphere (",
    "3|vector ( 1 1.5 0 ) 1.802776",
    "2|)",
    "1|)",
    "1|shader_names ( 1",
    "2|named_shader ( Tex )",
    "1|)",
    "1|texture_filter_names ( 1",
    "2|named_filter_mode ( MipLinear )",
    "1|)",
    "1|points ( 4",
    "2|point ( 0 0 0 )",
    "2|point ( 1 0 0 )",
    "2|point ( 0 1 0 )",
    "2|point ( 1 1 0 )",
    "1|)",
    "1|uv_points ( 4",
    "2|uv_point ( 0 0 )",
    "2|uv_point ( 1 0 )",
    "2|uv_point ( 0 1 )",
    "2|uv_point ( 1 1 )",
    "1|)",
    "1|normals ( 1",
    "2|vector ( 0 0 1 )",
    "1|)",
    "1|sort_vectors ( 0",
    "1|)",
    "1|colours ( 0 )",
    "1|matrices ( 3",
    "2|matrix MAIN ( 1 0 0 0 1 0 0 0 1 0 0 0 )",
    "2|matrix A ( 1 0 0 0 1 0 0 0 1 1 0 0 )",
    "2|matrix WHEEL B ( 1 0 0 0 1 0 0 0 1 0 2 0 )",
    "1|)",
    "1|images ( 1",
    "2|image ( bricks.ace )",
    "1|)",
    "1|textures ( 1",
    "2|texture ( 0 0 -3 ff000000 )",
    "1|)",
    "1|light_materials ( 0 )",
    "1|light_model_cfgs ( 1",
    "2|light_model_cfg ( 00000000",
    "3|uv_ops ( 1",
    "4|uv_op_copy ( 1 0 )",
    "3|)",
    "2|)",
    "1|)",
    "1|vtx_states ( 3",
    "2|vtx_state ( 00000000 0 -12 0 00000002 )",
    "2|vtx_state ( 00000000 1 -12 0 00000002 )",
    "2|vtx_state ( 00000000 2 -12 0 00000002 )",
    "1|)",
    "1|prim_states ( 3",
    "2|prim_state ( 00000000 0",
    "3|tex_idxs ( 1 0 ) 0 0 0 0 1",
    "2|)",
    "2|prim_state ( 00000000 0",
    "3|tex_idxs ( 1 0 ) 0 1 0 0 1",
    "2|)",
    "2|prim_state ( 00000000 0",
    "3|tex_idxs ( 1 0 ) 0 2 0 0 1",
    "2|)",
    "1|)",
    "1|lod_controls ( 1",
    "2|lod_control (",
    "3|distance_levels_header ( 0 )",
};
// Run-together blocks of lines.
std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> blocks) {
    std::vector<std::string> lines;
    for (const auto& b : blocks) lines.insert(lines.end(), b.begin(), b.end());
    return lines;
}

// A level's one sub-object up to its geometry nodes, given by their
// cullable primitives (count, vertex count).
std::vector<std::string> LevelHead(const std::string& geometryInfo,
                                   std::initializer_list<std::pair<int, int>> nodes) {
    // The first two lines must stay in front of the hierarchy, because Level() inserts the
    // distance after them. The sub-object header, geometry_info and geometry_nodes are left open
    // for VerticesOfNodes() to close; Trilists() closes the outer blocks.
    std::vector<std::string> lines = {"4|distance_level (",
                                      "5|distance_level_header (",
                                      "6|hierarchy ( 3 -1 0 0 )",
                                      "5|)",
                                      "5|sub_objects ( 1",
                                      "6|sub_object (",
                                      "7|sub_object_header ( 00000400 -1 -1 000001d2 000001c4",
                                      "8|geometry_info ( " + geometryInfo,
                                      "9|geometry_nodes ( " + std::to_string(nodes.size())};
    // The first number counts triangles, the second their corners: the square of B is two
    // triangles, hence 2 and 6, although it has only four vertices.
    for (const auto& [prims, vertices] : nodes)
        lines.insert(lines.end(), {"10|geometry_node ( 1 0 0 0 0",
                                   "11|cullable_prims ( 1 " + std::to_string(prims) + " " +
                                       std::to_string(vertices) + " )",
                                   "10|)"});
    return lines;
}

// The node map, then the vertices, each with the uv point of its own number,
// then the vertex sets of nodes 0, 1, ... by their vertex counts.
std::vector<std::string> VerticesOfNodes(const std::string& map, std::initializer_list<int> points,
                                         std::initializer_list<int> setSizes) {
    // The map gives each node its position among the geometry nodes, or -1 if it has no
    // primitives. When Main's triangle stands alone, it reads "3 0 -1 -1".
    std::vector<std::string> lines = {"9|)",
                                      "9|geometry_node_map ( " + map + " )",
                                      "8|)",
                                      "8|subobject_shaders ( 1 0 )",
                                      "8|subobject_light_cfgs ( 1 0 ) 0",
                                      "7|)",
                                      "7|vertices ( " + std::to_string(points.size())};
    for (int p : points) {
        // One number serves both tables because the fixture takes texture coordinates from x and
        // y, so points and uv points are listed in the same order. Points are local to their node,
        // which is why A uses 0 1 2 again. The square's corners read 0 1 3 2, since (0, 1, 0) was
        // already point 2 and (1, 1, 0) was new.
        const std::string n = std::to_string(p);
        lines.insert(lines.end(), {"8|vertex ( 00000000 " + n + " 0 ffffffff ff000000",
                                   "9|vertex_uvs ( 1 " + n + " )", "8|)"});
    }
    lines.insert(lines.end(), {"7|)", "7|vertex_sets ( " + std::to_string(setSizes.size())});
    int node = 0, first = 0;
    for (int size : setSizes) {
        lines.push_back("8|vertex_set ( " + std::to_string(node++) + " " + std::to_string(first) +
                        " " + std::to_string(size) + " )");
        first += size;
    }
    lines.push_back("7|)");
    return lines;
}

// Primitives as (prim state, vertex_idxs, normal_idxs, flags), closing the level.
std::vector<std::string> Trilists(std::initializer_list<std::array<const char*, 4>> lists) {
    // A list contributes two entries, its prim_state_idx and its indexed_trilist, so three lists
    // give 6.
    std::vector<std::string> lines = {"7|primitives ( " + std::to_string(2 * lists.size())};
    for (const auto& [state, vertices, normals, flags] : lists)
        lines.insert(lines.end(),
                     {std::string("8|prim_state_idx ( ") + state + " )", "8|indexed_trilist ( ",
                      std::string("9|vertex_idxs ( ") + vertices + " )",
                      std::string("9|normal_idxs ( ") + normals + " )",
                      std::string("9|flags ( ") + flags + " )", "8|)"});
    lines.insert(lines.end(), {"7|)", "6|)", "5|)", "4|)"});
    return lines;
}

// Every node's faces.
const std::vector<std::string> kFullLevel =
    Joined({LevelHead("4 3 0 12 0 0 3 0 0 0", {{1, 3}, {1, 3}, {2, 6}}),
            VerticesOfNodes("3 0 1 2", {0, 1, 2, 0, 1, 2, 0, 1, 3, 2}, {3, 3, 4}),
            Trilists({{"0", "3 0 1 2", "1 0 3", "1 00000000"},
                      {"1", "3 3 4 5", "1 0 3", "1 00000000"},
                      {"2", "6 6 7 8 6 8 9", "2 0 3 0 3", "2 00000000 00000000"}})});
// The square of B reduced to one triangle.
const std::vector<std::string> kReducedLevel =
    Joined({LevelHead("3 3 0 9 0 0 3 0 0 0", {{1, 3}, {1, 3}, {1, 3}}),
            VerticesOfNodes("3 0 1 2", {0, 1, 2, 0, 1, 2, 1, 3, 2}, {3, 3, 3}),
            Trilists({{"0", "3 0 1 2", "1 0 3", "1 00000000"},
                      {"1", "3 3 4 5", "1 0 3", "1 00000000"},
                      {"2", "3 6 7 8", "1 0 3", "1 00000000"}})});
// Main's own triangle alone.
const std::vector<std::string> kRootLevel = Joined(
    {LevelHead("1 1 0 3 0 0 1 0 0 0", {{1, 3}}), VerticesOfNodes("3 0 -1 -1", {0, 1, 2}, {3}),
     Trilists({{"0", "3 0 1 2", "1 0 3", "1 00000000"}})});
// Closes distance_levels, lod_control, lod_controls and shape, in that order.
const std::vector<std::string> kTail = {
    "3|)",
    "2|)",
    "1|)",
    "0|)",
};

// Takes the body by value, so the insertion leaves the shared level constants untouched and they
// can be used again at other distances.
std::vector<std::string> Level(int32_t distance, std::vector<std::string> body) {
    body.insert(body.begin() + 2, "6|dlevel_selection ( " + std::to_string(distance) + " )");
    return body;
}

std::string Shape(const std::vector<std::pair<int32_t, const std::vector<std::string>*>>& levels) {
    std::vector<std::string> lines = kHead;
    lines.push_back("3|distance_levels ( " + std::to_string(levels.size()));
    for (const auto& [distance, body] : levels) {
        const auto level = Level(distance, *body);
        lines.insert(lines.end(), level.begin(), level.end());
    }
    lines.insert(lines.end(), kTail.begin(), kTail.end());
    return Tabbed(lines);
}

// A single level holds everything; with more, the last one at 2000 keeps only Main's own triangle.
// The head is the same for each count, because the levels share its three prim_states and number
// them from 0 again.
TEST_F(ShapeTest, GoldenShapesOfOneTwoAndSixLevels) {
    // The scene spans 2 by 3 units, as A reaches x = 2 and B reaches y = 3. That gives the head's
    // sphere: centre (1, 1.5, 0) and radius sqrt(1 + 2.25) = 1.802776.
    SmallScene();
    EXPECT_EQ(Export(1), Shape({{2000, &kFullLevel}}));
    EXPECT_EQ(Export(2), Shape({{700, &kFullLevel}, {2000, &kRootLevel}}));
    EXPECT_EQ(Export(6), Shape({{100, &kFullLevel},
                                {300, &kReducedLevel},
                                {400, &kReducedLevel},
                                {500, &kReducedLevel},
                                {700, &kReducedLevel},
                                {2000, &kRootLevel}}));
    // The exports share one path, so this reads the six-level file, the last one written.
    ExpectWellFormed(FromUnicode(path));
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(TempFolderEmpty());
    // Exporting must leave the scene as it was for display, and the shared state must hold no
    // group afterwards.
    for (const auto& [key, mesh] : scene->colMeshBuilders())
        EXPECT_EQ(mesh->rmmbMeshBuilder->VisualMode(), ZintraSG::ZGXStandard);
    EXPECT_EQ(modExportMSTS::State().RootGroup, nullptr);
}

// The lines of a level's sub-objects worked out from a model made by hand.
TEST(ShapeWriter, WorkedLinesOfTheSubObjects) {
    ShapeModel model;
    model.Parents = {-1, 0, 0};
    auto& sub = model.SubObjects[0][0];
    // The index is kept rather than a reference, since adding further primitives may move the
    // earlier ones.
    const int32_t first = sub.FindOrAddPrimitive(0, 0, 2, false, 0);
    sub.Primitives[size_t(first)].VertexIndices = {0, 1, 2, 2, 1, 3};
    sub.Primitives[size_t(first)].NormalIndices = {4, 7};
    sub.FindOrAddPrimitive(0, 1, 0, false, 0);
    sub.FindOrAddPrimitive(2, 0, 0, false, 0);
    // Vertices come grouped by node, three of node 0 and then two of node 1, which yields the sets
    // "0 0 3" and "1 3 2".
    for (int32_t node : {0, 0, 0, 1, 1}) sub.Vertices.push_back({0, 0, 0, node});
    modExportMSTS::internal::WriterState state;
    // Maps a shader kind to its place in shader_names, -1 for a kind not in use. The primitives
    // use kinds 2 and 0, so two shaders are expected, listed as 0 1 even though the first
    // primitive uses kind 2.
    state.ShaderIndex = {0, -1, 1, -1};  // shader_names Tex, TexDiff
    // Starting at 5 shows that numbering continues from the state: the three primitives take 5, 6
    // and 7, and 8 is left for the next one.
    state.PrimStateIndex = 5;
    ExportText out;
    modExportMSTS::internal::WriteSubObjects(out, model, 0, state);
    const std::string& text = out.Text();
    for (const char* line :
         {"\t\t\t\t\t\t\t\t\tvertex_idxs ( 6 0 1 2 2 1 3 )\r\n",
          "\t\t\t\t\t\t\t\t\tnormal_idxs ( 2 4 3 7 3 )\r\n",
          "\t\t\t\t\t\t\t\t\tflags ( 2 00000000 00000000 )\r\n",
          "\t\t\t\t\t\t\t\t\tgeometry_node_map ( 3 0 -1 1 )\r\n",
          "\t\t\t\t\t\t\t\tsubobject_shaders ( 2 0 1 )\r\n",
          "\t\t\t\t\t\t\t\tvertex_set ( 0 0 3 )\r\n", "\t\t\t\t\t\t\t\tvertex_set ( 1 3 2 )\r\n",
          "\t\t\t\t\t\t\t\tgeometry_info ( 2 2 0 6 0 0 3 0 0 0\r\n",
          "\t\t\t\t\t\t\tprimitives ( 6\r\n", "\t\t\t\t\t\t\t\tprim_state_idx ( 7 )\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(state.PrimStateIndex, 8);
}

// The cases sit on both sides of the limits. With ten faces, an ambient of 159 gives -12, 160 and
// 240 give -5, and 241 gives -8; a specular of 600 gives -7 and 610 gives -6. Without faces the
// result is -12 whatever the other numbers are.
TEST(ShapeWriter, LightMaterialsFromTheNodesAverages) {
    const struct {
        double ambient, specular;
        int32_t faces, light;
        bool isSpecular;
    } cases[] = {{0, 600, 10, -7, true},   {0, 610, 10, -6, true},   {0, 100, 10, -12, false},
                 {159, 0, 10, -12, false}, {160, 0, 10, -5, false},  {240, 0, 10, -5, false},
                 {241, 0, 10, -8, false},  {500, 500, 0, -12, false}};
    for (const auto& c : cases) {
        // Reset for each case, so a flag set by an earlier one cannot pass for this one's result.
        bool specular = false;
        EXPECT_EQ(modExportMSTS::LightMaterial(c.ambient, c.specular, c.faces, specular), c.light)
            << c.ambient << " " << c.specular;
        EXPECT_EQ(specular, c.isSpecular) << c.ambient << " " << c.specular;
    }
}

// Only the second triangle gets the alpha-mapped texture and a material, so one mesh yields two
// prim_states on node 1, one for each shader. Shader_names lists just the two kinds in use, which
// puts BlendATexDiff at 1.
TEST_F(ShapeTest, PointsInCentimetresAndShadersOfKindsZeroAndThree) {
    auto mesh = Add("Two", {{1, -2, 0.5f}, {2, -2, 0.5f}, {1, -1, 0.5f}, {2, -1, 0.5f}},
                    {{0, 0, 1}}, {3, 0, 0, 1, 0, 2, 0, 3, 1, 0, 3, 0, 2, 0});
    Texture(*mesh, Bricks());
    const auto glass = OtherTexture("glass.png");
    GiveAlphaMap(glass);
    // Must follow the call to Texture(), which sets the same texture on every face.
    FaceOf(*mesh, 1)->SetTexture(glass);
    FaceOf(*mesh, 1)->SetMaterial(meshedit::SharedSceneGraph().CreateMaterial(5.0f));
    Rename(GroupOf(mesh), "Two");
    // Under this setting coordinates are divided by 100, so (1, -2, 0.5) is written as 0.01 -0.02
    // 0.005. The fixture's TearDown() puts the setting back to 0.
    modGenerallyUseful::SetUnitSetting(1);
    const std::string text = ShapeText(1);
    for (const char* line :
         {"\t\tpoint ( 0.01 -0.02 0.005 )\r\n", "\tshader_names ( 2\r\n",
          "\t\tnamed_shader ( Tex )\r\n\t\tnamed_shader ( BlendATexDiff )\r\n\t)\r\n",
          "\t\tprim_state ( 00000000 1\r\n\t\t\ttex_idxs ( 1 1 ) 0 1 1 0 1\r\n",
          "\t\tprim_state ( 00000000 0\r\n\t\t\ttex_idxs ( 1 0 ) 0 1 0 0 1\r\n",
          "\t\timage ( bricks.ace )\r\n\t\timage ( glass.ace )\r\n",
          // Main without faces: the node's light material is -12.
          "\t\tvtx_state ( 00000000 0 -12 0 00000002 )\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // The model keeps the source extension in upper case, while the shape text names the same
    // images with .ace.
    EXPECT_EQ(model.Images, (std::vector<std::string>{"bricks.BMP", "glass.PNG"}));
    ExpectWellFormed(text);
}

}  // namespace
}  // namespace formats::testing
