#include "ZintraSG/modConvertData.h"

#include "ZintraSG/ResultArrays.h"
#include "ZintraSG/SGTrap.h"
#include "ZintraSG/ZintraGroup2.h"
#include "ZintraSG/ZintraObject2.h"

#include <cstring>

namespace ZintraSG::modConvertData {

static_assert(sizeof(ZGXVector) == sizeof(rm::Vector), "vector records share one layout");

namespace {
template <class From, class To>
void BlockCopy(std::span<const From> source, std::vector<To>& destination) {
    Trap([&] {
        destination.clear();
        if (source.empty()) RaiseBadIndex();
        destination.resize(source.size());
        std::memcpy(static_cast<void*>(destination.data()), source.data(), source.size_bytes());
    });
}
}  // namespace

void VectorsToRM(std::span<const ZGXVector> source, std::vector<rm::Vector>& destination) {
    BlockCopy(source, destination);
}

void RMToVectors(std::span<const rm::Vector> source, std::vector<ZGXVector>& destination) {
    BlockCopy(source, destination);
}

com::Ref<ZintraObject2> RMToObject(const rm::MeshBuilder* Visual,
                                   const com::Ref<ZintraGroup2>& Group) {
    return Trap([&]() -> com::Ref<ZintraObject2> {
        Require(Group);
        auto objects = Group->GetObjects();
        for (int32_t j = 0; j < objects->GetSize(); ++j) {
            auto object = objects->GetElement(j);
            if (object && object->CurrentMeshBuilder().Get() == Visual) return object;
        }
        auto children = Group->GetChildren();
        for (int32_t i = 0; i < children->GetSize(); ++i)
            if (auto found = RMToObject(Visual, children->GetElement(i))) return found;
        return com::Nothing;
    });
}

void RMToGroup(const com::Ref<ZintraGroup2>& Group, com::Ref<ZintraGroup2>& Result,
               const rm::Frame* Frame) {
    Trap([&] {
        Require(Group);
        if (Group->RMFrame().Get() == Frame) {
            Result = Group;
            return;
        }
        auto children = Group->GetChildren();
        for (int32_t i = 0; i < children->GetSize() && !Result; ++i)
            RMToGroup(children->GetElement(i), Result, Frame);
    });
}

com::Ref<ZintraGroupArray> RMToGroups(const com::Ref<ZintraGroup2>& Scene,
                                      const std::vector<com::Ref<rm::Frame>>& Frames) {
    return Trap([&] {
        auto list = std::make_shared<GroupList>();
        for (const auto& frame : Frames) {
            com::Ref<ZintraGroup2> found;
            RMToGroup(Scene, found, frame.Get());
            list->push_back(found);
        }
        return com::New<ZintraGroupArray>(list);
    });
}

}  // namespace ZintraSG::modConvertData
