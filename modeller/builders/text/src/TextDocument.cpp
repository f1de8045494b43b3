#include "text/TextDocument.h"

#include <buildercommon/BuilderDocument.h>
#include <sweep/SweepDocument.h>
#include <sweep/SweepEntries.h>

#include <algorithm>
#include <cmath>

namespace text {

bool ReadTextRow(const dao::Recordset& row, TextState& state, std::string& text) {
    buildercommon::ControlPoints points;
    if (!buildercommon::ReadControlPoints(row, points)) return false;

    TextState read = state;
    TextState defaults;
    defaults.ResetToDefaults();
    auto value = [&](const char* name) { return row.Collect(name); };
    const auto quality = value("SourceCurveQuality");
    read.quality = quality.IsNull() ? defaults.quality : std::clamp(quality.AsLong(), 1, 10);
    const auto scale = value("SourceCurveExtrudeScale");
    read.scaleText = scale.IsNull() ? defaults.scaleText : std::to_string(scale.AsLong());
    const auto rotate = value("SourceCurveSweepRotate");
    if (rotate.IsNull()) {
        read.rotateText = defaults.rotateText;
    } else {
        read.rotateText = sweep::OneDecimal(rotate.AsSingle());
    }
    const auto type = value("SourceCurveType");
    read.curveType = type.IsNull() ? defaults.curveType : std::clamp(type.AsLong(), 0, 2);
    const auto font = value("SourceTextFontName");
    read.fontName = font.IsNull() ? defaults.fontName : font.AsText();
    auto flag = [&](const char* name) {
        const auto v = value(name);
        return !v.IsNull() && v.AsBoolean() ? 1 : 0;
    };
    read.bold = flag("SourceTextFontBold");
    read.italic = flag("SourceTextFontItalic");
    read.hollow = flag("SourceTextFontHollow");
    const auto size = value("SourceTextFontSize");
    read.pointSizeText = size.IsNull() ? "12" : std::to_string(size.AsLong());
    const auto stored = value("SourceTextString");
    text = stored.IsNull() ? std::string() : stored.AsText();

    sweep::TakeStoredPoints(points, read.source, read.path);
    state = std::move(read);
    return true;
}

bool LoadTextDocument(const std::string& path, TextState& state, std::string& text) {
    bool valid = false;
    buildercommon::ReadBuilderRow(
        path, [&](dao::Recordset& row) { valid = ReadTextRow(row, state, text); });
    return valid;
}

std::string StoredName(const TextState& state) {
    return state.text.empty() ? std::string(kUnnamedText) : state.text;
}

void WriteTextFields(const TextState& state, dao::Recordset& row) {
    const auto scale = sweep::NumberOf(state.scaleText);
    const auto rotate = sweep::NumberOf(state.rotateText);
    const auto size = sweep::NumberOf(state.pointSizeText);
    if (!scale || !rotate || !size) com::Raise(13, "frmText", "Type mismatch");
    row.SetCollect("Source", dao::Value(kTextSource));
    row.SetCollect("Name", dao::Value(StoredName(state)));
    row.SetCollect("SourceTextString", dao::Value(StoredName(state)));
    row.SetCollect("SourceCurveQuality", dao::Value(state.quality));
    row.SetCollect("SourceCurveType", dao::Value(state.curveType));
    row.SetCollect("SourceCurveExtrudeScale", dao::Value(int32_t(std::nearbyint(*scale))));
    row.SetCollect("SourceCurveSweepRotate", dao::Value(float(*rotate)));
    row.SetCollect("SourceTextFontName", dao::Value(state.fontName));
    row.SetCollect("SourceTextFontBold", dao::Value(state.bold == 1));
    row.SetCollect("SourceTextFontItalic", dao::Value(state.italic == 1));
    row.SetCollect("SourceTextFontHollow", dao::Value(state.hollow == 1));
    row.SetCollect("SourceTextFontSize", dao::Value(int32_t(std::nearbyint(*size))));
    buildercommon::WriteControlPoints(row, sweep::StoredPoints(state.source, state.path));
}

}  // namespace text
