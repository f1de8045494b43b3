// The device enumeration control's core: the display drivers and the 3D
// devices of one driver, listed by the platform and handed out by index.
// Both lists belong to the thread: every Device on it reads and rebuilds the
// same two. Call a count first; every other member then takes indexes 0 to
// count - 1. Every failure (an index outside the list included) raises
// kDeviceError with the source "Device".
#pragma once

#include <ztrcommon/Enums.h>

#include <QObject>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZintraDevice {

using namespace ztrcommon::ztr;

inline constexpr int32_t kDeviceError = -2147221503;  // 0x80040001
inline constexpr const char* kDeviceErrorText =
    "Unable to Configure DirectX. Please ensure that the most recent version of DirectX is "
    "installed.";

struct DirectDrawDriverEntry {
    std::string GUID, Name, Description;
    int32_t MonitorHandle = 0;
};

struct Direct3DDeviceEntry {
    std::string GUID, Name, Description;
};

// The platform's answers, as DirectX 7's driver and device enumerations
// give them. The default lists the engine's one display driver and its
// devices; tests install their own.
class DirectX7 {
public:
    virtual ~DirectX7() = default;
    virtual std::vector<DirectDrawDriverEntry> EnumerateDrivers() = 0;
    // Raises the platform's error for a driver it does not know.
    virtual std::vector<Direct3DDeviceEntry> EnumerateDevices(const std::string& driverGuid) = 0;
};
std::shared_ptr<DirectX7> EngineDirectX();
// Installs the platform for the Devices made afterwards (nullptr: the engine's).
void SetDirectX(std::shared_ptr<DirectX7> platform);

class Device : public QObject {
    Q_OBJECT
public:
    // Initialise: the root object and the fixed size.
    explicit Device(QObject* parent = nullptr);
    ~Device() override;

    int32_t GetDirectDrawDeviceCount();
    std::string GetDirectDrawDeviceGUID(int32_t Index);
    std::string GetDirectDrawDeviceName(int32_t Index);
    std::string GetDirectDrawDeviceDescription(int32_t Index);
    int32_t GetDirectDrawDeviceMonitorHandle(int32_t Index);
    int32_t GetDirect3DDeviceCount(const std::string& strDirectDrawDeviceGUID);
    std::string GetDirect3DDeviceGUID(int32_t Index);
    // GUIDData4 must hold indexes 0 to 7; the first three outputs are written
    // before the bytes, as far as they go.
    void GetDirect3DDeviceWin32GUID(int32_t Index, int32_t& GUIDData1, int16_t& GUIDData2,
                                    int16_t& GUIDData3, std::vector<uint8_t>& GUIDData4);
    std::string GetDirect3DDeviceName(int32_t Index);
    std::string GetDirect3DDeviceDescription(int32_t Index);

    // The control keeps 450 x 450 twips whatever its host asks.
    static constexpr int kSizeTwips = 450;
    int Width() const { return width_; }
    int Height() const { return height_; }
    void Resize(int widthTwips, int heightTwips);

private:
    std::shared_ptr<DirectX7> dx_;
    int width_ = kSizeTwips, height_ = kSizeTwips;
};

// Dispatch identifiers of the members, in slot order.
namespace dispid {
inline constexpr int32_t GetDirectDrawDeviceCount = 0x60030003;
inline constexpr int32_t GetDirectDrawDeviceGUID = 0x60030004;
inline constexpr int32_t GetDirectDrawDeviceName = 0x60030005;
inline constexpr int32_t GetDirectDrawDeviceDescription = 0x60030006;
inline constexpr int32_t GetDirectDrawDeviceMonitorHandle = 0x60030007;
inline constexpr int32_t GetDirect3DDeviceCount = 0x60030008;
inline constexpr int32_t GetDirect3DDeviceGUID = 0x60030009;
inline constexpr int32_t GetDirect3DDeviceWin32GUID = 0x6003000A;
inline constexpr int32_t GetDirect3DDeviceName = 0x6003000B;
inline constexpr int32_t GetDirect3DDeviceDescription = 0x6003000C;
}  // namespace dispid

}  // namespace ZintraDevice
