// MaterialTwo: the material panel's layers; the whole object or the selected
// faces get the layer's colour, material and texture mapping in the wrap
// orientation of the edit axes (or of the camera, applied relative).
#include <plugmaterial/MaterialApply.h>

#include <plugframe/SelectionRecord.h>
#include <transform/EditAxes.h>
#include <transform/modOperationOrient.h>

#include <numeric>
#include <optional>

namespace {

using namespace plugframe;

// Applies a material layer in a fixed order: the drag is worked into the layer data and edit axes,
// the settings are decoded from that data, the wrap is applied, and the mesh is creased. Decoding
// has to follow the adjustment, or the wrap would use the crop from before the drag. The frame is
// oriented for the wrap alone and restored before the chrome mapping reads it.
const OperationRow kRow{
    "MaterialTwo",
    "Apply Material",
    "Apply Material To Selection",
    ZintraSG::ZGXOperationMaterial,
    Bits({ZintraSG::ZGXSelectObject, ZintraSG::ZGXSelectFace}),
    Bits({ZintraSG::ZGXModifyCreate, ZintraSG::ZGXModifyReapply, ZintraSG::ZGXModifyUpdate,
          ZintraSG::ZGXModifyMove, ZintraSG::ZGXModifyScale, ZintraSG::ZGXModifyRotate}),
    true,
    200,
    true,
    kAuthor};

// Layers of exactly this version get Crease and render data built from the listed textures; any
// other version gets CreaseApproximate.
constexpr int32_t kCreasingVersion = 200;

class MaterialTwo : public PluginOperation {
public:
    MaterialTwo() : PluginOperation(kRow, plugmaterial::kPaintPotPicture) {}
    static const OperationRow& Row() { return kRow; }

protected:
    void DoModify(ModifyArgs& a) override {
        // A range test, so scale counts as a drag only because its code lies between those of move
        // and rotate.
        const bool adjusting =
            a.Operation >= ZintraSG::ZGXModifyMove && a.Operation <= ZintraSG::ZGXModifyRotate;
        auto sg = FileScene();
        Step([&] {
            plugmaterial::AdjustMaterialLayer(a, *sg);
            if (a.Operation != ZintraSG::ZGXModifyRotate ||
                a.CoordinateMode == ZintraSG::ZGXCoordinateObject)
                return;
            // Only a rotate outside object coordinates gets this far. The turn needs three
            // operation values and 21 entries of edit data.
            if (a.OperationData.size() < 3 || a.EditCoordinateData.size() < 21)
                com::Raise(com::err::SubscriptOutOfRange, "");
            transform::TurnEditAxes(*sg, a.EditCoordinateData, a.OperationData);
        });
        modMaterial::MaterialSettings settings;
        Step([&] {
            // All operations need the full 34 entries, even when ApplyRelative keeps the edit axes
            // from orienting the frame.
            if (a.EditCoordinateData.size() < 34) com::Raise(com::err::SubscriptOutOfRange, "");
            modMaterial::DecodeMaterialLayerData(a.DataSingles, a.DataLongs, settings);
        });
        meshedit::Mesh& object = RequireObject(a);
        if (!a.ObjectFrame) com::Raise(com::err::ObjectVariableNotSet, ClassName());
        auto& frame = *a.ObjectFrame;
        bool setTexture = !adjusting;
        std::vector<int32_t> renumbered;
        const std::vector<int32_t>* list = &a.SelectionDataLongs;
        if (a.SelectionType == ZintraSG::ZGXSelectFace && a.Texture && adjusting) {
            // Applying a textured face layer put its faces first.
            renumbered.resize(a.SelectionDataLongs.size());
            // With faces 1 and 4 selected, the earlier call moved them to 0 and 1, so a drag has
            // to work on 0, 1. The numbers go into a list of their own, and SelectionDataLongs
            // still says 1, 4.
            std::iota(renumbered.begin(), renumbered.end(), 0);
            list = &renumbered;
            setTexture = true;
        }
        // Declared outside the block because the chrome step uses the wrap after the frame is
        // restored.
        com::Ref<ZintraSG::ZintraWrap2> wrap;
        {
            // Stays empty when ApplyRelative is set, and then there is nothing to restore.
            std::optional<modOperationOrient::OrientedFrame> oriented;
            if (!settings.ApplyRelative) oriented.emplace(frame, a.EditCoordinateData);
            Change([&] {
                plugmesh::modMaterial::ApplyTextureWrapToSelection(
                    *sg, object, wrap, frame, a.SceneCamera, a.SelectionType, *list,
                    a.CoordinateMode, a.EditCoordinateData, settings.ApplyRelative, a.Texture,
                    modMaterial::WrapOf(settings), modMaterial::LookOf(settings), setTexture,
                    settings.OrientToFaces, a.Mode == 0);
            });
            if (oriented) oriented->Restore();
        }
        // The chrome mapping follows the frame as it now stands.
        if (wrap && settings.WrapType == ZintraSG::ZGXWrapChrome) {
            // A com::Error from the chrome mapping is dropped, so the creasing below still runs.
            try {
                wrap->ApplyRelative(a.ObjectFrame, a.Object);
            } catch (const com::Error&) {
            }
        }
        Change([&] {
            object.SetPerspective(1);
            if (a.Version == kCreasingVersion) {
                object.Crease();
                object.BuildRMData(a.TexturesAvailable, a.TexturesAvailableCount);
            } else {
                object.CreaseApproximate();
            }
        });
    }
};

}  // namespace

ZINTRA_OPERATION_CLASS(MaterialTwo)
