// The bit-allocation graph of the Advanced VBR settings, painted into an
// image on the interface thread from the open video information file: one
// frame per column with its planned size or quantiser, its GOP's rate or
// quantiser, its range's limits, a background that flags special frames, grid
// dots and a band around the current position.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

namespace vireosp {

// A view's vertical scale; kept for the whole run of the program.
struct graph_scale {
    double top, bottom;
};
graph_scale& rate_scale();       // bit/s, initially 40,000,000 .. 0
graph_scale& quantiser_scale();  // initially 30 .. 0

// The scale buttons by control id (1131, 1132, 1135 to 1138); the step is
// 1,000,000 bit/s or 1. The top stays above the bottom and at least one step.
void move_scale(graph_scale& s, int id, double step);

struct graph_view {
    int offset = 0;  // first frame drawn
    int current = 0;
    bool quantiser = false;
    int32_t global_min = 0, global_max = 0;  // units of 400 bit/s
    int frame_rate_index = 0;
};

// What a pass tells the dialog besides the picture.
struct graph_texts {
    uint32_t first_tc = 0, last_tc = 0;  // the frames in the first and last columns
    bool current_valid = false;
    uint32_t current_tc = 0;
    QString avg, min, max, q, qi, qp, qb;  // "Current GOP information"
    QString top_label, bottom_label;
};

// Frames per second of a frame-rate index (0 for 0).
double frame_rate_of_index(int index);

// One drawing pass over `image` (the pane: 2 pixels of margin, one column per
// frame); columns right of the stream stay black. The caller holds the
// planner's records for reading.
graph_texts paint_graph(QImage& image, const graph_view& view);

// The frame drawn in column x of a pane of that size, or -1.
int graph_frame_at(const QImage& image, const graph_view& view, int x, int y);

}  // namespace vireosp
