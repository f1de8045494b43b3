#include "editviews/ItemTexts.h"

#include "editviews/frmViewMulti.h"

#include <ZintraEditport/Editport.h>
#include <com/Error.h>
#include <dao/Dao.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <util/VbNumber.h>
#include <util/modFile.h>
#include <util/modGenerallyUseful.h>
#include <win/Prompt.h>

namespace editviews {

namespace {

std::string Lengths(const Vec3& v) {
    using modGenerallyUseful::FormatLength;
    return FormatLength(v.x) + ", " + FormatLength(v.y) + ", " + FormatLength(v.z);
}

std::string Percent(float factor) {
    return vb::Format(factor * 100.0f, "0.0") + "%";
}

std::string Angles(const Vec3& v) {
    return AngleText(v.x) + ", " + AngleText(v.y) + ", " + AngleText(v.z);
}

}  // namespace

std::string AngleText(float radians) {
    return vb::Format(radians / 3.141593f * 180.0f, "0.0");
}

StatusTexts StatusBarTexts(const StatusInputs& in) {
    if (!in.hasMesh) return {};
    const bool onePoint =
        in.tool == "SelectFace" && in.activeFacesCount == 0 && in.activePointsCount == 1;
    if (in.moving) {
        if (in.tool == "Select") {
            const Vec3 d{in.position.x - in.moveStart.x, in.position.y - in.moveStart.y,
                         in.position.z - in.moveStart.z};
            return {" Position: " + Lengths(in.position), " Moving: " + Lengths(d)};
        }
        if (onePoint) return {Lengths(in.point), ""};
        return {};
    }
    if (in.scaling)
        return {" Scaling: " + Percent(in.scale.x) + ", " + Percent(in.scale.y) + ", " +
                    Percent(in.scale.z),
                " Dimensions: " + Lengths(in.boxSize)};
    if (in.rotating)
        return {" Orientation: " + Angles(in.orientation),
                " Rotating: " + Angles(in.rotation) + " Degrees"};
    if (onePoint) return {" Point Position: " + Lengths(in.point), ""};
    if (in.tool == "Select" || in.tool == "SelectFace")
        return {" Position: " + Lengths(in.position), ""};
    return {};
}

std::string SourceLine1(int32_t kind, const MeshSource& row) {
    switch (kind) {
        case 11:
            break;
        case 16:
            return "Skeleton Bone";
        case 60:
            return "Ambient Light";
        case 61:
            return "Point Light";
        case 62:
        case 65:
        case 66:
        case 67:
        case 68:
        case 69:
            return "Spot Light";
        case 63:
            return "Directional Light";
        case 64:
            return "Area Light";
        default:
            return "Animation Camera";
    }
    switch (row.Source.value_or(-1)) {
        case 2:
            return "Lathe Object Builder";
        case 3:
            return "Extrude Object Builder";
        case 4:
            return "Surface Object Builder";
        case 5:
            return "Text Object Builder";
        case 8:
            return "Import from " + row.SourceFile;
        case 9:
            return "Cube Primitive";
        case 10:
            return "Cylinder Primitive";
        case 11:
            return "Sphere Primitive";
        case 12:
            return "Torus Primitive";
        case 13:
            return "Cone Primitive";
        case 15:
            return "Script";
        case 16:
            return "Height Map Object Builder";
        case 17:
            return "Patch Primitive";
        default:
            return "Unknown (" + (row.Source ? std::to_string(*row.Source) : std::string()) + ")";
    }
}

std::string SourceLine2(int32_t kind, const MeshSource& row) {
    if (kind != 11 || !row.Source) return {};
    switch (*row.Source) {
        case 9:
            return "Resolution: " + row.R;
        case 10:
            return "Latitude: " + row.Latitude + "   Long: " + row.Longitude + "   Ratio: " + row.R;
        case 11:
        case 13:
            return "Latitude: " + row.Latitude + "   Longitude: " + row.Longitude;
        case 12:
            return "Lat: " + row.Latitude + "   Long: " + row.Longitude +
                   "   Inner Radius: " + row.R;
        case 17: {
            const char* type = row.CurveType == 0   ? "Curve Type: Bezier"
                               : row.CurveType == 1 ? "Curve Type: N-Spline"
                                                    : "Curve Type: NURBS";
            return std::string(type) + "   Quality: " + vb::CStr(row.CurveQuality);
        }
        default:
            return {};
    }
}

int32_t SourceNumber(int32_t kind, const MeshSource& row) {
    if (kind != 11) return -1;
    return row.Source.value_or(14);
}

}  // namespace editviews

template <class T, class Make>
T frmViewMulti::ActiveItemSource(const char* missing, T none, Make make) {
    T result = none;
    util::TrappedEvent(windowTitle().toStdString(), [&] {
        ZintraEditport::ObjectRef mesh = plexeView(0).ActiveMeshBuilder();
        if (!mesh) com::Raise(91, "frmViewMulti", "No item is active.");
        const int32_t data = mesh->GetAppData();
        editviews::MeshSource row;
        if (data % 100 != 11) {
            result = make(data % 100, row);
            return;
        }
        auto rs = OpenScene().dbsScene()->OpenRecordset("SELECT * FROM Mesh WHERE ID = ?",
                                                        {dao::Value(data / 100)});
        if (rs->Eof()) {
            rs->Close();
            win::MsgBox(std::string("This should never happen '") + missing + "'", win::vbOKOnly);
            return;
        }
        auto text = [&](const char* field) {
            const dao::Value v = rs->Collect(field);
            return v.IsNull() ? std::string() : v.AsText();
        };
        const dao::Value source = rs->Collect("Source");
        if (!source.IsNull()) row.Source = source.AsLong();
        const std::string file = text("SourceFile");
        row.SourceFile =
            !file.empty() && file[0] == '.' ? modFile::ResolveApplicationPath(file) : file;
        row.Latitude = text("SourcePrimitiveLatitude");
        row.Longitude = text("SourcePrimitiveLongitude");
        row.R = text("SourcePrimitiveR");
        row.CurveType = static_cast<int32_t>(mesh->CurveType());
        row.CurveQuality = mesh->CurveQuality();
        rs->Close();
        result = make(11, row);
    });
    return result;
}

std::string frmViewMulti::strGetActiveItemSourceStringLine1() {
    return ActiveItemSource<std::string>("strgetactiveitemsourcestring", {},
                                         editviews::SourceLine1);
}

std::string frmViewMulti::strGetActiveItemSourceStringLine2() {
    return ActiveItemSource<std::string>("strgetactiveitemsourcestring", {},
                                         editviews::SourceLine2);
}

int32_t frmViewMulti::lngGetActiveItemSource() {
    return ActiveItemSource<int32_t>("lnggetactivesource", 0, editviews::SourceNumber);
}
