// The registry of media objects and COM classes: a key/value store with
// backslash-separated, case-insensitive key paths, and the media-object
// registration calls on top of it.
#pragma once

#include "dmo/Types.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dmo {

class KeyStore {
public:
    virtual ~KeyStore() = default;
    // Creates the key and its parents when missing.
    virtual bool CreateKey(const std::string& key) = 0;
    // An empty name is the key's default value; creates the key when missing.
    virtual bool SetValue(const std::string& key, const std::string& name,
                          const std::string& value) = 0;
    virtual bool GetValue(const std::string& key, const std::string& name,
                          std::string& value) const = 0;
    virtual bool KeyExists(const std::string& key) const = 0;
    // Removes the key with everything below it; false when it was not there.
    virtual bool DeleteTree(const std::string& key) = 0;
    // Names of the direct subkeys.
    virtual std::vector<std::string> SubKeys(const std::string& key) const = 0;
};

// Keys kept in memory only.
class MemoryKeyStore : public KeyStore {
public:
    bool CreateKey(const std::string& key) override;
    bool SetValue(const std::string& key, const std::string& name,
                  const std::string& value) override;
    bool GetValue(const std::string& key, const std::string& name,
                  std::string& value) const override;
    bool KeyExists(const std::string& key) const override;
    bool DeleteTree(const std::string& key) override;
    std::vector<std::string> SubKeys(const std::string& key) const override;

protected:
    struct Key {
        std::string path;                           // as first written
        std::map<std::string, std::string> values;  // by lower-case name
    };
    std::map<std::string, Key> keys_;  // by lower-case path
    virtual void changed() {}
};

// Keys in the system registry of platform/win: the first name of a path
// picks the hive (HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE).
class SystemKeyStore : public KeyStore {
public:
    bool CreateKey(const std::string& key) override;
    bool SetValue(const std::string& key, const std::string& name,
                  const std::string& value) override;
    bool GetValue(const std::string& key, const std::string& name,
                  std::string& value) const override;
    bool KeyExists(const std::string& key) const override;
    bool DeleteTree(const std::string& key) override;
    std::vector<std::string> SubKeys(const std::string& key) const override;
};

// The store every registration and setting uses: the system registry unless
// replaced (tests replace it).
KeyStore& Keys();
// Replaces the store (null restores the default); the caller keeps ownership.
void SetKeys(KeyStore* store);

struct DMO_PARTIAL_MEDIATYPE {
    GUID type;
    GUID subtype;
};

struct DmoEntry {
    CLSID clsid;
    std::string name;
    std::vector<DMO_PARTIAL_MEDIATYPE> inputs;
    std::vector<DMO_PARTIAL_MEDIATYPE> outputs;
};

HRESULT DMORegister(const std::string& name, const CLSID& clsid, const GUID& category,
                    uint32_t flags, uint32_t inputCount, const DMO_PARTIAL_MEDIATYPE* inputs,
                    uint32_t outputCount, const DMO_PARTIAL_MEDIATYPE* outputs);
HRESULT DMOUnregister(const CLSID& clsid, const GUID& category);
// Every object registered under the category, in class-id order.
std::vector<DmoEntry> DMOEnum(const GUID& category);

}  // namespace dmo
