/*
 * Passes application data, names and the request for a MIP map through to the wrapped rm::Texture,
 * which the methods reach through T(). No texture state is copied into the wrapper here.
 */
#include "ZintraSG/ZintraTexture2.h"

#include "ZintraSG/SGTrap.h"

namespace ZintraSG {

rm::Texture& ZintraTexture2::T() {
    return Deref(texture_);
}

int32_t ZintraTexture2::GetAppData() {
    return T().GetAppData();
}

void ZintraTexture2::SetAppData(int32_t Data) {
    T().SetAppData(Data);
}

void ZintraTexture2::GenerateMIPMap(int32_t Flags) {
    Trap([&] { T().GenerateMIPMap(Flags); });
}

void ZintraTexture2::SetName(const std::string& Name) {
    Trap([&] { T().SetName(Name); });
}

void ZintraTexture2::GetName(std::string& Name) {
    Trap([&] { Name = T().GetName(); });
}

}  // namespace ZintraSG
