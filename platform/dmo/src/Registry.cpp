#include "dmo/Registry.h"

#include "win/Registry.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <sstream>

namespace dmo {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trimKey(const std::string& k) {
    size_t a = 0, b = k.size();
    while (a < b && k[a] == '\\') ++a;
    while (b > a && k[b - 1] == '\\') --b;
    return k.substr(a, b - a);
}

}  // namespace

bool MemoryKeyStore::CreateKey(const std::string& key) {
    std::string k = trimKey(key);
    if (k.empty()) return false;
    // Parents exist whenever a child does.
    for (size_t pos = 0;;) {
        size_t next = k.find('\\', pos);
        std::string part = k.substr(0, next);
        auto& e = keys_[lower(part)];
        if (e.path.empty()) e.path = part;
        if (next == std::string::npos) break;
        pos = next + 1;
    }
    changed();
    return true;
}

bool MemoryKeyStore::SetValue(const std::string& key, const std::string& name,
                              const std::string& value) {
    std::string k = trimKey(key);
    if (k.empty()) return false;
    if (!keys_.count(lower(k))) CreateKey(k);
    keys_[lower(k)].values[lower(name)] = value;
    changed();
    return true;
}

bool MemoryKeyStore::GetValue(const std::string& key, const std::string& name,
                              std::string& value) const {
    auto it = keys_.find(lower(trimKey(key)));
    if (it == keys_.end()) return false;
    auto v = it->second.values.find(lower(name));
    if (v == it->second.values.end()) return false;
    value = v->second;
    return true;
}

bool MemoryKeyStore::KeyExists(const std::string& key) const {
    return keys_.count(lower(trimKey(key))) > 0;
}

bool MemoryKeyStore::DeleteTree(const std::string& key) {
    std::string k = lower(trimKey(key));
    if (k.empty() || !keys_.count(k)) return false;
    std::string prefix = k + "\\";
    for (auto it = keys_.begin(); it != keys_.end();) {
        if (it->first == k || it->first.compare(0, prefix.size(), prefix) == 0)
            it = keys_.erase(it);
        else
            ++it;
    }
    changed();
    return true;
}

std::vector<std::string> MemoryKeyStore::SubKeys(const std::string& key) const {
    std::string prefix = lower(trimKey(key)) + "\\";
    std::vector<std::string> out;
    for (auto it = keys_.lower_bound(prefix); it != keys_.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0) break;
        if (it->first.find('\\', prefix.size()) == std::string::npos)
            out.push_back(it->second.path.substr(prefix.size()));
    }
    return out;
}

namespace {

bool splitHive(const std::string& key, win::Hive& hive, std::string& path) {
    std::string k = trimKey(key);
    size_t slash = k.find('\\');
    std::string head = lower(k.substr(0, slash));
    path = slash == std::string::npos ? std::string() : k.substr(slash + 1);
    if (head == "hkey_classes_root")
        hive = win::Hive::ClassesRoot;
    else if (head == "hkey_current_user")
        hive = win::Hive::CurrentUser;
    else if (head == "hkey_local_machine")
        hive = win::Hive::LocalMachine;
    else
        return false;
    return !path.empty();
}

}  // namespace

bool SystemKeyStore::CreateKey(const std::string& key) {
    win::Hive h;
    std::string path;
    win::RegKey k;
    return splitHive(key, h, path) && win::RegKey::Create(h, path, k) == win::RegResult::Success;
}

bool SystemKeyStore::SetValue(const std::string& key, const std::string& name,
                              const std::string& value) {
    win::Hive h;
    std::string path;
    win::RegKey k;
    return splitHive(key, h, path) && win::RegKey::Create(h, path, k) == win::RegResult::Success &&
           k.SetString(name, value) == win::RegResult::Success;
}

bool SystemKeyStore::GetValue(const std::string& key, const std::string& name,
                              std::string& value) const {
    win::Hive h;
    std::string path;
    win::RegKey k;
    if (!splitHive(key, h, path) || win::RegKey::Open(h, path, k) != win::RegResult::Success)
        return false;
    win::RegType type;
    if (k.QueryType(name, type) != win::RegResult::Success) return false;
    if (type == win::RegType::DWord) {
        uint32_t v = 0;
        if (k.QueryDWord(name, v) != win::RegResult::Success) return false;
        value = std::to_string(v);
        return true;
    }
    return k.QueryString(name, value) == win::RegResult::Success;
}

bool SystemKeyStore::KeyExists(const std::string& key) const {
    win::Hive h;
    std::string path;
    win::RegKey k;
    return splitHive(key, h, path) && win::RegKey::Open(h, path, k) == win::RegResult::Success;
}

bool SystemKeyStore::DeleteTree(const std::string& key) {
    win::Hive h;
    std::string path;
    return splitHive(key, h, path) && win::RegDeleteTree(h, path) == win::RegResult::Success;
}

std::vector<std::string> SystemKeyStore::SubKeys(const std::string& key) const {
    win::Hive h;
    std::string path;
    win::RegKey k;
    std::vector<std::string> names;
    if (splitHive(key, h, path) && win::RegKey::Open(h, path, k) == win::RegResult::Success)
        k.EnumSubKeys(names);
    return names;
}

namespace {
std::mutex keysLock;
KeyStore* override_ = nullptr;

}  // namespace

KeyStore& Keys() {
    std::lock_guard<std::mutex> g(keysLock);
    if (override_) return *override_;
    static SystemKeyStore store;
    return store;
}

void SetKeys(KeyStore* store) {
    std::lock_guard<std::mutex> g(keysLock);
    override_ = store;
}

namespace {
const char* kObjects = "HKEY_CLASSES_ROOT\\DirectShow\\MediaObjects";

std::string typesText(uint32_t n, const DMO_PARTIAL_MEDIATYPE* t) {
    std::string s;
    for (uint32_t i = 0; i < n; ++i) {
        if (!s.empty()) s += ';';
        s += ToString(t[i].type) + ToString(t[i].subtype);
    }
    return s;
}

std::vector<DMO_PARTIAL_MEDIATYPE> parseTypes(const std::string& s) {
    std::vector<DMO_PARTIAL_MEDIATYPE> out;
    std::stringstream in(s);
    std::string item;
    while (std::getline(in, item, ';')) {
        DMO_PARTIAL_MEDIATYPE t{};
        if (item.size() == 76 && FromString(item.substr(0, 38), t.type) &&
            FromString(item.substr(38), t.subtype))
            out.push_back(t);
    }
    return out;
}
}  // namespace

HRESULT DMORegister(const std::string& name, const CLSID& clsid, const GUID& category,
                    uint32_t flags, uint32_t inputCount, const DMO_PARTIAL_MEDIATYPE* inputs,
                    uint32_t outputCount, const DMO_PARTIAL_MEDIATYPE* outputs) {
    if ((inputCount && !inputs) || (outputCount && !outputs)) return E_POINTER;
    KeyStore& k = Keys();
    std::string key = std::string(kObjects) + "\\" + ToString(clsid);
    bool ok = k.SetValue(key, "", name) &&
              k.SetValue(key, "InputTypes", typesText(inputCount, inputs)) &&
              k.SetValue(key, "OutputTypes", typesText(outputCount, outputs)) &&
              k.SetValue(key, "Flags", std::to_string(flags)) &&
              k.CreateKey(std::string(kObjects) + "\\Categories\\" + ToString(category) + "\\" +
                          ToString(clsid));
    return ok ? S_OK : E_FAIL;
}

HRESULT DMOUnregister(const CLSID& clsid, const GUID& category) {
    KeyStore& k = Keys();
    std::string cat =
        std::string(kObjects) + "\\Categories\\" + ToString(category) + "\\" + ToString(clsid);
    bool had = k.DeleteTree(cat);
    k.DeleteTree(std::string(kObjects) + "\\" + ToString(clsid));
    return had ? S_OK : S_FALSE;
}

std::vector<DmoEntry> DMOEnum(const GUID& category) {
    KeyStore& k = Keys();
    std::vector<DmoEntry> out;
    for (const std::string& id :
         k.SubKeys(std::string(kObjects) + "\\Categories\\" + ToString(category))) {
        DmoEntry e{};
        if (!FromString(id, e.clsid)) continue;
        std::string key = std::string(kObjects) + "\\" + id, v;
        k.GetValue(key, "", e.name);
        if (k.GetValue(key, "InputTypes", v)) e.inputs = parseTypes(v);
        if (k.GetValue(key, "OutputTypes", v)) e.outputs = parseTypes(v);
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace dmo
