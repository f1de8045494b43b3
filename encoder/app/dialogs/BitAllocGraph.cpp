#include "vireosp/dialogs/BitAllocGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "vireo/vinfo.h"

namespace vireosp {

namespace {

constexpr QRgb kI = qRgb(200, 200, 200), kP = qRgb(0, 200, 0), kB = qRgb(200, 0, 0),
               kGop = qRgb(255, 255, 0), kBand = qRgb(255, 128, 0), kFlagged = qRgb(255, 0, 255),
               kBlack = qRgb(0, 0, 0), kBar = qRgb(16, 16, 128), kLow = qRgb(16, 64, 16),
               kMedium = qRgb(64, 64, 64), kHigh = qRgb(64, 16, 16), kMinor = qRgb(100, 100, 100),
               kMajor = qRgb(200, 200, 200);

struct pane {
    QImage& image;
    int left = 2, top = 2, bottom, height;
    const graph_scale& scale;

    int row(double v, bool clamp = true) const {
        const double span = scale.top - scale.bottom;
        const int r = span > 0 ? int(std::floor((v - scale.bottom) * height / span + 0.5)) : 0;
        const int y = bottom - r;
        return clamp ? std::clamp(y, top, bottom) : y;
    }
    void line(int x, int y0, int y1, QRgb colour) {
        if (y0 > y1) std::swap(y0, y1);
        y0 = std::max(y0, 0);
        y1 = std::min(y1, image.height() - 1);
        for (int y = y0; y <= y1; ++y) reinterpret_cast<QRgb*>(image.scanLine(y))[x] = colour;
    }
    void dot(int x, int y, QRgb colour) {
        if (y >= 0 && y < image.height()) reinterpret_cast<QRgb*>(image.scanLine(y))[x] = colour;
    }
};

QString fixed(const char* format, double v) {
    return QString::asprintf(format, v);
}

}  // namespace

graph_scale& rate_scale() {
    static graph_scale s{40000000.0, 0.0};
    return s;
}

graph_scale& quantiser_scale() {
    static graph_scale s{30.0, 0.0};
    return s;
}

void move_scale(graph_scale& s, int id, double step) {
    switch (id) {
        case 1131:
            s.top = std::max(s.top - step, step);
            if (s.top <= s.bottom) s.bottom -= step;
            break;
        case 1132:
            s.top += step;
            break;
        case 1135:
            if (s.bottom > 0) {
                s.bottom -= step;
                s.top -= step;
            }
            break;
        case 1136:
            s.bottom += step;
            s.top += step;
            break;
        case 1137:
            s.bottom = std::max(s.bottom - step, 0.0);
            break;
        case 1138:
            s.bottom += step;
            if (s.top <= s.bottom) s.top += step;
            break;
        default:
            break;
    }
}

double frame_rate_of_index(int index) {
    static const double rates[9] = {0,  24000.0 / 1001, 24, 25, 30000.0 / 1001, 30,
                                    50, 60000.0 / 1001, 60};
    return index >= 0 && index < 9 ? rates[index] : 0.0;
}

graph_texts paint_graph(QImage& image, const graph_view& v) {
    graph_texts t;
    const graph_scale& scale = v.quantiser ? quantiser_scale() : rate_scale();
    t.top_label = v.quantiser ? fixed("%.1f", scale.top) : fixed("%.1f", scale.top * 0.000001);
    t.bottom_label =
        v.quantiser ? fixed("%.1f", scale.bottom) : fixed("%.1f", scale.bottom * 0.000001);
    const int frames = vinfo_record_count();
    const int width = std::max(image.width() - 4, 0);
    const int end = std::min(v.offset + width, frames);
    const double fps = frame_rate_of_index(v.frame_rate_index);
    char err[VIREO_ERRTEXT_MAX];
    auto record = [&](int f) -> const vinfo_frame_record* {
        vinfo_frame_record* r = nullptr;
        if (f < 0 || f >= frames || vinfo_get_record(err, f, &r) != 0) return nullptr;
        return r;
    };
    if (const vinfo_frame_record* r = record(v.offset)) t.first_tc = r->key;

    if (!image.isNull()) {
        image.fill(kBlack);
        pane p{image, 2, 2, image.height() - 2, std::max(image.height() - 4, 0), scale};
        const double minor = v.quantiser ? 1 : 1000000, major = v.quantiser ? 5 : 5000000;
        for (int f = v.offset; f < end; ++f) {
            const vinfo_frame_record* r = record(f);
            if (!r) continue;
            const int x = p.left + f - v.offset;
            const int distance = std::abs(f - v.current);
            if (distance > 0 && distance <= 2) {
                p.line(x, p.top, p.bottom, kBand);
            } else {
                QRgb back = kBlack;
                const vinfo_plan& c = r->committed;
                if (r->seq_start) {
                    back = kFlagged;
                } else if (v.quantiser) {
                    const float qi = c.group_type_quantiser[0], qp = c.group_type_quantiser[1],
                                qb = c.group_type_quantiser[2];
                    back = qi < 8 && qp < 8 && qb < 11.2f  ? kLow
                           : qi < 20 && qp < 20 && qb < 28 ? kMedium
                                                           : kHigh;
                }
                p.line(x, p.top, p.bottom, back);
                if (!v.quantiser && !r->locked) {
                    const double low =
                        r->lower_limit != 0 ? r->lower_limit * 16.0 * fps : v.global_min * 400.0;
                    const double high =
                        r->upper_limit != 0 ? r->upper_limit * 16.0 * fps : v.global_max * 400.0;
                    p.line(x, p.row(low), p.row(high), r->seq_start ? kFlagged : kBar);
                }
                for (double g = minor; g < scale.top; g += minor)
                    if (g > scale.bottom) p.dot(x, p.row(g, false), kMinor);
                for (double g = major; g < scale.top; g += major)
                    if (g > scale.bottom) p.dot(x, p.row(g, false), kMajor);
            }
            const vinfo_plan& c = r->committed;
            const QRgb type = r->picture_type == 1 ? kI : r->picture_type == 2 ? kP : kB;
            const double value = v.quantiser ? c.quantiser : c.estimate * 8.0 * fps;
            const int y = p.row(value);
            p.line(x, y, std::clamp(y + 20, p.top, p.bottom), type);
            const double gop = v.quantiser ? c.group_quantiser : c.group_rate * 16.0 * fps;
            const int g = p.row(gop);
            p.line(x, g, std::clamp(g + 3, p.top, p.bottom), kGop);
        }
    }
    if (const vinfo_frame_record* r = record(end - 1)) t.last_tc = r->key;
    if (const vinfo_frame_record* r = record(v.current)) {
        const vinfo_plan& c = r->committed;
        t.current_valid = true;
        t.current_tc = r->key;
        t.avg = fixed("%.3f", c.group_rate * 16.0 * fps * 0.000001);
        t.min = fixed("%.3f", v.global_min * 0.0004);
        t.max = fixed("%.3f", v.global_max * 0.0004);
        t.q = fixed("%5.1f", c.group_quantiser);
        t.qi = fixed("%5.1f", c.group_type_quantiser[0]);
        t.qp = fixed("%5.1f", c.group_type_quantiser[1]);
        t.qb = fixed("%5.1f", c.group_type_quantiser[2]);
    }
    return t;
}

int graph_frame_at(const QImage& image, const graph_view& v, int x, int y) {
    const int width = image.width() - 4;
    if (x < 2 || x >= 2 + width || y < 2 || y > image.height() - 2) return -1;
    const int f = v.offset + x - 2;
    return f < vinfo_record_count() ? f : -1;
}

}  // namespace vireosp
