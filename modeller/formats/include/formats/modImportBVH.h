// BioVision Hierarchy motion files: the joint hierarchy (ROOT, JOINT, End
// Site, OFFSET, CHANNELS) and the motion table (FRAMES:, Frame Time:, one
// row of channel values per line). Keywords match in any case.
//
// The whole file is read and checked: a joint with other than 3 or 6
// channels, a second ROOT, a file without a ROOT, a frame time that is
// missing, zero or not finite, a frame count beyond what the file holds,
// rows beyond it or a row cut short raise 321 with the source
// "modImportBVH". Offsets are read with z negated; motion values as written.
#pragma once

#include <ZintraSG/ZGXTypes.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace formats::modImportBVH {

inline constexpr const char* kSource = "modImportBVH";

struct BVHJoint {
    std::string Name;  // the words after ROOT or JOINT, one blank between
    ZintraSG::ZGXVector Offset{};
    int32_t ChannelCount = 0;
    std::array<int32_t, 3> RotationOrder{};  // per rotation channel: 0 X, 1 Y, 2 Z
    int32_t Parent = -1;
    // The children's offsets added up, or the End Site's offset.
    ZintraSG::ZGXVector ChildOffsetSum{};
    int32_t ChildCount = 0;
    int32_t Percentage = 100;
};

struct BVHFile {
    std::vector<BVHJoint> joints;
    int32_t frameCount = 0;
    float frameTime = 0;
    // Channel triplets per frame: total channels / 3.
    int32_t triplets = 0;
    // frameCount rows of `triplets` values; rows the file leaves out stay 0.
    std::vector<ZintraSG::ZGXVector> motion;

    const ZintraSG::ZGXVector& Motion(int32_t frame, int32_t triplet) const {
        return motion[size_t(frame) * size_t(triplets) + size_t(triplet)];
    }
};

BVHFile ReadFile(const std::string& fileName);

// The limb of joint j in the joint's coordinates: the mean of its
// children's offsets, each scaled by the child's percentage / 1000; for a
// leaf its End Site offset scaled by scaleFactor / 1000; zero for a leaf
// without End Site.
ZintraSG::ZGXVector GetBoneVector(const std::vector<BVHJoint>& joints, int32_t j,
                                  float scaleFactor);

}  // namespace formats::modImportBVH
