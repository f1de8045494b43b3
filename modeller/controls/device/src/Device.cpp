#include "ZintraDevice/Device.h"

#include <com/Error.h>
#include <rm/Engine.h>
#include <util/ErrorTrap.h>

#include <array>
#include <cstdlib>
#include <mutex>

namespace ZintraDevice {

namespace {

const std::string kLocation = "Device";

// The engine's display driver and its devices under Direct3D's names.
class EngineDirectX7 : public DirectX7 {
public:
    std::vector<DirectDrawDriverEntry> EnumerateDrivers() override {
        return {{"", "display", "Primary Display Driver", 0}};
    }
    std::vector<Direct3DDeviceEntry> EnumerateDevices(const std::string& driverGuid) override {
        if (!driverGuid.empty())
            com::Raise(static_cast<int32_t>(0x88760096u), "DirectX7",
                       "No display driver has the identifier " + driverGuid + ".");
        std::vector<Direct3DDeviceEntry> list;
        for (const rm::DeviceInfo& d : rm::Engine::EnumerateDevices())
            list.push_back({"IID_IDirect3D" + d.name + "Device", d.name, d.description});
        return list;
    }
};

std::shared_ptr<DirectX7>& Installed() {
    static std::shared_ptr<DirectX7> platform;
    return platform;
}

// The lists of this thread, shared by its Devices.
thread_local std::vector<DirectDrawDriverEntry> tDrivers;
thread_local std::vector<Direct3DDeviceEntry> tDevices;

// A member's step: an error goes to the general handler; "resume" runs the
// step once more; anything else becomes the control's one error.
template <class F>
decltype(auto) Member(F&& step) {
    try {
        return util::RetryOnResume(step, util::AskGeneralOnce(kLocation));
    } catch (const com::Error&) {
        com::Raise(kDeviceError, kLocation, kDeviceErrorText);
    }
}

template <class T>
const T& At(const std::vector<T>& list, int32_t index) {
    if (index < 0 || size_t(index) >= list.size())
        com::Raise(com::err::SubscriptOutOfRange, kLocation);
    return list[size_t(index)];
}

struct GuidRow {
    const char* text;
    const char* data1;
    const char* data2;
    const char* data3;
    const char* data4;
};
// Held as digit texts and converted on each call; the last row is the null
// device's and takes every text the others do not name.
constexpr std::array<GuidRow, 7> kGuidTable{{
    {"IID_IDirect3DRGBDevice", "A4665C60", "2673", "11CF", "A31A00AA00B93356"},
    {"IID_IDirect3DHALDevice", "84E63DE0", "46AA", "11CF", "816F0000C020156E"},
    {"IID_IDirect3DRefDevice", "50936643", "13E9", "11D1", "89AA00A0C9054129"},
    {"IID_IDirect3DRampDevice", "F2086B20", "259F", "11CF", "A31A00AA00B93356"},
    {"IID_IDirect3DTnLHalDevice", "F5049E78", "4861", "11D2", "A40700A0C90629A8"},
    {"{F5049E78-4861-11D2-A407-00A0C90629A8}", "F5049E78", "4861", "11D2", "A40700A0C90629A8"},
    {nullptr, "8767DF22", "BACC", "11D1", "896900A0C90629A8"},
}};

uint32_t Hex(const std::string& digits) {
    return uint32_t(std::strtoul(digits.c_str(), nullptr, 16));
}

}  // namespace

std::shared_ptr<DirectX7> EngineDirectX() {
    return std::make_shared<EngineDirectX7>();
}

void SetDirectX(std::shared_ptr<DirectX7> platform) {
    Installed() = std::move(platform);
}

Device::Device(QObject* parent) : QObject(parent) {
    dx_ = Installed() ? Installed() : EngineDirectX();
}

Device::~Device() = default;

void Device::Resize(int, int) {
    width_ = height_ = kSizeTwips;
}

int32_t Device::GetDirectDrawDeviceCount() {
    return Member([&] {
        auto found = dx_->EnumerateDrivers();
        tDrivers = std::move(found);
        return int32_t(tDrivers.size());
    });
}

std::string Device::GetDirectDrawDeviceGUID(int32_t Index) {
    return Member([&] { return At(tDrivers, Index).GUID; });
}

std::string Device::GetDirectDrawDeviceName(int32_t Index) {
    return Member([&] { return At(tDrivers, Index).Name; });
}

std::string Device::GetDirectDrawDeviceDescription(int32_t Index) {
    return Member([&] { return At(tDrivers, Index).Description; });
}

int32_t Device::GetDirectDrawDeviceMonitorHandle(int32_t Index) {
    return Member([&] { return At(tDrivers, Index).MonitorHandle; });
}

int32_t Device::GetDirect3DDeviceCount(const std::string& strDirectDrawDeviceGUID) {
    return Member([&] {
        auto found = dx_->EnumerateDevices(strDirectDrawDeviceGUID);
        tDevices = std::move(found);
        return int32_t(tDevices.size());
    });
}

std::string Device::GetDirect3DDeviceGUID(int32_t Index) {
    return Member([&] { return At(tDevices, Index).GUID; });
}

std::string Device::GetDirect3DDeviceName(int32_t Index) {
    return Member([&] { return At(tDevices, Index).Name; });
}

std::string Device::GetDirect3DDeviceDescription(int32_t Index) {
    return Member([&] { return At(tDevices, Index).Description; });
}

void Device::GetDirect3DDeviceWin32GUID(int32_t Index, int32_t& GUIDData1, int16_t& GUIDData2,
                                        int16_t& GUIDData3, std::vector<uint8_t>& GUIDData4) {
    Member([&] {
        const std::string& text = At(tDevices, Index).GUID;
        const GuidRow* row = &kGuidTable.back();
        for (const GuidRow& r : kGuidTable)
            if (r.text && text == r.text) {
                row = &r;
                break;
            }
        GUIDData1 = int32_t(Hex(row->data1));
        GUIDData2 = int16_t(uint16_t(Hex(row->data2)));
        GUIDData3 = int16_t(uint16_t(Hex(row->data3)));
        const std::string bytes = row->data4;
        for (size_t i = 0; i < 8; ++i) {
            if (i >= GUIDData4.size()) com::Raise(com::err::SubscriptOutOfRange, kLocation);
            GUIDData4[i] = uint8_t(Hex(bytes.substr(2 * i, 2)));
        }
    });
}

}  // namespace ZintraDevice
