/*
 * Answers what a layer's operation can do and which parameters it has, and stores which layer of a
 * mesh is active. Primitive kinds, named by numbers such as "10", get their parameters from a
 * built-in table; other names are turned into plug-in objects through the loader passed in.
 * Plug-in calls are guarded, and each query has a fallback for an operation that is absent or
 * fails: destructive is assumed, support is denied.
 */
#include "scene/OperationQueries.h"

#include "scene/LayerRecord.h"

#include <util/AppSettings.h>
#include <util/ErrorTrap.h>
#include <util/VbNumber.h>
#include <win/Settings.h>

#include <array>
#include <string_view>

namespace scene::modDataBase {

using scene::Guarded;
using ZintraSG::ZGXParameter;

namespace {

constexpr const char* kSource = "modDataBase";

// Primitive sources are stored as number text, so "10" is recognised here and not mistaken for a
// plug-in name.
bool IsNumberSource(const std::string& source) {
    return vb::ParseLong(source).has_value();
}

// One built-in parameter record of a primitive kind.
struct PrimitiveParameter {
    std::string_view kind;
    std::string_view title;
    float minimum, maximum, byDefault;
    // Position among the primitive's three source values: 0 latitude, 1 longitude, 2 r.
    // BuildPrimitive clamps by this number, so kind 9 has its single value at 2, not at 0.
    int32_t dataSinglesEntry;
};

// The fallback of every record equals its Default.
constexpr std::array<PrimitiveParameter, 11> kPrimitiveParameters = {{
    {"9", "Resolution", 1, 20, 1, 2},
    {"10", "Latitude", 2, 100, 2, 0},
    {"10", "Longitude", 3, 100, 16, 1},
    {"10", "Ratio", 1, 100, 100, 2},
    {"11", "Latitude", 3, 100, 12, 0},
    {"11", "Longitude", 3, 100, 16, 1},
    {"12", "Latitude", 3, 100, 12, 0},
    {"12", "Longitude", 3, 100, 16, 1},
    {"12", "Inner Radius", 1, 99, 25, 2},
    {"13", "Latitude", 2, 100, 2, 0},
    {"13", "Longitude", 3, 100, 16, 1},
}};

// Compares text exactly, so "9" matches but "09" does not.
bool IsPrimitiveKind(const std::string& name) {
    for (const auto& p : kPrimitiveParameters)
        if (p.kind == name) return true;
    return false;
}

// A plug-in's SupportOperation for a request; False whenever it cannot be asked.
bool PluginSupports(const std::string& source, int32_t request, int32_t selectionType,
                    const scene::OperationPluginLoader& host) {
    // Built-in and numeric sources have no plug-in behind them, so they are answered without
    // creating an object.
    if (LayerRecord::IsBuiltInSource(source) || IsNumberSource(source)) return false;
    auto op = host.Create(source);
    if (!op) return false;
    return Guarded([&] { return op->SupportOperation(request, selectionType); }).value_or(false);
}

}  // namespace

// Doubt counts as Yes: a source without a plug-in, one that cannot be created and one whose call
// fails are all reported as destructive, so that callers ask or guard once too often rather than
// too seldom.
bool IsOperationDestructive(const std::string& source, const scene::OperationPluginLoader& host) {
    if (IsNumberSource(source) || LayerRecord::IsBuiltInSource(source)) return true;
    auto op = host.Create(source);
    if (!op) return true;
    return Guarded([&] { return op->IsDestructive(); }).value_or(true);
}

// An operation counts as updatable if it says so itself or if it has at least one parameter. With
// skipParameterTest only its own answer counts.
bool OperationSupportsUpdate(const std::string& source, int32_t selectionType,
                             bool skipParameterTest, const scene::OperationPluginLoader& host) {
    if (LayerRecord::IsBuiltInSource(source)) return false;
    auto op = host.Create(source);
    if (!op) return false;
    bool answer = Guarded([&] {
                      return op->SupportOperation(ZintraSG::ZGXModifyUpdate, selectionType);
                  }).value_or(false);
    if (!skipParameterTest) {
        // Asked for an object selection, whatever the layer's selection type.
        std::vector<ZGXParameter> parameters;
        // Can only turn a No into a Yes; a failed call or an empty list leaves the first answer
        // standing.
        if (scene::GuardedCall([&] { op->GetParameters(ZintraSG::ZGXSelectObject, parameters); }) &&
            !parameters.empty())
            answer = true;
    }
    return answer;
}

bool OperationSupportsMove(const std::string& source, int32_t selectionType,
                           const scene::OperationPluginLoader& host) {
    return PluginSupports(source, ZintraSG::ZGXModifyMove, selectionType, host);
}

bool OperationSupportsScale(const std::string& source, int32_t selectionType,
                            const scene::OperationPluginLoader& host) {
    return PluginSupports(source, ZintraSG::ZGXModifyScale, selectionType, host);
}

bool OperationSupportsRotate(const std::string& source, int32_t selectionType,
                             const scene::OperationPluginLoader& host) {
    return PluginSupports(source, ZintraSG::ZGXModifyRotate, selectionType, host);
}

// Fills the parameter list for a primitive kind or a plug-in. The list is emptied first, so an
// unknown name gives no parameters. The version is written only when a plug-in reports one, so
// callers must give it a starting value.
void GetOperationParameters(const std::string& name, int32_t selectionType,
                            std::vector<ZGXParameter>& parameters, int32_t& version,
                            const scene::OperationPluginLoader& host) {
    parameters.clear();
    if (IsPrimitiveKind(name)) {
        for (const auto& p : kPrimitiveParameters) {
            if (p.kind != name) continue;
            ZGXParameter record;
            record.Title = std::string(p.title);
            record.Type = ZintraSG::ZGXNumber;
            record.NumberMinimum = p.minimum;
            record.NumberMaximum = p.maximum;
            record.NumberDecimalPlaces = 0;
            record.Default = p.byDefault;
            // A stored value outside the range is kept: the primitive rebuild clamps it.
            const std::string stored =
                win::GetSetting(util::kSettingsApp, name, record.Title, std::string());
            // Text that does not parse as a number gives the table's default, for example 16 for
            // the Longitude of kind 10.
            record.UserDefault = vb::ParseSingle(stored).value_or(p.byDefault);
            record.DataSinglesEntry = p.dataSinglesEntry;
            parameters.push_back(std::move(record));
        }
        return;
    }
    auto op = host.Create(name);
    if (!op) return;
    std::vector<ZGXParameter> records;
    // Filled through a local list, so a plug-in that fails halfway cannot leave a partial result
    // with the caller. The version is still asked for afterwards.
    if (scene::GuardedCall([&] { op->GetParameters(selectionType, records); }))
        parameters = std::move(records);
    if (auto v = Guarded([&] { return op->GetVersion(); })) version = *v;
}

// Saves the position in the mesh's row, in one column for modelling and another for the other
// modes, and then reloads the layer list.
void SetActiveLayer(LayerScene& scene, int32_t mode, ZintraSG::ZintraObject2& mesh,
                    int32_t position) {
    util::Trapped(kSource, [&] {
        const int32_t appData = mesh.GetAppData();
        auto rs = scene.dbsScene().OpenRecordset("Mesh", dao::dbOpenTable);
        // DAO's Seek works only on a table-type recordset with a current index, so this must
        // precede it.
        rs->SetIndex("ID");
        rs->Seek("=", {dao::Value(LayerRecord::RecordIdOf(appData))});
        if (!rs->NoMatch()) {
            // DAO accepts field changes only between Edit and Update, and without Update the new
            // position would be dropped.
            rs->Edit();
            rs->SetCollect(
                mode == LayerRecord::kModelling ? "ActiveModellingState" : "ActiveAnimatingState",
                dao::Value(position));
            rs->Update();
        }
        rs->Close();
        // Comes after the write so that the list is loaded with the new position, and runs even
        // when the mesh has no row. It takes the full AppData number, not the record ID used for
        // the Seek.
        scene.LoadLayerList(std::to_string(appData), mode);
    });
}

}  // namespace scene::modDataBase
