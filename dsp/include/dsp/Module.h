// The module's C entry points: class objects, unload check and registration.
#pragma once

#include "dmo/Interfaces.h"

extern "C" {
dmo::HRESULT DllCanUnloadNow();
dmo::HRESULT DllGetClassObject(const dmo::CLSID* clsid, const dmo::IID* iid, void** out);
dmo::HRESULT DllRegisterServer();
dmo::HRESULT DllUnregisterServer();
}

namespace dsp {
// The property-page library supplies its pages' objects through this hook;
// until then their class objects create nothing.
using PageCreator = dmo::IUnknown* (*)();
void SetPageCreator(const dmo::CLSID& clsid, PageCreator creator);
// The module's registry text for the media object (name, category, types).
inline constexpr const char* kDmoName = "Norvell DSP DMO";
}  // namespace dsp
