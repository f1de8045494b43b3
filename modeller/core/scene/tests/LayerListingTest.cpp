/*
 * Checks the queries that read a mesh's layers from the State table: the list for one mode, the
 * active layer and a layer's operand. The fixture inserts Mesh and State rows directly, calls the
 * query and gathers its output arrays into rows that can be compared at once. Outputs that a query
 * leaves untouched matter as much as those it fills, so tests preset them or reuse earlier
 * results.
 */
#include "SceneTest.h"
#include "scene/LayerListing.h"

namespace {

using namespace modDataBase;
using namespace scene::modDataBase;

// The nine arrays of a list, compared as a table of rows.
struct Row {
    int32_t id, operand;
    std::string source;
    int32_t cls, order;
    bool active;
    int32_t version, style, selection;
    // Compares all nine members, so a mismatch in one array fails the whole row.
    bool operator==(const Row&) const = default;
};

// Lets a failed comparison print the rows in readable form. It has to be in the same namespace as
// Row to be found.
std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << "{" << r.id << "," << r.operand << "," << r.source << "," << r.cls << ","
              << r.order << "," << r.active << "," << r.version << "," << r.style << ","
              << r.selection << "}";
}

class ListingTest : public scenetest::SceneTest {
protected:
    // The arguments are pieces of SQL, so a state can be given as a number or as Null.
    int32_t AddMesh(const std::string& modelling = "Null", const std::string& animating = "Null") {
        Document().Execute(
            "INSERT INTO Mesh (ActiveModellingState, ActiveAnimatingState) VALUES (" + modelling +
            ", " + animating + ")");
        return LastID("Mesh");
    }
    // Class 4, version 7, style 1 and selection 2 are fixed here and repeated in Layer(); change
    // them together. The operand is SQL text so that it can be Null, while the source is bound as
    // a parameter.
    int32_t AddLayer(int32_t mesh, int32_t mode, int32_t order, const std::string& source,
                     const std::string& operand = "Null") {
        Document().Execute(
            "INSERT INTO State (MeshID, Mode, OrderID, Source, Class, Version, Active, "
            "AnimationStyle, SelectionType, OperandMeshID) VALUES (?, ?, ?, ?, 4, 7, True, 1, 2, " +
                operand + ")",
            {dao::Value(mesh), dao::Value(mode), dao::Value(order), dao::Value(source)});
        return LastID("State");
    }
    // Relies on new rows getting the highest ID, and so must be called right after the insert.
    int32_t LastID(const std::string& table) {
        auto rs =
            Document().OpenRecordset("SELECT MAX(ID) AS M FROM " + table, dao::dbOpenSnapshot);
        return rs->Collect("M").AsLong();
    }

    std::vector<Row> List(int32_t mesh, int32_t mode, bool descending) {
        // The arrays are members and keep their contents from one call to the next, which is how a
        // query that writes nothing can be detected.
        ListLayers(Document(), mode, mesh, ids, operands, sources, classes, orders, actives,
                   versions, styles, selections, descending);
        std::vector<Row> rows;
        // The length of ids sets the number of rows, so the other eight arrays must be at least as
        // long.
        for (size_t i = 0; i < ids.size(); ++i)
            rows.push_back({ids[i], operands[i], sources[i], classes[i], orders[i], actives[i],
                            versions[i], styles[i], selections[i]});
        return rows;
    }
    // The row expected for a layer made by AddLayer. A Null operand is listed as 0.
    static Row Layer(int32_t id, int32_t order, const std::string& source, int32_t operand = 0) {
        return {id, operand, source, 4, order, true, 7, 1, 2};
    }
    // An entry with no State row behind it, marked by the ID -1.
    static Row Pseudo(const std::string& source) { return {-1, 0, source, 0, 0, true, 100, 1, 0}; }

    std::vector<int32_t> ids, operands, classes, orders, versions, styles, selections;
    std::vector<std::string> sources;
    std::vector<bool> actives;
};

// The layers are inserted in the order 2, 0, 1, so sorting by ID instead of OrderID would fail.
TEST_F(ListingTest, ModellingListsInOrderIdOrder) {
    int32_t mesh = AddMesh();
    int32_t other = AddMesh();
    // Stored out of order, beside another mesh's and another mode's layers.
    int32_t l2 = AddLayer(mesh, 0, 2, "Move", std::to_string(other));
    int32_t l0 = AddLayer(mesh, 0, 0, "9");
    int32_t l1 = AddLayer(mesh, 0, 1, "SysShift");
    AddLayer(other, 0, 0, "10");
    AddLayer(mesh, 1, 1, "Bend");
    const std::vector<Row> ascending = {Layer(l0, 0, "9"), Layer(l1, 1, "SysShift"),
                                        Layer(l2, 2, "Move", other)};
    EXPECT_EQ(List(mesh, 0, false), ascending);
    EXPECT_EQ(List(mesh, 0, true), (std::vector<Row>{ascending[2], ascending[1], ascending[0]}));
}

// The extra entry is called Modelling and comes first in an ascending list; in a descending one it
// is called Base and comes last. It is present even if the mesh has no layers.
TEST_F(ListingTest, AnimatingListsCarryThePseudoEntry) {
    int32_t mesh = AddMesh();
    int32_t l2 = AddLayer(mesh, 1, 2, "Twist");
    int32_t l1 = AddLayer(mesh, 1, 1, "Bend");
    EXPECT_EQ(List(mesh, 1, false),
              (std::vector<Row>{Pseudo("Modelling"), Layer(l1, 1, "Bend"), Layer(l2, 2, "Twist")}));
    EXPECT_EQ(List(mesh, 1, true),
              (std::vector<Row>{Layer(l2, 2, "Twist"), Layer(l1, 1, "Bend"), Pseudo("Base")}));

    int32_t bare = AddMesh();
    EXPECT_EQ(List(bare, 1, false), std::vector<Row>{Pseudo("Modelling")});
    EXPECT_EQ(List(bare, 1, true), std::vector<Row>{Pseudo("Base")});
}

TEST_F(ListingTest, EmptyListLeavesTheArraysAsTheyWere) {
    int32_t mesh = AddMesh();
    int32_t l0 = AddLayer(mesh, 0, 0, "9");
    // The arrays need contents first, or leaving them alone would look the same as clearing them.
    const auto before = List(mesh, 0, false);
    ASSERT_EQ(before, std::vector<Row>{Layer(l0, 0, "9")});
    EXPECT_EQ(List(AddMesh(), 0, false), before);
    // A mesh ID without any row behaves like a mesh without layers.
    EXPECT_EQ(List(12345, 0, true), before);
}

TEST_F(ListingTest, SourcesAreBoundNotSpliced) {
    int32_t mesh = AddMesh();
    // Both kinds of quote and a complete statement must come back as plain text, from a State
    // table that is still there to be listed.
    int32_t l0 = AddLayer(mesh, 0, 0, "Bob's \"Op\"; DROP TABLE State");
    EXPECT_EQ(List(mesh, 0, false),
              std::vector<Row>{Layer(l0, 0, "Bob's \"Op\"; DROP TABLE State")});
}

TEST_F(ListingTest, ActiveLayerOfEachMode) {
    struct Case {
        std::string modelling, animating;
        int32_t inModelling, inAnimating;
    };
    // A Null state reads as -1 for modelling but 0 for animating; a stored number, 0 included, is
    // returned as it is.
    for (const Case& c :
         {Case{"Null", "Null", -1, 0}, Case{"3", "3", 3, 3}, Case{"0", "2", 0, 2}}) {
        int32_t mesh = AddMesh(c.modelling, c.animating);
        EXPECT_EQ(GetActiveLayer(Document(), 0, mesh), c.inModelling) << c.modelling;
        EXPECT_EQ(GetActiveLayer(Document(), 1, mesh), c.inAnimating) << c.animating;
    }
    // Without a Mesh row the result is 0 in both modes, unlike the -1 for a Null modelling state.
    EXPECT_EQ(GetActiveLayer(Document(), 0, 9999), 0);
    EXPECT_EQ(GetActiveLayer(Document(), 1, 9999), 0);
}

TEST_F(ListingTest, LayerOperand) {
    int32_t mesh = AddMesh();
    int32_t operand = AddMesh();
    int32_t plain = AddLayer(mesh, 0, 1, "Move");
    int32_t merged = AddLayer(mesh, 0, 2, "SysMerge", std::to_string(operand));
    // Sets just the components that are checked at the end.
    Document().Execute(
        "UPDATE State SET OperandFrameName = 'Cube', OperandFrameParentFrameID = 4, "
        "OperandFramePositionX = 1, OperandFramePositionY = 2, OperandFramePositionZ = 3, "
        "OperandFrameOrientationDirZ = 1, OperandFrameOrientationUpY = 1, "
        "OperandFrameRotationOrientationX = 1, OperandFrameRotationTheta = 0.5 WHERE ID = ?",
        {dao::Value(merged)});

    // Values that the stored data does not contain, so an output that was not written can be told
    // from one written as zero.
    const ZintraSG::ZGXVector marker{9, 9, 9};
    int32_t meshID = -5, operandID = -5, parent = -5;
    std::string name = "untouched";
    ZintraSG::ZGXVector pos = marker, dir = marker, up = marker, axis = marker;
    float angle = -5;
    // The outputs are shared by all three reads. The layer with an operand has to come last,
    // because it overwrites the markers that the earlier checks look for.
    auto read = [&](int32_t layer) {
        GetLayerOperand(Document(), layer, meshID, 0, operandID, name, parent, pos, dir, up, axis,
                        angle);
    };

    read(9999);  // no row: nothing written
    EXPECT_EQ(meshID, -5);
    EXPECT_EQ(operandID, -5);

    read(plain);  // no operand: only the two IDs
    EXPECT_EQ(meshID, mesh);
    EXPECT_EQ(operandID, 0);
    EXPECT_EQ(name, "untouched");
    EXPECT_EQ(parent, -5);
    EXPECT_EQ(pos.x, 9);
    EXPECT_EQ(angle, -5);

    read(merged);
    EXPECT_EQ(operandID, operand);
    EXPECT_EQ(name, "Cube");
    EXPECT_EQ(parent, 4);
    EXPECT_EQ(pos.x, 1);
    EXPECT_EQ(pos.Y, 2);
    EXPECT_EQ(pos.Z, 3);
    EXPECT_EQ(dir.Z, 1);
    EXPECT_EQ(up.Y, 1);
    EXPECT_EQ(axis.x, 1);
    EXPECT_FLOAT_EQ(angle, 0.5f);
}

}  // namespace
