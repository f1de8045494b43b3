// The timeline grid as a test keeps it: row labels and data, the current
// row's pictures and texts by column.
#pragma once

#include "scene/clsCamera.h"

#include <map>
#include <string>
#include <vector>

namespace scene::testing {

class TimelineGrid : public TimelineRows {
public:
    TimelineGrid(int32_t fixed, int32_t cols) : fixed_(fixed), cols_(cols) {}
    void AddItem(const std::string& label) override {
        labels.push_back(label);
        data.push_back(0);
    }
    void SetRowData(int32_t value) override { data.back() = value; }
    void SetCellPicture(int32_t col, const std::string& picture) override {
        pictures[col] = picture;
    }
    void SetCellText(int32_t col, const std::string& text) override { texts[col] = text; }
    int32_t FixedCols() const override { return fixed_; }
    int32_t Cols() const override { return cols_; }

    std::vector<std::string> labels;
    std::vector<int32_t> data;
    std::map<int32_t, std::string> pictures, texts;

private:
    int32_t fixed_, cols_;
};

}  // namespace scene::testing
