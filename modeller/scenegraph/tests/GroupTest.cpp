#include "ZintraSG/testing/TestSupport.h"

#include <rm/Errors.h>

#include <cmath>

using namespace ZintraSG;
using sgtest::ErrorOf;
using sgtest::SceneGraphTest;

using GroupTest = SceneGraphTest;

namespace {
std::vector<ZintraGroup2*> Elements(const com::Ref<ZintraGroupArray>& a) {
    std::vector<ZintraGroup2*> out;
    for (int32_t i = 0; i < a->GetSize(); ++i) out.push_back(a->GetElement(i).Get());
    return out;
}
}  // namespace

TEST_F(GroupTest, MembersHandOutTheExistingGroups) {
    auto root = sg->CreateGroup(com::Nothing);
    auto child = sg->CreateGroup(root);
    auto grandchild = sg->CreateGroup(child);

    EXPECT_EQ(root->GetParent(), com::Nothing);
    EXPECT_EQ(root->GetScene(), root);
    EXPECT_EQ(grandchild->GetParent(), child);
    EXPECT_EQ(grandchild->GetParent(), grandchild->GetParent());
    EXPECT_EQ(grandchild->GetScene(), root);
    EXPECT_EQ(root->GetChildren()->GetElement(0), child);
    EXPECT_EQ(child->RMFrame()->GetParent(), root->RMFrame().Get());
    EXPECT_EQ(grandchild->SceneGraph(), sg);
}

TEST_F(GroupTest, AddChildMovesAndDeleteChildClearsTheParent) {
    auto a = sg->CreateGroup(com::Nothing);
    auto b = sg->CreateGroup(com::Nothing);
    auto g1 = sg->CreateGroup(a);
    auto g2 = sg->CreateGroup(a);
    auto children = a->GetChildren();  // live: later changes show through
    EXPECT_EQ(Elements(children), (std::vector<ZintraGroup2*>{g1.Get(), g2.Get()}));

    a->AddChild(g1);  // already a child: moves to the end, listed once
    EXPECT_EQ(Elements(children), (std::vector<ZintraGroup2*>{g2.Get(), g1.Get()}));
    EXPECT_EQ(a->RMFrame()->GetChildren().size(), 2u);

    b->AddChild(g1);  // from another parent: leaves its list and frame
    EXPECT_EQ(Elements(children), (std::vector<ZintraGroup2*>{g2.Get()}));
    EXPECT_EQ(g1->GetParent(), b);
    EXPECT_EQ(g1->RMFrame()->GetParent(), b->RMFrame().Get());

    auto g3 = sg->CreateGroup(com::Nothing);
    a->AddChild(g3);
    EXPECT_EQ(children->GetSize(), 2);

    a->DeleteChild(g2);
    EXPECT_EQ(Elements(children), (std::vector<ZintraGroup2*>{g3.Get()}));
    EXPECT_EQ(g2->GetParent(), com::Nothing);

    // Not a child: the list stays and the frame's refusal is raised; a
    // group of another parent keeps that parent.
    std::string source;
    EXPECT_EQ(ErrorOf([&] { a->DeleteChild(g2); }, &source), rm::err::NotChild);
    EXPECT_EQ(source, kSource);
    EXPECT_EQ(g2->GetParent(), com::Nothing);
    b->AddChild(g2);
    EXPECT_EQ(ErrorOf([&] { a->DeleteChild(g2); }), rm::err::NotChild);
    EXPECT_EQ(g2->GetParent(), b);
    EXPECT_EQ(Elements(b->GetChildren()), (std::vector<ZintraGroup2*>{g1.Get(), g2.Get()}));
    EXPECT_EQ(Elements(children), (std::vector<ZintraGroup2*>{g3.Get()}));

    EXPECT_EQ(ErrorOf([&] { children->GetElement(children->GetSize()); }),
              com::err::SubscriptOutOfRange);
    EXPECT_EQ(ErrorOf([&] { children->GetElement(-1); }), com::err::SubscriptOutOfRange);
}

TEST_F(GroupTest, AddChildRefusesALoop) {
    auto a = sg->CreateGroup(com::Nothing);
    auto b = sg->CreateGroup(a);
    auto c = sg->CreateGroup(b);
    for (const auto& g : {a, c}) {
        EXPECT_EQ(ErrorOf([&] { c->AddChild(g); }), com::err::InvalidProcedureCall);
    }
    EXPECT_EQ(c->ChildCount(), 0);
    EXPECT_EQ(a->GetParent(), com::Nothing);
    EXPECT_EQ(b->GetParent(), a);
}

TEST_F(GroupTest, NothingWhereAnObjectIsRequiredRaisesAndChangesNothing) {
    auto g = sg->CreateGroup(com::Nothing);
    com::Ref<ZintraGroup2> noGroup;
    std::vector<std::function<void()>> calls = {
        [&] { g->AddChild(noGroup); },
        [&] { g->DeleteChild(noGroup); },
        [&] { g->LookAt(noGroup, com::Nothing, rm::LookAtConstraint::ConstrainZ); },
        [&] { g->AddObject(com::Nothing); },
        [&] { g->DeleteObject(com::Nothing); },
        [&] { g->AddLight(com::Nothing); },
        [&] { g->DeleteLight(com::Nothing); },
        [&] { g->AddShadow(com::Nothing); },
        [&] { g->RayPick(noGroup, {}, 0); },
        [&] { sg->CreateShadow(com::Nothing, com::Nothing, 0, 0, 0, 0, 1, 0); },
        [&] { sg->CreateViewport(com::Nothing, g, 0, 0, 1, 1); },
        // Wrappers that hold no engine object.
        [&] { com::New<ZintraGroup2>()->SetPosition(com::Nothing, 0, 0, 0); },
        [&] { com::New<ZintraDevice2>(com::Nothing)->Update(); },
        [&] { com::New<ZintraViewport2>(com::Nothing)->Clear(0); },
        [&] { com::New<ZintraWrap2>(com::Nothing)->Apply(sg->CreateObject()); },
        [&] { com::New<ZintraLight2>(com::Nothing)->GetColor(); },
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        std::string source;
        EXPECT_EQ(ErrorOf(calls[i], &source), com::err::ObjectVariableNotSet) << "call " << i;
        EXPECT_EQ(source, kSource) << "call " << i;
    }
    EXPECT_EQ(g->ChildCount(), 0);
    EXPECT_EQ(g->GetObjects()->GetSize(), 0);
    EXPECT_TRUE(g->RMFrame()->GetVisuals().empty());
}

TEST_F(GroupTest, PlacementIsRelativeToTheGivenGroup) {
    auto root = sg->CreateGroup(com::Nothing);
    auto child = sg->CreateGroup(root);
    root->SetPosition(com::Nothing, 10, 0, 0);
    child->SetPosition(root, 1, 2, 3);

    ZGXVector p;
    child->GetPosition(com::Nothing, p);
    EXPECT_FLOAT_EQ(p.x, 11);
    child->GetPosition(root, p);
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_FLOAT_EQ(p.Z, 3);

    ZGXVector w;
    child->Transform(w, {0, 0, 0});
    EXPECT_FLOAT_EQ(w.x, 11);
    ZGXVector back;
    child->InverseTransform(back, w);
    EXPECT_NEAR(back.x, 0, 1e-5);

    child->SetOrientation(root, 1, 0, 0, 0, 1, 0);
    ZGXVector dir, up;
    child->GetOrientation(root, dir, up);
    EXPECT_NEAR(dir.x, 1, 1e-6);
    EXPECT_NEAR(up.Y, 1, 1e-6);

    child->AddTranslation(ZGXCombineAfter, 0, 5, 0);
    child->GetPosition(root, p);
    EXPECT_FLOAT_EQ(p.Y, 7);

    child->SetRotation(root, 0, 1, 0, 0.5f);
    ZGXVector axis;
    float theta = 0;
    child->GetRotation(root, axis, theta);
    EXPECT_NEAR(axis.Y, 1, 1e-6);
    EXPECT_FLOAT_EQ(theta, 0.5f);
}

TEST_F(GroupTest, GetTransformChecksItsRoomAndWritesRowAfterRow) {
    auto g = sg->CreateGroup(com::Nothing);
    g->SetPosition(com::Nothing, 4, 5, 6);
    std::vector<float> small(15, -1.0f);
    EXPECT_EQ(ErrorOf([&] { g->GetTransform(com::Nothing, small); }),
              com::err::SubscriptOutOfRange);
    EXPECT_EQ(small, std::vector<float>(15, -1.0f));

    float m[4][4] = {};
    g->GetTransform(com::Nothing, std::span<float>(&m[0][0], 16));
    EXPECT_FLOAT_EQ(m[0][0], 1);
    EXPECT_FLOAT_EQ(m[3][0], 4);  // the translation is the last row
    EXPECT_FLOAT_EQ(m[3][2], 6);
    EXPECT_FLOAT_EQ(m[3][3], 1);
}

TEST_F(GroupTest, TransformVectorsChecksTheCountAndSizesTheResult) {
    auto g = sg->CreateGroup(com::Nothing);
    g->SetPosition(com::Nothing, 1, 0, 0);
    std::vector<ZGXVector> source = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    std::vector<ZGXVector> dest(7);
    g->TransformVectors(com::Nothing, 2, dest, source);
    ASSERT_EQ(dest.size(), 2u);
    EXPECT_FLOAT_EQ(dest[0].x, 1);
    EXPECT_FLOAT_EQ(dest[1].x, 2);
    g->InverseTransformVectors(com::Nothing, 1, dest, source);
    ASSERT_EQ(dest.size(), 1u);
    EXPECT_FLOAT_EQ(dest[0].x, -1);

    for (int32_t n : {0, -1, 4}) {
        EXPECT_EQ(ErrorOf([&] { g->TransformVectors(com::Nothing, n, dest, source); }),
                  com::err::SubscriptOutOfRange)
            << n;
    }
}

// One list as both source and destination: the vectors are moved in place,
// as a separate destination gets them, and a bad count leaves them alone.
TEST_F(GroupTest, TransformVectorsInPlaceGiveWhatASeparateListGets) {
    auto parent = sg->CreateGroup(com::Nothing);
    auto g = sg->CreateGroup(parent);
    parent->SetRotation(com::Nothing, 0.3f, 1, 0.2f, 0.7f);
    g->SetPosition(parent, 4, -5, 6);
    g->SetOrientation(parent, 0.6f, 0, 0.8f, 0, 1, 0);
    std::vector<ZGXVector> source(1000);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = {float(i % 97) - 48, float(i % 89) * 0.5f, float(i) * 1e-3f};
    for (const auto& relative : {com::Ref<ZintraGroup2>(), parent}) {
        for (const bool inverse : {false, true}) {
            SCOPED_TRACE(::testing::Message() << (relative ? "to the parent" : "to the world")
                                              << (inverse ? ", inverse" : ""));
            auto move = [&](int32_t n, std::vector<ZGXVector>& to,
                            const std::vector<ZGXVector>& from) {
                if (inverse)
                    g->InverseTransformVectors(relative, n, to, from);
                else
                    g->TransformVectors(relative, n, to, from);
            };
            const int32_t n = int32_t(source.size()) - 3;
            std::vector<ZGXVector> apart, inPlace = source;
            move(n, apart, source);
            move(n, inPlace, inPlace);
            ASSERT_EQ(inPlace.size(), size_t(n));
            ASSERT_EQ(apart.size(), size_t(n));
            for (size_t i = 0; i < apart.size(); ++i) {
                ASSERT_EQ(apart[i].x, inPlace[i].x) << i;
                ASSERT_EQ(apart[i].Y, inPlace[i].Y) << i;
                ASSERT_EQ(apart[i].Z, inPlace[i].Z) << i;
            }
            // The first vector against the one-vector call.
            ZGXVector one;
            if (!relative && !inverse) g->Transform(one, source[7]);
            if (!relative && inverse) g->InverseTransform(one, source[7]);
            if (!relative) {
                EXPECT_FLOAT_EQ(one.x, apart[7].x);
                EXPECT_FLOAT_EQ(one.Z, apart[7].Z);
            }
            std::vector<ZGXVector> kept = source;
            EXPECT_EQ(ErrorOf([&] { move(int32_t(kept.size()) + 1, kept, kept); }),
                      com::err::SubscriptOutOfRange);
            EXPECT_EQ(kept.size(), source.size());
            EXPECT_EQ(kept[5].x, source[5].x);
        }
    }
}

TEST_F(GroupTest, AppDataLivesOnTheFrame) {
    auto root = sg->CreateGroup(com::Nothing);
    auto child = sg->CreateGroup(root);
    child->SetAppData(5);
    EXPECT_EQ(root->GetChildren()->GetElement(0)->GetAppData(), 5);
    EXPECT_EQ(child->RMFrame()->GetAppData(), 5);
}

TEST_F(GroupTest, ObjectsAreListedWithTheirThreeBuilders) {
    auto g = sg->CreateGroup(com::Nothing);
    auto object = sg->CreateObject();
    auto objects = g->GetObjects();  // live
    g->AddObject(object);
    g->AddObject(object);
    EXPECT_EQ(objects->GetSize(), 2);
    EXPECT_EQ(objects->GetElement(1), object);
    EXPECT_EQ(g->RMFrame()->GetVisuals().size(), 6u);

    g->DeleteObject(object);
    EXPECT_EQ(objects->GetSize(), 1);
    EXPECT_EQ(g->RMFrame()->GetVisuals().size(), 3u);
    g->DeleteObject(object);
    EXPECT_EQ(objects->GetSize(), 0);
    EXPECT_TRUE(g->RMFrame()->GetVisuals().empty());

    // Not listed: no change, no error.
    g->AddObject(object);
    g->DeleteObject(sg->CreateObject());
    EXPECT_EQ(objects->GetSize(), 1);
    EXPECT_EQ(g->RMFrame()->GetVisuals().size(), 3u);
    EXPECT_EQ(ErrorOf([&] { objects->GetElement(1); }), com::err::SubscriptOutOfRange);
}

TEST_F(GroupTest, LightsAndShadowsLiveInTheFrameOnly) {
    auto g = sg->CreateGroup(com::Nothing);
    auto light = sg->CreateLightRGB(rm::LightType::Point, 1, 1, 1);
    g->AddLight(light);
    auto object = sg->CreateObject();
    auto shadow = sg->CreateShadow(object, light, 0, 0, 0, 0, 1, 0);
    EXPECT_EQ(shadow->RMShadow()->GetOptions(), 1);
    EXPECT_EQ(shadow->RMShadow()->GetMesh(), object->CurrentMeshBuilder());
    EXPECT_TRUE(g->RMFrame()->GetVisuals().empty());
    g->AddShadow(shadow);

    EXPECT_EQ(g->GetObjects()->GetSize(), 0);
    EXPECT_EQ(g->RMFrame()->GetVisuals().size(), 1u);
    auto lights = g->GetLights();
    ASSERT_EQ(lights->GetSize(), 1);
    EXPECT_EQ(lights->GetElement(0)->RMLight(), light->RMLight());
    g->DeleteLight(light);
    EXPECT_EQ(g->GetLights()->GetSize(), 0);
}

TEST_F(GroupTest, SceneSettingsReachTheFrame) {
    auto g = sg->CreateGroup(com::Nothing);
    g->SetSceneFogEnable(7);
    EXPECT_EQ(g->GetSceneFogEnable(), 1);
    g->SetSceneFogEnable(0);
    EXPECT_EQ(g->GetSceneFogEnable(), 0);
    g->SetSceneFogColor(int32_t(0xFF112233u));
    EXPECT_EQ(g->RMFrame()->GetSceneFogColor(), 0xFF112233u);
    g->SetSceneFogParams(2, 20, 0.5f);
    float s, e, d;
    g->RMFrame()->GetSceneFogParams(s, e, d);
    EXPECT_EQ(e, 20);
    g->SetSceneBackgroundRGB(1, 0, 0);
    EXPECT_EQ(g->RMFrame()->GetSceneBackground(), 0xFFFF0000u);
    g->SetZBufferMode(rm::ZBufferMode::Disable);
    EXPECT_EQ(g->RMFrame()->GetZBufferMode(), rm::ZBufferMode::Disable);
}

TEST_F(GroupTest, FactoryAcceptsNothingForOptionalGroupsAndWorksInAlternateMode) {
    for (bool alternate : {false, true}) {
        if (alternate) sg->SwitchToAlternateMode();
        EXPECT_EQ(sg->UseRM3(), !alternate);
        auto g = sg->CreateGroup(com::Nothing);
        auto wrap =
            sg->CreateWrap(ZGXWrapFlat, com::Nothing, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1);
        EXPECT_EQ(wrap->RMWrap()->GetType(), rm::WrapType::Flat);
        EXPECT_TRUE(sg->CreateObject()->CurrentMeshBuilder());
        EXPECT_FLOAT_EQ(sg->CreateMaterial(3)->GetPower(), 3);
        EXPECT_TRUE(sg->CreateAnimation()->RMAnimation());
        EXPECT_EQ(sg->CreateLight(rm::LightType::Spot, 0)->GetType(), com::Variant(int32_t(2)));
    }
}
