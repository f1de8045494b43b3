// The layer record shared by the layer procedures: a layer is one `State`
// row of its mesh and mode, its values over time are `StateTemporal` key rows,
// and the `Mesh` row names the active layer of each mode by list position.
//
// Terms: the list position of a layer is its index in an ascending
// ListLayers, which equals its OrderID; a fixed layer is one whose result is
// stored and never computed again; a live key is a key row whose SequenceName
// is Null; a stored snapshot is a live key whose VertexList is not Null.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace LayerRecord {

// Modes of a layer list.
inline constexpr int32_t kModelling = 0;
inline constexpr int32_t kAnimating = 1;

// What an active-layer field that is Null reads as: no layer in modelling
// mode, the "Modelling" pseudo entry in animating mode.
inline constexpr int32_t kNoActiveModelling = -1;
inline constexpr int32_t kNoActiveAnimating = 0;

// The layer sources built into the modeller. "Source" names an object's
// source layer in general; the Sys names are the results of the built-in
// object operations.
inline constexpr std::array<std::string_view, 11> kBuiltInSources = {
    "Source",   "SysUnion",   "SysIntersection", "SysSubtraction", "SysBlend", "SysBridge",
    "SysMerge", "SysCompact", "SysScript",       "SysGroup",       "SysShift"};

// The layers whose result is stored and never computed again.
inline constexpr std::array<std::string_view, 4> kFixedSources = {"SysCompact", "SysScript",
                                                                  "SysGroup", "SysShift"};

// Exact, case-sensitive comparisons, as sources are stored.
constexpr bool IsBuiltInSource(std::string_view source) {
    for (auto name : kBuiltInSources)
        if (name == source) return true;
    return false;
}
constexpr bool IsFixedLayer(std::string_view source) {
    for (auto name : kFixedSources)
        if (name == source) return true;
    return false;
}

// The pseudo entry that stands for the mesh as modelled in an animating
// list: first ("Modelling") when ascending, last ("Base") when descending.
inline constexpr std::string_view kPseudoModelling = "Modelling";
inline constexpr std::string_view kPseudoBase = "Base";
inline constexpr int32_t kPseudoID = -1;
inline constexpr int32_t kPseudoVersion = 100;

// A new layer's animation style (1 open, 2 closed).
inline constexpr int32_t kStyleOpen = 1;
inline constexpr int32_t kStyleClosed = 2;

// Application data of scene-graph objects: record ID * 100 + kind.
inline constexpr int32_t kKindGroup = 10;
inline constexpr int32_t kKindMesh = 11;
inline constexpr int32_t kKindTexture = 13;
constexpr int32_t RecordIdOf(int32_t appData) {
    return appData / 100;
}

}  // namespace LayerRecord
