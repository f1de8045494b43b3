/*
 * Lists the Direct3D devices by GUID and name, and looks up built-in pictures by key.
 */
#include "options/OptionsHost.h"

#include <ZintraDevice/Device.h>
#include <operations/ImageList.h>

namespace options {

std::vector<Direct3DDevice> InstalledDirect3DDevices() {
    ZintraDevice::Device device;
    std::vector<Direct3DDevice> devices;
    const int32_t count = device.GetDirect3DDeviceCount("");
    for (int32_t i = 0; i < count; ++i)
        devices.push_back({device.GetDirect3DDeviceGUID(i), device.GetDirect3DDeviceName(i)});
    return devices;
}

QImage BuiltInPicture(const std::string& key) {
    // The list is filled on the first call and kept for later ones; an unknown key gives a null
    // QImage.
    static operations::ImageList images = [] {
        operations::ImageList list;
        list.AddBuiltIns();
        return list;
    }();
    return images.Exists(key) ? images.Item(key).Picture : QImage();
}

}  // namespace options
