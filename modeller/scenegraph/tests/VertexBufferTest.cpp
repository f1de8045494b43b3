/*
 * Checks how an object turns its mesh faces into triangle lists, one for each captured material,
 * and copies those lists into device vertex buffers. The tests fill the editable mesh, capture the
 * face materials, build, and then compare the lists kept by the object with the bytes in the
 * buffers. The capture has to come first, because a face finds its list through its material's
 * application data. Later updates write into the lists of the last build, so they need one that
 * still fits the mesh.
 */
#include "ZintraSG/testing/MeshSupport.h"

#include <cstring>

using namespace ZintraSG;
using sgtest::AddCube;
using sgtest::ErrorOf;

namespace {

class VertexBufferTest : public sgtest::MeshTest {
protected:
    // Fills the object's own material list from its faces; the count of buffers and the index
    // stored in each material's application data both rest on it.
    void CaptureMaterials() {
        object->CaptureFaceMaterials(object->FaceMaterialList(), object->FaceMaterialListCount());
    }
    com::Ref<Direct3DDevice8> device = com::New<Direct3DDevice8>();
};

// A device that cannot make buffers.
class FailingDevice : public Direct3DDevice8 {
public:
    com::Ref<Direct3DVertexBuffer8> CreateVertexBuffer(int32_t, int32_t, int32_t,
                                                       int32_t) override {
        com::Raise(7, "device");
    }
};

TEST_F(VertexBufferTest, CubeOfOneMaterialGivesOneBufferOfTwelveTriangles) {
    AddCube(*object);
    CaptureMaterials();
    ASSERT_EQ(object->GetVertexBufferCount(), 1);
    object->BuildVertexBuffers(device);
    EXPECT_EQ(object->GetPrimitiveCount(0), 12);
    auto buffer = object->GetVertexBuffer(0);
    ASSERT_TRUE(buffer);
    // Six sides of two triangles give 36 vertices, and at 36 bytes each that makes 1296.
    EXPECT_EQ(buffer->GetLength(), 1296);
    EXPECT_EQ(buffer->GetFormat(), 338);
    EXPECT_EQ(buffer->GetPool(), 0);
    const auto& list = object->VertexLists()[0].Vertex;
    ASSERT_EQ(list.size(), 36u);
    EXPECT_EQ(std::memcmp(buffer->Bytes().data(), list.data(), 1296), 0);
    // Vertex 4 is corner 2 of the second triangle of side 0 (corner 0, 2, 3).
    const ZintraVertexDX8& v = list[4];
    EXPECT_EQ(v.Postion.x, sgtest::CubeCorner(sgtest::kCubeSides[0][2]).x);
    EXPECT_EQ(v.Normal.Z, 1.0f);
    EXPECT_EQ(uint32_t(v.Color), 0xFFFFFFFFu);
    EXPECT_EQ(v.UV.U, 0.0f);
    EXPECT_EQ(v.UV.V, 1.0f);

    object->ReleaseVertexBuffer();
    // Releasing drops the device buffer but leaves the list, so the primitive count below still
    // reads 12.
    EXPECT_FALSE(object->GetVertexBuffer(0));
    EXPECT_EQ(object->GetPrimitiveCount(0), 12);
}

TEST_F(VertexBufferTest, PentagonFansFromItsFirstCorner) {
    auto& mb = *object->StandardMeshBuilder();
    // Each x equals the vertex's index, so a position in the list tells which corner it came from.
    for (int i = 0; i < 5; ++i) mb.AddVertex(float(i), float(i * i), 0);
    int32_t first = 0, count = 0;
    // The face data reads: five corners, their indices, then a 0 that ends the list.
    mb.AddFacesIndexed(rm::kAddFacesVerticesOnly, std::vector<int32_t>{5, 0, 1, 2, 3, 4, 0}, first,
                       count);
    mb.GetFace(0)->SetColor(0xFF336699u);
    CaptureMaterials();
    object->BuildVertexBuffers(device);
    const auto& list = object->VertexLists()[0].Vertex;
    ASSERT_EQ(list.size(), 9u);
    // A fan over n corners gives n - 2 triangles, all starting at corner 0: here 3 triangles and 9
    // vertices.
    const int corners[9] = {0, 1, 2, 0, 2, 3, 0, 3, 4};
    for (size_t k = 0; k < 9; ++k) {
        EXPECT_EQ(list[k].Postion.x, float(corners[k])) << k;
        EXPECT_EQ(uint32_t(list[k].Color), 0xFF336699u);
    }
    EXPECT_EQ(object->GetPrimitiveCount(0), 3);
}

TEST_F(VertexBufferTest, EachMaterialGetsItsOwnListInFaceOrder) {
    AddCube(*object);
    auto& mb = *object->StandardMeshBuilder();
    for (int f : {1, 4}) mb.GetFace(f)->SetColor(0xFFFF0000u);
    CaptureMaterials();
    ASSERT_EQ(object->GetVertexBufferCount(), 2);
    object->BuildVertexBuffers(device);
    // Four uncoloured sides give 8 triangles and the two red ones 4.
    EXPECT_EQ(object->GetPrimitiveCount(0), 8);
    EXPECT_EQ(object->GetPrimitiveCount(1), 4);
    const auto& red = object->VertexLists()[1].Vertex;
    EXPECT_EQ(red[0].Normal.Z, -1.0f);  // side 1 first
    // A square side takes six vertices, so entry 6 opens the second red side.
    EXPECT_EQ(red[6].Normal.Y, 1.0f);   // then side 4
    EXPECT_EQ(object->GetVertexBuffer(1)->GetLength(), 6 * 36 * 2);
    auto material = object->GetMaterial(1);
    EXPECT_EQ(uint32_t(material->GetColor()), 0xFFFF0000u);
    EXPECT_EQ(material->GetTexture(), "0");
    EXPECT_EQ(ErrorOf([&] { object->GetMaterial(2); }), com::err::SubscriptOutOfRange);
    // An index out of range counts as zero primitives here, while the material and buffer getters
    // raise an error.
    EXPECT_EQ(object->GetPrimitiveCount(7), 0);
    EXPECT_EQ(ErrorOf([&] { object->GetVertexBuffer(2); }), com::err::SubscriptOutOfRange);
}

TEST_F(VertexBufferTest, FacesWithoutMaterialOrCornersAndAFailingDevice) {
    AddCube(*object);
    CaptureMaterials();
    auto& mb = *object->StandardMeshBuilder();
    mb.GetFace(2)->SetMaterial(nullptr);  // gets a new one, application data 0
    int32_t first = 0, count = 0;
    // A face of two corners makes no triangle, so the count below stays at 12.
    mb.AddFacesIndexed(rm::kAddFacesVerticesOnly, std::vector<int32_t>{2, 0, 1, 0}, first, count);
    // The device's error must not leave the build: the lists are finished and just the buffer
    // stays empty, as with no device at all.
    object->BuildVertexBuffers(com::New<FailingDevice>());
    EXPECT_TRUE(mb.GetFace(2)->GetMaterial());
    EXPECT_EQ(mb.GetFace(2)->GetMaterial()->GetPower(), 0.0f);
    EXPECT_EQ(object->GetPrimitiveCount(0), 12);
    EXPECT_FALSE(object->GetVertexBuffer(0));
    object->BuildVertexBuffers(com::Nothing);
    EXPECT_FALSE(object->GetVertexBuffer(0));

    // Application data is the index into the captured list, which has one entry here, so 5 is
    // refused.
    mb.GetFace(3)->GetMaterial()->SetAppData(5);  // no such entry
    EXPECT_EQ(ErrorOf([&] { object->BuildVertexBuffers(device); }), com::err::SubscriptOutOfRange);
}

TEST_F(VertexBufferTest, UpdateRewritesPositionsOnly) {
    AddCube(*object);
    CaptureMaterials();
    EXPECT_EQ(ErrorOf([&] { object->UpdateVertexBuffersVertices(device); }),
              com::err::SubscriptOutOfRange);  // nothing built yet
    object->BuildVertexBuffers(device);
    object->SetPoint(0, 0, 0, 10);
    object->SetNormal(0, 0, 1, 0);
    object->UpdateVertexBuffersVertices(device);
    const auto& list = object->VertexLists()[0].Vertex;
    EXPECT_EQ(list[0].Postion.Z, 10.0f);
    EXPECT_EQ(list[0].Normal.Z, 1.0f);  // as last built
    ZintraVertexDX8 first;
    std::memcpy(&first, object->GetVertexBuffer(0)->Bytes().data(), sizeof first);
    EXPECT_EQ(first.Postion.Z, 10.0f);

    // A face that gained corners no longer fits the lists of the last build.
    for (int i = 0; i < 31; ++i)
        object->StandardMeshBuilder()->GetFace(0)->AddVertexAndNormalIndexed(3, 0);
    // Face 0 now has 35 corners, which fan into 33 triangles or 99 vertices, more than the 36
    // built for the whole cube.
    EXPECT_EQ(ErrorOf([&] { object->UpdateVertexBuffersVertices(device); }),
              com::err::SubscriptOutOfRange);
}

}  // namespace
