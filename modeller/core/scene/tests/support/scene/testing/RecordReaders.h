// Reading a scene document's rows back in tests, giving an object geometry
// to re-apply its layers from, and counting the status bar's progress.
#pragma once

#include <ZintraSG/ZintraObject2.h>
#include <dao/Dao.h>
#include <util/modProgress.h>

#include <cstdint>
#include <string>
#include <vector>

namespace scene::testing {

// The first column of the first row as a Long; -999 when there is no row
// or the value is Null.
int32_t LongOf(dao::Database& db, const std::string& sql);

// A layer of a mesh as its rows hold it.
struct LayerRow {
    std::string source;
    int32_t version = 0, layerClass = 0, selectionType = 0, orderID = 0;
    std::vector<int32_t> selection;
    std::vector<float> singles;
    std::vector<int32_t> longs;
};
// The mesh's layers above its source layer, in order.
std::vector<LayerRow> LayerRows(dao::Database& db, int32_t meshID);

// The object gets a unit cube, kept by its source layer as the point its
// layers are re-applied from.
void GiveCubeGeometry(dao::Database& db, int32_t meshID, ZintraSG::ZintraObject2& mesh);

class ProgressCount : public modProgress::ProgressSink {
public:
    void StartProgress(const std::string&, int32_t n, bool) override {
        ++starts;
        steps = 0;
        size = n;
    }
    void StepProgress(bool) override { ++steps; }
    void EndProgress() override { ++ends; }
    int32_t starts = 0, steps = 0, size = 0, ends = 0;
};

}  // namespace scene::testing
