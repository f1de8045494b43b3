/*
 * Makes the library a COM-style in-process server, with exported entry points for class objects,
 * registration and unloading. A client asks DllGetClassObject for a factory, which builds either
 * the DSP object itself or a property page, the latter through a creator that SetPageCreator must
 * have stored beforehand. Registration writes the media object entry first, then the keys of the
 * classes in kScripts, then the type library; unregistration removes them in the same order. The
 * count in DSP::ModuleLocks links LockServer to DllCanUnloadNow.
 */
#include "dsp/Module.h"

#include "dmo/Host.h"
#include "dmo/Registry.h"
#include "dsp/DSP.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

using namespace dmo;

namespace dsp {

namespace {

std::mutex moduleLock;
// Slot 0 belongs to CLSID_DSPDMOProp, slot 1 to CLSID_DSPDMOProp_Echo; moduleLock guards both.
PageCreator pageCreators[2] = {nullptr, nullptr};

class ClassFactory : public IClassFactory {
public:
    explicit ClassFactory(const CLSID& clsid) : clsid_(clsid) {}
    HRESULT QueryInterface(const IID& iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
        *out = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    // Class objects live as long as the module.
    uint32_t AddRef() override { return 2; }
    // The fixed counts never reach zero: the factories are static objects, so no caller's Release
    // may free them.
    uint32_t Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        IUnknown* obj = nullptr;
        if (clsid_ == CLSID_DSP) {
            try {
                obj = static_cast<IMediaObject*>(new DSP());
            } catch (...) {
                // Exceptions must not cross a COM interface, so a throwing constructor is reported
                // as an error code.
                return E_OUTOFMEMORY;
            }
        } else {
            PageCreator c;
            {
                // The lock covers only the copy of the pointer. The creator runs outside it, so it
                // may itself call SetPageCreator without a deadlock on this non-recursive mutex.
                std::lock_guard<std::mutex> g(moduleLock);
                c = pageCreators[clsid_ == CLSID_DSPDMOProp ? 0 : 1];
            }
            // A page's factory can be obtained before its creator is stored; the missing creator
            // shows up only here.
            if (!c) return CLASS_E_CLASSNOTAVAILABLE;
            obj = c();
        }
        if (!obj) return E_OUTOFMEMORY;
        // On success the caller owns the reference QueryInterface added. On failure the Release
        // below drops the only one, which frees the object.
        HRESULT hr = obj->QueryInterface(iid, out);
        obj->Release();  // the object was created holding one reference
        return hr;
    }
    HRESULT LockServer(int32_t lock) override {
        if (lock)
            ++DSP::ModuleLocks();
        else
            --DSP::ModuleLocks();
        return S_OK;
    }

private:
    CLSID clsid_;
};

ClassFactory* factoryFor(const CLSID& clsid) {
    static ClassFactory dsp(CLSID_DSP), general(CLSID_DSPDMOProp), echo(CLSID_DSPDMOProp_Echo);
    if (clsid == CLSID_DSP) return &dsp;
    if (clsid == CLSID_DSPDMOProp) return &general;
    if (clsid == CLSID_DSPDMOProp_Echo) return &echo;
    return nullptr;
}

// Asks the dynamic loader which file holds the address of DllRegisterServer, a function of this
// library; the result is empty when the lookup fails.
std::string modulePath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) && info.dli_fname)
        return info.dli_fname;
    return {};
}

std::string lowerGuid(const GUID& g) {
    // The registry scripts spell the class ids with lower-case middle groups.
    std::string s = ToString(g);
    // In the braced 38-character form, indices 10 to 23 are the three four-digit groups with the
    // hyphens between them; the first and last groups keep their case.
    for (size_t i = 10; i < 24; ++i)
        s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    return s;
}

struct Script {
    const CLSID* clsid;
    const char* progId;     // DSP.DSP
    const char* className;  // "DSP Class"
    bool isObject;          // media object (ProgID, TypeLib) or page (Programmable)
};

const Script kScripts[] = {
    {&CLSID_DSP, "DSP.DSP", "DSP Class", true},
    {&CLSID_DSPDMOProp, "DSP.DSPDMOProp", "DSPDMOProp Class", false},
    {&CLSID_DSPDMOProp_Echo, "DSP.DSPDMOProp_Echo", "DSPDMOProp_Echo Class", false},
};

// Writes the keys of one class: the versioned ProgID (DSP.DSP.1), the plain one pointing to it
// through CurVer, then the CLSID key. The chained && stops further writes after the first that
// fails.
bool runScript(const Script& s, const std::string& module) {
    KeyStore& k = Keys();
    const std::string root = "HKEY_CLASSES_ROOT\\";
    const std::string id = lowerGuid(*s.clsid);
    const std::string versioned = std::string(s.progId) + ".1";
    const std::string clsKey = root + "CLSID\\" + id;
    bool ok = k.SetValue(root + versioned, "", s.className) &&
              k.SetValue(root + versioned + "\\CLSID", "", id) &&
              k.SetValue(root + s.progId, "", s.className) &&
              k.SetValue(root + s.progId + "\\CLSID", "", id) &&
              k.SetValue(root + s.progId + "\\CurVer", "", versioned);
    k.DeleteTree(clsKey);  // ForceRemove: the class key is written afresh
    ok = ok && k.SetValue(clsKey, "", s.className) &&
         k.SetValue(clsKey + "\\InprocServer32", "", module) &&
         k.SetValue(clsKey + "\\InprocServer32", "ThreadingModel", "Both");
    if (s.isObject) {
        ok = ok && k.SetValue(clsKey + "\\ProgID", "", versioned) &&
             k.SetValue(clsKey + "\\VersionIndependentProgID", "", s.progId) &&
             k.SetValue(clsKey + "\\TypeLib", "", ToString(LIBID_DSPLib));
    } else {
        ok = ok && k.CreateKey(clsKey + "\\Programmable");
    }
    return ok;
}

// Deletes the three trees runScript creates; the results are ignored, so a key that is already
// gone does not stop the rest.
void removeScript(const Script& s) {
    KeyStore& k = Keys();
    const std::string root = "HKEY_CLASSES_ROOT\\";
    k.DeleteTree(root + "CLSID\\" + lowerGuid(*s.clsid));
    k.DeleteTree(root + s.progId + ".1");
    k.DeleteTree(root + s.progId);
}

std::string typeLibKey() {
    return "HKEY_CLASSES_ROOT\\TypeLib\\" + ToString(LIBID_DSPLib);
}

}  // namespace

// Ids other than the two pages are ignored. Passing a null creator makes that page unavailable
// again.
void SetPageCreator(const CLSID& clsid, PageCreator creator) {
    std::lock_guard<std::mutex> g(moduleLock);
    if (clsid == CLSID_DSPDMOProp)
        pageCreators[0] = creator;
    else if (clsid == CLSID_DSPDMOProp_Echo)
        pageCreators[1] = creator;
}

}  // namespace dsp

using namespace dsp;

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
    return DSP::ModuleLocks().load() == 0 ? S_OK : S_FALSE;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(const CLSID* clsid,
                                                                            const IID* iid,
                                                                            void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!clsid || !iid) return E_INVALIDARG;
    ClassFactory* f;
    {
        std::lock_guard<std::mutex> g(moduleLock);
        f = factoryFor(*clsid);
    }
    if (!f) return CLASS_E_CLASSNOTAVAILABLE;
    return f->QueryInterface(*iid, out);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {
    try {
        DMO_PARTIAL_MEDIATYPE t{MEDIATYPE_Audio, MEDIASUBTYPE_PCM};
        // Audio PCM is declared as the one input type and the one output type. A failure here
        // returns before any class key is written.
        if (HRESULT hr =
                DMORegister(kDmoName, CLSID_DSP, DMOCATEGORY_AUDIO_EFFECT, 0, 1, &t, 1, &t);
            Failed(hr))
            return hr;
        const std::string module = modulePath();
        for (const auto& s : kScripts)
            if (!runScript(s, module)) return E_FAIL;
        KeyStore& k = Keys();
        const std::string lib = typeLibKey() + "\\1.0";
        // "/usr/lib/x.so" gives "/usr/lib"; without a slash find_last_of returns npos and the
        // whole name is kept.
        std::string folder = module.substr(0, module.find_last_of('/'));
        bool ok = k.SetValue(lib, "", "DSP 1.0 Type Library") &&
                  k.SetValue(lib + "\\0\\linux", "", module) &&
                  k.SetValue(lib + "\\FLAGS", "", "0") && k.SetValue(lib + "\\HELPDIR", "", folder);
        return ok ? S_OK : E_FAIL;
    } catch (...) {
        return E_FAIL;
    }
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
    try {
        // If this fails, the class and type library keys stay in place.
        if (HRESULT hr = DMOUnregister(CLSID_DSP, DMOCATEGORY_AUDIO_EFFECT); Failed(hr)) return hr;
        for (const auto& s : kScripts) removeScript(s);
        Keys().DeleteTree(typeLibKey());
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}
