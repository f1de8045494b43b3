// The viewport tests' fixture: an application object, a host, a render
// backend that records what the control asks of it, and a general handler
// that records what was reported.
#pragma once

#include "ZintraViewport/Viewport.h"
#include "ZintraViewport/testing/ViewportAccess.h"

#include <ZintraSG/SGRenderBridge.h>
#include <com/testing/ErrorOf.h>
#include <util/ErrorTrap.h>

#include <QApplication>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vptest {

inline void EnsureApp() {
    static int argc = 1;
    static char name[] = "viewport_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

struct Host : ZintraViewport::ViewportHost {
    std::optional<bool> mode;
    std::optional<QImage> graphic;
    std::optional<bool> fill;
    std::optional<bool> blnRealUserMode() const override { return mode; }
    std::optional<QImage> Graphic() const override { return graphic; }
    std::optional<bool> Fill() const override { return fill; }
};

inline std::string KindOf(const com::Guid& g) {
    if (g.data1 == 0x84E63DE0u) return "HAL";
    if (g.data1 == 0xA4665C60u) return "RGB";
    return g.IsNull() ? "null" : "other";
}

// Records each call as one line; refuses the device kinds it is told to.
class RecordingBackend : public ZintraSG::RenderBackend {
public:
    std::vector<std::string> log;
    std::set<std::string> refused;
    std::map<const rm::Frame*, std::string> names;

    std::string Name(const rm::Frame& f) const {
        auto it = names.find(&f);
        return it == names.end() ? "frame" : it->second;
    }
    void Refuse(const std::string& kind) {
        if (refused.count(kind)) com::Raise(-2005532337, "rm", "The device cannot be made.");
    }

    struct Device : ZintraSG::RMDevice {
        RecordingBackend* b;
        explicit Device(RecordingBackend* backend) : b(backend) {}
        void SetQuality(int32_t q) override { b->log.push_back("quality " + std::to_string(q)); }
        void Update() override { b->log.push_back("update"); }
        void SetTextureQuality(int32_t q) override {
            b->log.push_back("texture quality " + std::to_string(q));
        }
        void SetRenderMode(int32_t f) override {
            b->log.push_back("render mode " + std::to_string(f));
        }
        void SetCullMode(int32_t m) override { b->log.push_back("cull " + std::to_string(m)); }
        com::Ref<com::Object> GetDirect3DDevice2() override { return com::Nothing; }
    };
    struct View : ZintraSG::RMViewport {
        RecordingBackend* b;
        explicit View(RecordingBackend* backend) : b(backend) {}
        void Clear(int32_t f) override { b->log.push_back("clear " + std::to_string(f)); }
        void Render(rm::Frame& scene) override {
            std::string line = "render " + b->Name(scene);
            if (scene.GetSceneFogEnable()) line += " fog";
            b->log.push_back(line);
        }
        void Transform(ZintraSG::RMVector4D&, const rm::Vector&) override {}
        void InverseTransform(rm::Vector&, const ZintraSG::RMVector4D&) override {}
        com::Ref<ZintraSG::RMPickedArray> Pick(int32_t, int32_t) override {
            return com::New<ZintraSG::RMHitVector<ZintraSG::RMPickDesc>>(
                std::vector<ZintraSG::RMHit<ZintraSG::RMPickDesc>>{});
        }
        void SetProjection(int32_t p) override {
            b->log.push_back("projection " + std::to_string(p));
        }
        void SetBack(float) override {}
        void SetFront(float) override {}
        void SetField(float) override {}
    };

    com::Ref<ZintraSG::RMDevice> CreateDeviceFromClipper(const com::Ref<com::Object>&,
                                                         const com::Guid& guid, int32_t w,
                                                         int32_t h) override {
        log.push_back("window device " + KindOf(guid) + " " + std::to_string(w) + "x" +
                      std::to_string(h));
        Refuse(KindOf(guid));
        return com::New<Device>(this);
    }
    com::Ref<ZintraSG::RMDevice> CreateDeviceFromSurface(const com::Guid& guid,
                                                         const com::Ref<com::Object>&,
                                                         const com::Ref<com::Object>& back,
                                                         int32_t) override {
        QSize s = com::As<ZintraSG::RMSurface>(back)->Image().size();
        log.push_back("surface device " + KindOf(guid) + " " + std::to_string(s.width()) + "x" +
                      std::to_string(s.height()));
        Refuse(KindOf(guid));
        return com::New<Device>(this);
    }
    com::Ref<ZintraSG::RMViewport> CreateViewport(ZintraSG::RMDevice&, rm::Frame*, int32_t x,
                                                  int32_t y, int32_t w, int32_t h) override {
        log.push_back("viewport " + std::to_string(x) + "," + std::to_string(y) + " " +
                      std::to_string(w) + "x" + std::to_string(h));
        return com::New<View>(this);
    }
    com::Ref<ZintraSG::RMPicked2Array> RayPick(rm::Frame&, const rm::Frame*, const rm::Vector&,
                                               const rm::Vector&, int32_t) override {
        return com::New<ZintraSG::RMHitVector<ZintraSG::RMPickDesc2>>(
            std::vector<ZintraSG::RMHit<ZintraSG::RMPickDesc2>>{});
    }

    // The lines since `from` that start with one of the prefixes.
    std::vector<std::string> Since(size_t from, std::initializer_list<const char*> prefixes) const {
        std::vector<std::string> out;
        for (size_t i = from; i < log.size(); ++i)
            for (const char* p : prefixes)
                if (log[i].rfind(p, 0) == 0) {
                    out.push_back(log[i]);
                    break;
                }
        return out;
    }
};

struct Reported {
    int32_t number;
    std::string location, description;
};

class ViewportTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        backend = std::make_shared<RecordingBackend>();
        previous = ZintraSG::SetRenderBackend(backend);
        util::SetGeneralErrorHandler(
            [this](const com::Error& e, const std::string& location, bool) {
                reported.push_back({e.Number(), location, e.Description()});
                return util::ClassifyError(e.Number());
            });
    }
    void TearDown() override {
        util::SetGeneralErrorHandler({});
        ZintraSG::SetRenderBackend(previous);
    }

    // Loads the control at run time at the given inner size.
    void Start(ZintraViewport::Viewport& v, const ztrcommon::PropertyBag& bag, int w = 100,
               int h = 50) {
        v.SetClientSize(w, h);
        v.ReadProperties(bag);
    }
    static ztrcommon::PropertyBag Bag(
        std::initializer_list<std::pair<const char*, QJsonValue>> kv) {
        ztrcommon::PropertyBag bag;
        for (auto& [k, val] : kv) bag.SetRaw(k, val);
        return bag;
    }
    bool WasReported(int32_t number) const {
        for (const auto& r : reported)
            if (r.number == number) return true;
        return false;
    }

    std::shared_ptr<RecordingBackend> backend;
    std::shared_ptr<ZintraSG::RenderBackend> previous;
    std::vector<Reported> reported;
};

}  // namespace vptest
