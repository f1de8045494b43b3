// ZintraApplication: the root of the object model that scripts and outside
// plug-ins are given. It keeps nothing: every call reads the program's state
// at that moment (the open scene, the grid settings, the unit setting).
// Every member traps its errors with the class name. Only paths are told:
// nothing here writes a file, changes the working folder or starts a
// program.
#pragma once

#include <com/Dispatch.h>

namespace Zintra6 {

class ZintraApplication : public com::IDispatchable {
public:
    using Variant = com::Variant;

    const com::MemberTable* Members() const noexcept override;

    // A new ZintraScene on every call.
    Variant GetActiveScene();
    // The program's folder, without a closing separator.
    Variant GetPath();
    Variant GetTexturePath(Variant& TextureFileName);
    void GetGridDetails(Variant& GridOriginX, Variant& GridOriginY, Variant& GridOriginZ,
                        Variant& GridSize, Variant& GridInterval);
    // Turns P about the axis by Angle (radians), keeping its distance from
    // the origin; only the results are written.
    void RotatePoint(Variant& PointX, Variant& PointY, Variant& PointZ, Variant& AxisX,
                     Variant& AxisY, Variant& AxisZ, Variant& Angle, Variant& ResultPointX,
                     Variant& ResultPointY, Variant& ResultPointZ);
    // The exporters' number texts, always with "." as the separator.
    Variant FormatScientific(Variant& Number);
    Variant FormatExport(Variant& Number);
    Variant FormatExportMeters(Variant& Number);
};

}  // namespace Zintra6
