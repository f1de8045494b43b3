// The one implementation behind Extrude, ExtrudeTwo and ExtrudeSix: they
// differ in class name (error source and settings section), where face
// normals come from, where the three values come from and how the mesh is
// finished.
#pragma once

#include <plugframe/PluginOperation.h>

namespace plugextrude {

// A white square with a black outline over a second, offset outline and a
// dark red arrow up and to the right: the picture of all three classes.
extern const plugframe::PixelArt kExtrudePicture;

// The row of the three classes, which differ only in name, kinds and version.
constexpr plugframe::OperationRow ExtrudeRow(const char* className, uint32_t operations,
                                             int32_t version) {
    return {className,
            "Extrude",
            "Extrude Selection",
            ZintraSG::ZGXOperationDetail,
            plugframe::Bits({ZintraSG::ZGXSelectFace, ZintraSG::ZGXSelectEdge}),
            operations,
            true,
            version,
            true,
            plugframe::kAuthor};
}

struct ExtrudeKind {
    // Face normals from the corner positions (ExtrudeTwo, ExtrudeSix) or the
    // normal the face carries (Extrude).
    bool NormalsFromPoints;
    // ExtrudeSix: the values are DataSingles(0..2) of a parameter table,
    // nothing is written back, the mesh is creased and rebuilt at the end.
    // Otherwise: stored options on Create, the options dialog on Update,
    // the layer's arrays else, and exactly the values used written back.
    bool ParameterTable;
};

class ExtrudeOperation : public plugframe::PluginOperation {
protected:
    ExtrudeOperation(const plugframe::OperationRow& row, ExtrudeKind kind)
        : PluginOperation(row, kExtrudePicture), kind_(kind) {}

    void DoModify(plugframe::ModifyArgs& a) override;
    void DoShowOptions(int32_t Mode) override;
    void DoGetParameters(int32_t SelectionType,
                         std::vector<ZintraSG::ZGXParameter>& Parameters) override;

private:
    // Extrudes the selection with the three values; the mesh changes only
    // in the extrusion routine's last step.
    void Extrude(plugframe::ModifyArgs& a, float amount, float bevel, int32_t region);

    ExtrudeKind kind_;
};

}  // namespace plugextrude
