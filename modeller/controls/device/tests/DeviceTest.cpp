#include "ZintraDevice/Device.h"
#include "ZintraDevice/DeviceWidget.h"

#include <com/testing/ErrorOf.h>
#include <com/testing/RequireTool.h>
#include <rm/Engine.h>

#include <QApplication>

#include <gtest/gtest.h>

#include <map>
#include <thread>

using namespace ZintraDevice;
using com::testing::ErrorOf;

namespace {

// A platform whose device lists the test chooses per driver.
class FakeDirectX : public DirectX7 {
public:
    std::vector<DirectDrawDriverEntry> EnumerateDrivers() override { return drivers; }
    std::vector<Direct3DDeviceEntry> EnumerateDevices(const std::string& guid) override {
        auto it = devices.find(guid);
        if (it == devices.end()) com::Raise(-2005532542, "DirectX7", "no such driver");
        return it->second;
    }
    std::vector<DirectDrawDriverEntry> drivers;
    std::map<std::string, std::vector<Direct3DDeviceEntry>> devices;
};

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake = std::make_shared<FakeDirectX>();
        fake->drivers = {{"", "display", "Primary", 65537}, {"{X}", "second", "Second", 7}};
        fake->devices[""] = {{"IID_IDirect3DRGBDevice", "RGB", "ramp-free"},
                             {"IID_IDirect3DHALDevice", "HAL", "hardware"},
                             {"IID_IDirect3DTnLHalDevice", "TnL", "tnl"},
                             {"{F5049E78-4861-11D2-A407-00A0C90629A8}", "TnL2", "tnl braced"},
                             {"{f5049e78-4861-11d2-a407-00a0c90629a8}", "lower", "lower case"},
                             {"something else", "null", "null"}};
        fake->devices["{X}"] = {{"IID_IDirect3DRefDevice", "Ref", "reference"}};
        SetDirectX(fake);
    }
    void TearDown() override { SetDirectX(nullptr); }

    // Each test runs on a thread of its own, so it starts with empty lists.
    template <class F>
    void OnFreshThread(F f) {
        std::thread t(f);
        t.join();
    }

    std::shared_ptr<FakeDirectX> fake;
};

struct GuidFields {
    int32_t d1 = 0;
    int16_t d2 = 0, d3 = 0;
    std::vector<uint8_t> d4 = std::vector<uint8_t>(8, 0);
};

GuidFields Win32Guid(Device& d, int32_t index) {
    GuidFields g;
    d.GetDirect3DDeviceWin32GUID(index, g.d1, g.d2, g.d3, g.d4);
    return g;
}

}  // namespace

TEST_F(DeviceTest, GuidTableGivesEachKnownTextItsFields) {
    OnFreshThread([] {
        Device d;
        ASSERT_EQ(d.GetDirect3DDeviceCount(""), 6);
        GuidFields hal = Win32Guid(d, 1);
        EXPECT_EQ(hal.d1, -2065285664);
        EXPECT_EQ(hal.d2, 18090);
        EXPECT_EQ(hal.d3, 4559);
        EXPECT_EQ(hal.d4, (std::vector<uint8_t>{0x81, 0x6F, 0x00, 0x00, 0xC0, 0x20, 0x15, 0x6E}));
        GuidFields rgb = Win32Guid(d, 0);
        EXPECT_EQ(uint32_t(rgb.d1), 0xA4665C60u);
        // The TnL name and its braced identifier alike; other spellings get
        // the null device's row without failing.
        GuidFields tnl = Win32Guid(d, 2), braced = Win32Guid(d, 3);
        EXPECT_EQ(uint32_t(tnl.d1), 0xF5049E78u);
        EXPECT_EQ(tnl.d1, braced.d1);
        EXPECT_EQ(tnl.d4, braced.d4);
        for (int32_t i : {4, 5}) {
            GuidFields null = Win32Guid(d, i);
            EXPECT_EQ(null.d1, -2023235806) << i;
            EXPECT_EQ(null.d2, -17716) << i;
            EXPECT_EQ(null.d3, 0x11D1) << i;
            EXPECT_EQ(null.d4[1], 0x69) << i;
        }
    });
}

TEST_F(DeviceTest, EveryFailureIsTheControlsOneError) {
    OnFreshThread([this] {
        Device d;
        auto expectDeviceError = [](const std::function<void()>& f, const char* what) {
            com::Error e = com::testing::RaisedError(f);
            EXPECT_EQ(e.Number(), kDeviceError) << what;
            EXPECT_EQ(e.Source(), "Device") << what;
            EXPECT_EQ(e.Description(), kDeviceErrorText) << what;
        };
        // Before any count on this thread both lists are empty.
        expectDeviceError([&] { d.GetDirect3DDeviceName(0); }, "before a count");
        expectDeviceError([&] { d.GetDirectDrawDeviceGUID(0); }, "drivers before a count");
        ASSERT_EQ(d.GetDirectDrawDeviceCount(), 2);
        EXPECT_EQ(d.GetDirectDrawDeviceMonitorHandle(0), 65537);
        EXPECT_EQ(d.GetDirectDrawDeviceName(1), "second");
        expectDeviceError([&] { d.GetDirectDrawDeviceName(-1); }, "index -1");
        expectDeviceError([&] { d.GetDirectDrawDeviceName(2); }, "index = count");
        expectDeviceError([&] { d.GetDirect3DDeviceCount("{unknown}"); }, "unknown driver");
        // A byte array short of index 7 gets the integers and the bytes before.
        ASSERT_EQ(d.GetDirect3DDeviceCount(""), 6);
        GuidFields g;
        g.d4.assign(4, 0);
        expectDeviceError([&] { d.GetDirect3DDeviceWin32GUID(1, g.d1, g.d2, g.d3, g.d4); },
                          "short array");
        EXPECT_EQ(g.d1, -2065285664);
        EXPECT_EQ(g.d4, (std::vector<uint8_t>{0x81, 0x6F, 0x00, 0x00}));
        // An empty list: every member but the count fails.
        fake->devices["{empty}"] = {};
        EXPECT_EQ(d.GetDirect3DDeviceCount("{empty}"), 0);
        expectDeviceError([&] { d.GetDirect3DDeviceGUID(0); }, "empty list");
    });
}

TEST_F(DeviceTest, ControlsOnOneThreadShareTheLists) {
    OnFreshThread([] {
        Device a, b;
        a.GetDirect3DDeviceCount("");
        EXPECT_EQ(a.GetDirect3DDeviceName(0), "RGB");
        b.GetDirect3DDeviceCount("{X}");
        EXPECT_EQ(a.GetDirect3DDeviceName(0), "Ref");
        // Another thread has lists of its own.
        std::thread([] {
            Device c;
            EXPECT_NE(com::testing::ErrorOf([&] { c.GetDirect3DDeviceName(0); }), 0);
        }).join();
    });
}

TEST(DeviceEngineTest, TheEngineListsItsTwoSoftwareDevicesAndTheGlOneWhereItWorks) {
    const bool gl = rm::Engine::ProbeGlDevice().state == rm::GlDeviceProbe::State::Ready;
    Device d;
    ASSERT_EQ(d.GetDirectDrawDeviceCount(), 1);
    EXPECT_EQ(d.GetDirectDrawDeviceGUID(0), "");
    ASSERT_EQ(d.GetDirect3DDeviceCount(""), gl ? 3 : 2);
    EXPECT_EQ(d.GetDirect3DDeviceGUID(0), "IID_IDirect3DRGBDevice");
    EXPECT_EQ(d.GetDirect3DDeviceGUID(1), "IID_IDirect3DHALDevice");
    if (!com::testing::AvailableForCheck(gl, "an OpenGL context")) return;
    EXPECT_EQ(d.GetDirect3DDeviceGUID(2), "IID_IDirect3DTnLHalDevice");
    int32_t d1 = 0;
    int16_t d2 = 0, d3 = 0;
    std::vector<uint8_t> d4(8);
    d.GetDirect3DDeviceWin32GUID(2, d1, d2, d3, d4);
    EXPECT_EQ(uint32_t(d1), 0xF5049E78u);
}

TEST(DeviceWidgetTest, KeepsItsSizeWhateverTheHostAsks) {
    int argc = 0;
    QApplication app(argc, nullptr);
    DeviceWidget w;
    w.resize(200, 90);
    w.Core().Resize(3000, 1000);
    EXPECT_EQ(w.size(), QSize(30, 30));
    EXPECT_EQ(w.Core().Width(), 450);
    EXPECT_EQ(w.Core().Height(), 450);
}
