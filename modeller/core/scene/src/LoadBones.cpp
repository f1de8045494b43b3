// Bones of a document: their display meshes, wrappers and skin bindings.
#include "scene/RecordKeys.h"
#include "scene/clsSceneDataBase.h"

#include <document/modDataBase.h>
#include <util/ErrorTrap.h>

#include <cmath>

namespace scene {

void clsSceneDataBase::AddBoneObject(
    HierarchyTree* tree, const com::Ref<Group>& frame, int32_t skinMeshID, int32_t boneID,
    int32_t type, float size, float range, float endRange, float extent,
    const std::array<float, 9>& relaxedPose, const std::vector<int32_t>& vertexIndices,
    const std::vector<float>& x, const std::vector<float>& y, const std::vector<float>& z,
    const std::vector<float>& weights, float weight, float offsetX, float offsetY, float offsetZ,
    float irregularExtent, float irregularOffsetX, float irregularOffsetY, float irregularOffsetZ) {
    util::Trapped(kSceneSource, [&] {
        bool skinned = skinMeshID != 0;
        com::Ref<Mesh> mesh =
            skinned ? CreateBoneMesh(type, size, range, endRange, extent, true, offsetX, offsetY,
                                     offsetZ, true, irregularOffsetX, irregularOffsetY,
                                     irregularOffsetZ, irregularExtent)
                    : CreateBoneMesh(type, size, 0, 0, 0, true, 0, 0, 0, false, 0, 0, 0, 0);
        int32_t code = boneID * 100 + 16;
        mesh->SetAppData(code);
        frame->AddObject(mesh);
        auto bone = com::New<clsSkeletal>();
        colSkeletal_->Add(KeyOf(code), bone);
        bone->rmmbMeshBuilder = mesh;
        bone->lngType = type;
        bone->sngSize = size;
        bone->sngOriginRange = range;
        bone->sngEndRange = endRange;
        bone->sngExtent = extent;
        bone->lngFrameID = frame->GetAppData() / 100;
        bone->lngMeshID = skinMeshID;
        bone->SetRelaxedPose({relaxedPose[0], relaxedPose[1], relaxedPose[2]},
                             {relaxedPose[3], relaxedPose[4], relaxedPose[5]},
                             {relaxedPose[6], relaxedPose[7], relaxedPose[8]});
        bone->sngWeight = weight;
        bone->sngOffsetX = offsetX;
        bone->sngOffsetY = offsetY;
        bone->sngOffsetZ = offsetZ;
        bone->sngExtentIrregular = irregularExtent;
        bone->sngIrregularOffsetX = irregularOffsetX;
        bone->sngIrregularOffsetY = irregularOffsetY;
        bone->sngIrregularOffsetZ = irregularOffsetZ;
        bone->SetAffectedVertices(vertexIndices, x, y, z, weights);
        if (tree && skinned) colMeshBuilders_->Item(MeshKey(skinMeshID))->SetSubType(1, tree);
    });
}

void clsSceneDataBase::LoadDBSkeletal(HierarchyTree* tree) {
    util::Trapped(kSceneSource, [&] {
        auto rs = dbsScene_->OpenRecordset("SELECT * FROM Skeletal ORDER BY ID");
        for (; !rs->Eof(); rs->MoveNext()) {
            int32_t id = rs->Collect("ID").AsLong();
            if (colSkeletal_->Contains(KeyOf(id * 100 + 16))) continue;
            std::vector<int32_t> indices;
            std::vector<ZintraSG::ZGXVector> positions;
            std::vector<float> weights;
            int32_t indexCount = modDataBase::GetLongsChunkCount(*rs->Fields("VertexIndexList"));
            if (indexCount > 0) {
                modDataBase::GetLongsChunk(*rs->Fields("VertexIndexList"), indices);
                indices.resize(indexCount);
            }
            int32_t positionCount =
                modDataBase::GetVectorsChunkCount(*rs->Fields("VertexPositionList"));
            if (positionCount > 0) {
                std::vector<document::ZGXVector> read;
                modDataBase::GetVectorsChunk(*rs->Fields("VertexPositionList"), read);
                for (int32_t i = 0; i < positionCount; ++i)
                    positions.push_back({read[i].x, read[i].y, read[i].z});
            }
            if (rs->Collect("VertexWeightList").IsNull()) {
                weights.assign(positions.size(), 1.0f);
            } else {
                int32_t weightCount =
                    modDataBase::GetSinglesChunkCount(*rs->Fields("VertexWeightList"));
                if (weightCount > 0) {
                    modDataBase::GetSinglesChunk(*rs->Fields("VertexWeightList"), weights);
                    weights.resize(weightCount);
                }
            }
            // One position and one weight per index; a row with shorter
            // lists lies outside what the bone writer stores and is refused
            // rather than read past its end.
            if (positions.size() < indices.size() || weights.size() < indices.size())
                com::Raise(kInvalidCall, kSceneSource,
                           "The document's bone " + std::to_string(id) +
                               " lists more vertices than vertex positions or weights.");
            dao::Value meshID = rs->Collect("MeshID");
            // Entries naming no point of the skin, or not finite, are dropped.
            int32_t skinPoints = 0;
            if (!meshID.IsNull()) {
                auto skin = colMeshBuilders_->Find(MeshKey(meshID.AsLong()));
                if (skin) skinPoints = skin->rmmbMeshBuilder->GetPointCount();
            }
            std::vector<int32_t> kept;
            std::vector<float> x, y, z, w;
            for (size_t i = 0; i < indices.size(); ++i) {
                const auto& p = positions[i];
                if (indices[i] < 0 || indices[i] >= skinPoints || !std::isfinite(p.x) ||
                    !std::isfinite(p.Y) || !std::isfinite(p.Z) || !std::isfinite(weights[i]))
                    continue;
                kept.push_back(indices[i]);
                x.push_back(p.x);
                y.push_back(p.Y);
                z.push_back(p.Z);
                w.push_back(weights[i]);
            }
            float range = rs->Collect("Range").AsSingle();
            dao::Value rangeEnd = rs->Collect("RangeEnd");
            float weight = 100, offX = 0, offY = 0, offZ = 0, irregular = 1, irrX = 0, irrY = 0,
                  irrZ = 0;
            if (!rs->Collect("Weight").IsNull()) {
                weight = rs->Collect("Weight").AsSingle();
                offX = rs->Collect("OffsetX").AsSingle();
                offY = rs->Collect("OffsetY").AsSingle();
                offZ = rs->Collect("OffsetZ").AsSingle();
                irregular = rs->Collect("ExtentIrregular").AsSingle();
                irrX = rs->Collect("IrregularOffsetX").AsSingle();
                irrY = rs->Collect("IrregularOffsetY").AsSingle();
                irrZ = rs->Collect("IrregularOffsetZ").AsSingle();
            }
            int32_t frameID = rs->Collect("FrameID").AsLong();
            com::Ref<Group> frame = GroupOfFrameID(frameID, id, "bone");
            std::array<float, 9> pose{};
            const char* poseFields[] = {
                "RelaxedPositionX",       "RelaxedPositionY",       "RelaxedPositionZ",
                "RelaxedOrientationDirX", "RelaxedOrientationDirY", "RelaxedOrientationDirZ",
                "RelaxedOrientationUpX",  "RelaxedOrientationUpY",  "RelaxedOrientationUpZ"};
            for (size_t i = 0; i < pose.size(); ++i)
                pose[i] = rs->Collect(poseFields[i]).AsSingle();
            AddBoneObject(tree, frame, meshID.IsNull() ? 0 : meshID.AsLong(), id,
                          rs->Collect("Type").AsLong(), rs->Collect("Size").AsSingle(), range,
                          rangeEnd.IsNull() ? range : rangeEnd.AsSingle(),
                          rs->Collect("Extent").AsSingle(), pose, kept, x, y, z, w, weight, offX,
                          offY, offZ, irregular, irrX, irrY, irrZ);
            if (tree) {
                dao::Value name = rs->Collect("Name");
                tree->Add(NodeKey(FrameCode(frameID)), NodeKey(id * 100 + 16),
                          name.IsNull() ? "" : name.AsText(), 8);
            }
        }
        rs->Close();
        for (const auto& [key, item] : *colMeshBuilders_)
            if (item->udtSubType() == 1)
                Host().DeformSkin(item->rmmbMeshBuilder->GetAppData() / 100);
    });
}

}  // namespace scene
