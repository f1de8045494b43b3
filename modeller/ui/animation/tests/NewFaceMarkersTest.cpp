#include "animation/NewFaceMarkers.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/testing/TestSupport.h>

namespace {

using NewFaceMarkersTest = sgtest::SceneGraphTest;

TEST_F(NewFaceMarkersTest, OnlyTheExactMarkerTurnsWhite) {
    auto object = sg->CreateObject();
    const auto& mb = object->CurrentMeshBuilder();
    const uint32_t colours[] = {animation::kNewFaceMarker, 0xFEFFFFFFu, 0xFDFFFFFEu,
                                animation::kNewFaceMarker, 0xFF102030u};
    for (uint32_t c : colours) {
        auto face = com::New<ZintraSG::ZintraFace2>(mb->CreateFace(), sg, object);
        for (auto [x, y] : {std::pair{0, 0}, {0, 1}, {1, 1}}) face->AddPoint(x, y, 0);
        face->SetColor(static_cast<int32_t>(c));
    }
    const uint32_t expected[] = {0xFFFFFFFFu, 0xFEFFFFFFu, 0xFDFFFFFEu, 0xFFFFFFFFu, 0xFF102030u};
    for (int pass = 0; pass < 2; ++pass) {  // a second pass changes nothing
        animation::ClearNewFaceMarkers(object.Get());
        for (int32_t i = 0; i < 5; ++i) {
            com::Ref<ZintraSG::ZintraFace2> face;
            object->GetFace(i, face);
            EXPECT_EQ(static_cast<uint32_t>(face->GetColor()), expected[i]) << i;
        }
    }
    animation::ClearNewFaceMarkers(nullptr);
    animation::ClearNewFaceMarkers(sg->CreateObject().Get());
}

}  // namespace
