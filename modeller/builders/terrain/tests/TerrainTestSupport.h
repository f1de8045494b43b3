// What the terrain tests share: a clock that counts the random numbers
// drawn, and small pictures written to a folder.
#pragma once

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraObject2.h>
#include <win/Clock.h>

#include <QApplication>
#include <QImage>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace terrain::testing {

// Queued numbers first, then a sequence that depends on the seed alone.
class CountingClock : public win::Clock {
public:
    uint32_t ticks = 1000;
    int32_t draws = 0;
    std::vector<float> queued;

    uint32_t TickCount() override { return ticks; }
    float Rnd() override {
        ++draws;
        if (!queued.empty()) {
            const float v = queued.front();
            queued.erase(queued.begin());
            return v;
        }
        return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine_);
    }
    void Randomize(uint32_t seed) override { engine_.seed(seed); }

private:
    std::mt19937 engine_;
};

// Installs a CountingClock for the scope.
struct ClockScope {
    std::shared_ptr<CountingClock> clock = std::make_shared<CountingClock>();
    std::shared_ptr<win::Clock> previous = win::SetClock(clock);
    ~ClockScope() { win::SetClock(previous); }
};

inline void EnsureApp() {
    static int argc = 1;
    static char name[] = "terrain_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

inline std::string SavePicture(const std::string& path, int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    image.save(QString::fromStdString(path));
    return path;
}

inline std::vector<ZintraSG::ZGXVector> Points(ZintraSG::ZintraObject2& mesh) {
    int32_t count = mesh.GetPointCount();
    std::vector<ZintraSG::ZGXVector> points;
    if (count > 0) mesh.GetPoints(0, count, points);
    return points;
}

}  // namespace terrain::testing
