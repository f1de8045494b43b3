// Soften, SoftenSix, Crease and CreaseSix through the host on real meshes.
#include "plugsmoothing/testing/SmoothingTestSupport.h"

#include <meshedit/modNormal.h>
#include <plugmesh/modSmoothDivide.h>
#include <plugsmoothing/CreaseCore.h>
#include <plugsmoothing/CreaseDialog.h>
#include <plugsmoothing/SoftenCore.h>
#include <plugsmoothing/SoftenOptions.h>
#include <win/Modal.h>

#include <QApplication>

namespace {

using namespace smoothtest;
using ZintraSG::ZGXSelectEdge;
using ZintraSG::ZGXSelectFace;
using ZintraSG::ZGXSelectObject;
using ZintraSG::ZGXSelectPoint;

// Runs the plug-ins by name through the host on small meshes and compares the outcome with the
// smoothing or normal kernel called directly on a copy, or with the state before the run. A test
// fills a ModifyArgs with mesh, selection and layer values, calls Run and then looks at both mesh
// and layer. Run gives back an error or nothing, so ASSERT_FALSE on it means success. Where a
// dialog opens, a modal runner installed beforehand plays the user and is put back afterwards. The
// Qt environment registers during static initialisation, ahead of the first test.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new uitest::QtEnvironment);

class SoftenTest : public SmoothingTest {
protected:
    // The 24-point cube with its (1, 1, 1) corner pulled out: a softened
    // symmetric cube would fit back into its old box unchanged.
    com::Ref<meshedit::Mesh> LopsidedCube() {
        auto mesh = Cube();
        for (int32_t i = 0; i < mesh->GetPointCount(); ++i) {
            ZGXVector p;
            mesh->GetPoint(i, p);
            // With 24 points for 8 corners, three points share this place. All of them pass the
            // test and move together, so the cube stays closed.
            if (p.x > 0 && p.Y > 0 && p.Z > 0) mesh->SetPoint(i, 2, 1.5f, 1.2f);
        }
        return mesh;
    }
};

TEST_F(SoftenTest, CreateTakesTheStoredOptionsAndWritesThemIntoTheLayer) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> stored;
        ZintraSG::ZGXCondition condition;
        int32_t angle;
        float strength, balance;
    };
    const Case cases[] = {
        {"nothing stored", {}, ZintraSG::ZGXGreaterThan, 0, 3, -5},
        {"stored",
         {{"Condition", "Less Than"}, {"Angle", "30"}, {"Strength", "5"}, {"Balance", "2"}},
         ZintraSG::ZGXLessThan,
         30,
         5,
         2},
        {"letter case counts", {{"Condition", "more than"}}, ZintraSG::ZGXLessThan, 0, 3, -5},
        {"no number gives the default",
         {{"Angle", "abc"}, {"Strength", "x"}},
         ZintraSG::ZGXGreaterThan,
         0,
         3,
         -5},
        {"comma decimal", {{"Strength", "2,5"}}, ZintraSG::ZGXGreaterThan, 0, 2.5f, -5},
    };
    for (const auto& c : cases) {
        for (const char* key : {"Condition", "Angle", "Strength", "Balance"}) {
            // Deleting a key that isn't there raises an error, which is dropped: the case just has
            // to start without stored values left by the one before.
            try {
                win::DeleteSetting("Zintra", "Soften", key);
            } catch (const com::Error&) {
            }
        }
        for (const auto& [key, value] : c.stored) win::SaveSetting("Zintra", "Soften", key, value);
        auto mesh = LopsidedCube();
        mesh->SetCreasingFactor(40);
        auto expected = Copy(*mesh);
        // The expected points come from the kernel itself, run on a copy with the values the case
        // should lead to.
        modSmoothDivide::SmoothDivide(*sg, *expected, c.condition, c.angle, c.strength, true,
                                      c.balance, 0);
        ModifyArgs a = Args(mesh, ZGXSelectObject, {}, 100);
        a.Operation = ZintraSG::ZGXModifyCreate;
        // Three junk entries: Create must not read them and has to replace the list with its own
        // two.
        a.DataLongs = {9, 9, 9};
        ASSERT_FALSE(Run("Soften", a)) << c.name;
        // The enum value stands in for the stored flag, so this also holds ZGXGreaterThan to 0 and
        // ZGXLessThan to 1.
        EXPECT_EQ(a.DataLongs, (std::vector<int32_t>{c.condition, c.angle})) << c.name;
        EXPECT_EQ(a.DataSingles, (std::vector<float>{c.strength, c.balance})) << c.name;
        EXPECT_TRUE(Same(Points(*mesh), Points(*expected))) << c.name;
        EXPECT_EQ(mesh->CreasingFactor(), 40) << c.name;
    }
}

// A point selection keeps every point that is not at a listed place bit for
// bit, and each listed place moves: SmoothDivide renumbers points, so the
// check is by place.
TEST_F(SoftenTest, APartialSelectionMovesOnlyThePointsAtItsPlaces) {
    // Selections differ by type: point numbers, face numbers, or pairs of a face and its first
    // corner. Type 7 is no known type, and its numbers are taken as such pairs.
    struct Case {
        const char* plugin;
        int32_t type;
        std::vector<int32_t> selection;
    };
    const Case cases[] = {
        {"Soften", ZGXSelectPoint, {2, 5}}, {"SoftenSix", ZGXSelectPoint, {2, 5}},
        {"Soften", ZGXSelectFace, {0}},     {"SoftenSix", ZGXSelectFace, {1}},
        {"Soften", ZGXSelectEdge, {0, 0}},  {"SoftenSix", ZGXSelectEdge, {3, 2}},
        {"SoftenSix", 7, {3, 2}},
    };
    for (const auto& c : cases) {
        const std::string name = std::string(c.plugin) + " type " + std::to_string(c.type);
        auto mesh = LopsidedCube();
        mesh->SetCreasingFactor(37);
        const auto before = Points(*mesh);
        // The places the selection names, on the cube as it came.
        std::vector<ZGXVector> selected;
        ZintraSG::ZGXSelection record;
        if (c.type == ZGXSelectPoint) {
            for (int32_t p : c.selection) selected.push_back(before[size_t(p)]);
        } else {
            for (size_t k = 0; k < c.selection.size(); k += 2) {
                const auto corners = Corners(*mesh, c.selection[k]);
                if (c.type == ZGXSelectFace) {
                    for (int32_t p : corners) selected.push_back(before[size_t(p)]);
                    // A face takes one entry, not two, so this turns the step of 2 into 1. At k =
                    // 0 the unsigned value wraps round, and adding 2 brings it to 1.
                    k -= 1;
                } else if (c.type == ZGXSelectEdge) {
                    const size_t at = size_t(c.selection[k + 1]);
                    selected.push_back(before[size_t(corners[at])]);
                    // The modulo joins the last corner to the first: on a face of four corners,
                    // corner 3 pairs with (3 + 1) % 4 = 0.
                    selected.push_back(before[size_t(corners[(at + 1) % corners.size()])]);
                }
            }
        }
        auto isSelected = [&](const ZGXVector& p) {
            for (const auto& s : selected)
                if (plugtest::Near(p, s, 1e-4f)) return true;
            return false;
        };
        ModifyArgs a = Args(mesh, c.type, c.selection, 100);
        // Reapply makes Soften take its values from the layer, not from the stored options.
        a.Operation = ZintraSG::ZGXModifyReapply;
        a.DataLongs = {0, 0};
        // One list serves both plug-ins: Soften reads the first two entries as strength and
        // balance, SoftenSix all four as level, balance, condition and angle. Level 10 moves the
        // points by 10 / 10, the full way.
        a.DataSingles = {10, 0, 0, 0};
        const auto singles = a.DataSingles;
        ASSERT_FALSE(Run(c.plugin, a)) << name;
        const auto after = Points(*mesh);
        // Every place outside the selection is still there exactly.
        size_t kept = 0;
        // Searched by place and compared bit for bit, since a point that merely came close to its
        // old place would mean that the softening had leaked out of the selection.
        for (const auto& p : before) {
            if (isSelected(p)) continue;
            bool found = false;
            for (const auto& q : after) found = found || Bitwise(p, q);
            EXPECT_TRUE(found) << name << " lost (" << p.x << "," << p.Y << "," << p.Z << ")";
        }
        // Every point that is not at an old place came from a selected place.
        for (const auto& q : after) {
            // Counts the points still at an old place; the rest of the mesh must be the moved
            // ones.
            bool old = false;
            for (const auto& p : before) old = old || Bitwise(p, q);
            if (old) {
                ++kept;
                continue;
            }
        }
        // Counts the different places in the selection, as several cube points can share one. A
        // place counts when no earlier entry lies within 0.0001 of it.
        size_t places = 0;
        for (size_t i = 0; i < selected.size(); ++i) {
            bool first = true;
            for (size_t j = 0; j < i; ++j)
                first = first && !plugtest::Near(selected[i], selected[j], 1e-4f);
            places += first;
        }
        if (c.type == 7) places = 0;  // an unknown type finds no points
        // Coincident points are merged by the softening, so each selected place must leave exactly
        // one moved point, however many points it had before.
        EXPECT_EQ(after.size() - kept, places) << name;
        EXPECT_EQ(mesh->CreasingFactor(), 37) << name;
        // SoftenSix reads its layer without writing to it; Soften cuts the lists to two entries
        // each, so the check is not made for it.
        if (std::string(c.plugin) == "SoftenSix") {
            EXPECT_EQ(a.DataSingles, singles) << name;
            EXPECT_EQ(a.DataLongs, (std::vector<int32_t>{0, 0})) << name;
        }
    }
}

TEST_F(SoftenTest, BadSelectionsFailBeforeTheMeshChanges) {
    struct Case {
        int32_t type;
        std::vector<int32_t> selection;
    };
    for (const char* plugin : {"Soften", "SoftenSix"}) {
        // The four bad inputs are an empty point list, an empty face list, an edge list whose
        // second pair is incomplete, and a point number beyond the cube's 24 points.
        for (const Case& c : {Case{ZGXSelectPoint, {}}, Case{ZGXSelectFace, {}},
                              Case{ZGXSelectEdge, {0, 1, 2}}, Case{ZGXSelectPoint, {99}}}) {
            auto mesh = Cube();
            const auto before = Points(*mesh);
            ModifyArgs a = Args(mesh, c.type, c.selection, 100);
            a.Operation = ZintraSG::ZGXModifyReapply;
            a.DataLongs = {0, 0};
            a.DataSingles = {3, -5, 0, 0};
            const auto error = Run(plugin, a);
            ASSERT_TRUE(error) << plugin << " " << c.type;
            EXPECT_EQ(error->Number(), com::err::SubscriptOutOfRange);
            // The error must carry the plug-in's own name as its source, not that of the shared
            // softening code.
            EXPECT_EQ(error->Source(), plugin);
            EXPECT_TRUE(Same(Points(*mesh), before)) << plugin << " " << c.type;
        }
    }
}

// Apexes whose mean direction to their faces is 0.700 and 0.713: just above
// sin 44 and sin 45, so 44 and 45 degrees (and 45 and 46) soften differently.
TEST_F(SoftenTest, SoftenSixRoundsTheAngleHalfToEven) {
    auto pyramid = [&](float mean) {
        // The four side faces lean evenly, so the sideways parts of their directions from the apex
        // cancel, and the mean has length h / sqrt(1 + h * h). Solved for h, a mean of 0.700 gives
        // a height of about 0.980.
        const float h = mean / std::sqrt(1 - mean * mean);
        // A triangle apart sets the box, which the softening keeps, so the
        // apex lies inside it.
        return MakeMesh(*sg,
                        {{-1, -1, 0},
                         {1, -1, 0},
                         {1, 1, 0},
                         {-1, 1, 0},
                         {0, 0, h},
                         {5, 5, 5},
                         {6, 5, 5},
                         {5, 6, 5}},
                        {{0, 3, 2, 1}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}, {5, 6, 7}});
    };
    auto soften = [&](float mean, float angle) {
        auto mesh = pyramid(mean);
        ModifyArgs a = Args(mesh, ZGXSelectObject, {}, 100);
        // Level 10, balance 0, condition 0 for "More Than", then the angle under test.
        a.DataSingles = {10, 0, 0, angle};
        EXPECT_FALSE(Run("SoftenSix", a));
        return Points(*mesh);
    };
    struct Case {
        float mean, angle, same, differs;
    };
    // 44.5 must act as 44 and 45.5 as 46. Rounding halves up would turn the first into 45, and
    // cutting off the fraction would turn the second into 45; the differs column catches both. The
    // mean 0.713 lies between sin 45 = 0.7071 and sin 46 = 0.7193, so the two whole angles do give
    // different points.
    for (const Case& c : {Case{0.700f, 44.5f, 44, 45}, Case{0.713f, 45.5f, 46, 45}}) {
        const auto got = soften(c.mean, c.angle);
        EXPECT_TRUE(Same(got, soften(c.mean, c.same))) << c.angle;
        EXPECT_FALSE(Same(got, soften(c.mean, c.differs))) << c.angle;
    }
}

TEST_F(SoftenTest, UpdateThroughTheDialog) {
    // Cancel doesn't stop the Update: the run succeeds with the layer's old strength of 4, while
    // OK stores the 7 set in the dialog.
    for (bool ok : {false, true}) {
        auto mesh = Cube();
        auto previous = win::SetModalRunner([&](QDialog& d) {
            auto& dialog = dynamic_cast<soften::frmOptionsSoften&>(d);
            EXPECT_EQ(dialog.angle.cboCondition->currentText(), "Less Than");
            EXPECT_EQ(dialog.angle.txtAngle->text(), "20");
            EXPECT_EQ(dialog.sldStrength->value(), 4);
            EXPECT_EQ(dialog.sldBalance->value(), 2);
            dialog.sldStrength->setValue(7);
            (ok ? dialog.cmdOK : dialog.cmdCancel)->click();
            return dialog.result();
        });
        ModifyArgs a = Args(mesh, ZGXSelectObject, {}, 100);
        a.Operation = ZintraSG::ZGXModifyUpdate;
        // Any non-zero flag reads as "Less Than", so 5 shows that entry and comes back as 1 after
        // either button.
        a.DataLongs = {5, 20};
        a.DataSingles = {4, 2};
        ASSERT_FALSE(Run("Soften", a));
        win::SetModalRunner(previous);
        EXPECT_EQ(a.DataLongs, (std::vector<int32_t>{1, 20})) << ok;
        EXPECT_EQ(a.DataSingles, (std::vector<float>{ok ? 7.0f : 4.0f, 2})) << ok;
    }
}

class CreaseTest : public SmoothingTest {};

TEST_F(CreaseTest, CreaseFactorToAngle) {
    struct Case {
        float factor, angle;
    };
    // The angle is (100 - factor) / 100 of pi: 70 gives 0.3 * pi = 0.9424779. Nothing limits the
    // result, so a factor of 150 gives -0.5 * pi.
    for (const Case& c : {Case{70, 0.9424779f}, Case{100, 0}, Case{0, 3.141593f},
                          Case{50, 1.5707965f}, Case{150, -1.5707965f}})
        EXPECT_FLOAT_EQ(crease::FactorAngle(c.factor), c.angle) << c.factor;
    // Slider positions count down from pi at 0 to zero at 20, in steps of pi / 20; position 14 is
    // 6 steps, or 0.9424779.
    EXPECT_EQ(crease::SliderPosition(crease::kDefaultAngle), 14);
    EXPECT_EQ(crease::SliderPosition(0.1f), 19);
    EXPECT_FLOAT_EQ(crease::SliderAngle(14), 0.9424779f);
    EXPECT_FLOAT_EQ(crease::SliderAngle(0), 3.141593f);
    EXPECT_EQ(crease::SliderAngle(20), 0);
}

TEST_F(CreaseTest, SelectionLists) {
    auto strip = Strip();
    std::vector<int32_t> every(12);
    for (int32_t i = 0; i < 12; ++i) every[size_t(i)] = i;
    struct Case {
        const char* name;
        int32_t type;
        std::vector<int32_t> selection;
        std::vector<int32_t> faces, points;
    };
    // Face 3 runs 6, 8, 9, 7: its edge from corner 1 joins points 8 and 9,
    // which no other point shares a place with.
    const Case cases[] = {
        {"object", ZGXSelectObject, {1, 2}, every, {}},
        {"faces", ZGXSelectFace, {4, 9}, {4, 9}, {}},
        {"points", ZGXSelectPoint, {2, 5}, every, {2, 5}},
        {"edge", ZGXSelectEdge, {3, 1}, every, {8, 9}},
        {"unknown type as faces", 9, {4}, {4}, {}},
    };
    for (const auto& c : cases) {
        const auto lists = crease::SelectionLists(*strip, c.type, c.selection);
        EXPECT_EQ(lists.Faces, c.faces) << c.name;
        EXPECT_EQ(lists.Points, c.points) << c.name;
    }
    // An empty face list, an empty edge list and an edge list of odd length must each raise error
    // 9.
    for (const auto& [type, selection] : std::vector<std::pair<int32_t, std::vector<int32_t>>>{
             {ZGXSelectFace, {}}, {ZGXSelectEdge, {}}, {ZGXSelectEdge, {3, 1, 4}}}) {
        try {
            crease::SelectionLists(*strip, type, selection);
            ADD_FAILURE() << type;
        } catch (const com::Error& e) {
            EXPECT_EQ(e.Number(), com::err::SubscriptOutOfRange);
        }
    }
}

// The normals the host's call leaves equal those of the kernel called with
// the expected angle and lists.
TEST_F(CreaseTest, ReapplyCreasesByVersionAndSelection) {
    struct Case {
        const char* plugin;
        int32_t version;
        int32_t type;
        std::vector<int32_t> selection;
        float stored;
        float angle;
        bool approximate;
    };
    const Case cases[] = {
        {"CreaseSix", 100, ZGXSelectObject, {}, 70, 0.9424779f, false},
        {"CreaseSix", 1, ZGXSelectPoint, {2, 5}, 0, 3.141593f, false},
        {"CreaseSix", 100, ZGXSelectFace, {4, 9}, 50, 1.5707965f, false},
        {"Crease", 200, ZGXSelectObject, {}, 1.2f, 1.2f, false},
        {"Crease", 200, ZGXSelectEdge, {3, 1}, 0.5f, 0.5f, false},
        {"Crease", 1, ZGXSelectObject, {}, 1.2f, 1.2f, true},
    };
    for (const auto& c : cases) {
        const std::string name = std::string(c.plugin) + " v" + std::to_string(c.version);
        auto mesh = Strip();
        mesh->SetCreasingFactor(12);
        auto expected = Copy(*mesh);
        if (c.approximate) {
            expected->CreaseApproximate2(c.angle);
        } else {
            const auto lists = crease::SelectionLists(*expected, c.type, c.selection);
            modNormal::GenerateNormals(*sg, *expected, c.angle, lists.Faces, lists.Points);
        }
        ModifyArgs a = Args(mesh, c.type, c.selection, c.version);
        a.Operation = ZintraSG::ZGXModifyReapply;
        // The 8 and the 4 are surplus values, there to show that a Reapply leaves the layer
        // exactly as it was.
        a.DataSingles = {c.stored, 8};
        a.DataLongs = {4};
        ASSERT_FALSE(Run(c.plugin, a)) << name;
        EXPECT_TRUE(Same(CornerNormals(*mesh), CornerNormals(*expected))) << name;
        EXPECT_EQ(a.DataSingles, (std::vector<float>{c.stored, 8})) << name;
        EXPECT_EQ(a.DataLongs, std::vector<int32_t>{4}) << name;
        EXPECT_EQ(a.Version, c.version) << name;
    }
}

TEST_F(CreaseTest, ScaleLowersTheAngleWithinZeroToPi) {
    struct Case {
        std::vector<float> change;
        float stored, angle;
    };
    // The angle drops by the sum of the three changes and is held within 0 to pi. 3.0 less -0.5 is
    // 3.5, held at pi; 3.0 less 4 is -1, held at 0; 1.0 less 0.5 is 0.5, inside the range.
    for (const Case& c : {Case{{-0.25f, -0.25f, 0}, 3.0f, 3.141593f}, Case{{1, 1, 2}, 3.0f, 0},
                          Case{{0.5f, 0, 0}, 1.0f, 0.5f}}) {
        auto mesh = Strip();
        auto expected = Copy(*mesh);
        modNormal::GenerateNormals(*sg, *expected, c.angle,
                                   crease::SelectionLists(*expected, 0, {}).Faces, {});
        ModifyArgs a = Args(mesh, ZGXSelectObject, {}, 200);
        a.Operation = ZintraSG::ZGXModifyScale;
        a.OperationData = c.change;
        a.DataSingles = {c.stored};
        ASSERT_FALSE(Run("Crease", a));
        // The new angle has to be written back, or the next operation on the layer would start
        // from the old one.
        EXPECT_FLOAT_EQ(a.DataSingles.at(0), c.angle);
        EXPECT_TRUE(Same(CornerNormals(*mesh), CornerNormals(*expected))) << c.angle;
    }
}

TEST_F(CreaseTest, MovesAndRotatesChangeNothing) {
    for (const char* plugin : {"Crease", "CreaseSix"}) {
        // These operations must succeed without creasing and leave the stored value alone.
        for (int32_t op :
             {int32_t(ZintraSG::ZGXModifyMove), int32_t(ZintraSG::ZGXModifyRotate), 9}) {
            auto mesh = Strip();
            const auto normals = CornerNormals(*mesh);
            ModifyArgs a = Args(mesh, ZGXSelectObject, {}, 200);
            a.Operation = op;
            a.DataSingles = {0.5f};
            ASSERT_FALSE(Run(plugin, a)) << plugin << op;
            EXPECT_TRUE(Same(CornerNormals(*mesh), normals)) << plugin << op;
            EXPECT_EQ(a.DataSingles, std::vector<float>{0.5f});
        }
    }
}

TEST_F(CreaseTest, CreateThroughThePreviewDialog) {
    for (bool ok : {false, true}) {
        auto mesh = Strip();
        const auto normals = CornerNormals(*mesh);
        float shownAngle = 0;
        auto previous = win::SetModalRunner([&](QDialog& d) {
            auto& dialog = dynamic_cast<crease::frmMain&>(d);
            // The dialog opens at the default angle; the 7 that the layer holds on Create isn't
            // used.
            EXPECT_EQ(dialog.sldCreaseThreshold->value(), 14);
            EXPECT_TRUE(dialog.PreviewMesh());
            dialog.sldCreaseThreshold->setValue(16);
            shownAngle = crease::SliderAngle(16);
            // The preview creases its own copy; the real mesh waits for OK.
            EXPECT_TRUE(Same(CornerNormals(*mesh), normals));
            (ok ? dialog.cmdOK : dialog.cmdCancel)->click();
            return dialog.result();
        });
        ModifyArgs a = Args(mesh, ZGXSelectObject, {}, 100);
        a.Operation = ZintraSG::ZGXModifyCreate;
        a.DataSingles = {7};
        a.DataLongs = {1};
        ASSERT_FALSE(Run("Crease", a));
        win::SetModalRunner(previous);
        // The layer is raised from version 100 to 200 whichever button ends the dialog.
        EXPECT_EQ(a.Version, 200);
        if (ok) {
            ASSERT_TRUE(a.Object);
            EXPECT_EQ(a.DataSingles, std::vector<float>{shownAngle});
            // OK writes the layer afresh, with the angle as its one value, so the old DataLongs
            // entry must be gone.
            EXPECT_TRUE(a.DataLongs.empty());
            auto expected = Strip();
            modNormal::GenerateNormals(*sg, *expected, shownAngle,
                                       crease::SelectionLists(*expected, 0, {}).Faces, {});
            EXPECT_TRUE(Same(CornerNormals(*mesh), CornerNormals(*expected)));
        } else {
            // A cancelled Create hands back no object and leaves the layer's lists alone. The
            // test's own reference keeps the mesh alive for the comparison of normals.
            EXPECT_FALSE(a.Object);
            EXPECT_EQ(a.DataSingles, std::vector<float>{7});
            EXPECT_EQ(a.DataLongs, std::vector<int32_t>{1});
            EXPECT_TRUE(Same(CornerNormals(*mesh), normals));
        }
    }
}

}  // namespace
