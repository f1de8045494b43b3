#include "dmo/Registry.h"
#include "win/Registry.h"
#include "win/Settings.h"

#include <com/testing/TempDir.h>

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>

using namespace dmo;

TEST(KeyStore, PathsAreCaseInsensitiveAndTreesDelete) {
    MemoryKeyStore k;
    ASSERT_TRUE(
        k.SetValue("HKEY_CLASSES_ROOT\\CLSID\\{A}\\InprocServer32", "ThreadingModel", "Both"));
    std::string v;
    EXPECT_TRUE(k.GetValue("hkey_classes_root\\clsid\\{a}\\inprocserver32", "threadingmodel", v));
    EXPECT_EQ(v, "Both");
    EXPECT_TRUE(k.KeyExists("HKEY_CLASSES_ROOT\\CLSID"));  // parents exist
    EXPECT_EQ(k.SubKeys("HKEY_CLASSES_ROOT\\CLSID"), std::vector<std::string>{"{A}"});
    EXPECT_TRUE(k.DeleteTree("HKEY_CLASSES_ROOT\\CLSID\\{A}"));
    EXPECT_FALSE(k.KeyExists("HKEY_CLASSES_ROOT\\CLSID\\{A}\\InprocServer32"));
    EXPECT_TRUE(k.KeyExists("HKEY_CLASSES_ROOT\\CLSID"));
    EXPECT_FALSE(k.DeleteTree("HKEY_CLASSES_ROOT\\CLSID\\{A}"));
}

TEST(KeyStore, SystemStoreMapsHivesOntoTheRegistry) {
    com::testing::TempDir tmp{"dmo_registry"};
    const auto& root = tmp.path();
    win::SetSettingsRoot(root.string());
    SystemKeyStore k;
    ASSERT_TRUE(
        k.SetValue("HKEY_CLASSES_ROOT\\CLSID\\{A}\\InprocServer32", "ThreadingModel", "Both"));
    std::string v;
    EXPECT_TRUE(k.GetValue("hkey_classes_root\\clsid\\{a}\\inprocserver32", "threadingmodel", v));
    EXPECT_EQ(v, "Both");
    EXPECT_EQ(k.SubKeys("HKEY_CLASSES_ROOT\\CLSID"), std::vector<std::string>{"{A}"});
    win::RegKey dw;
    ASSERT_EQ(win::RegKey::Create(win::Hive::CurrentUser, "Software/Test", dw),
              win::RegResult::Success);
    dw.SetDWord("CPUCHECK", 0x80000);
    EXPECT_TRUE(k.GetValue("HKEY_CURRENT_USER\\Software\\Test", "CPUCHECK", v));
    EXPECT_EQ(v, "524288");
    EXPECT_FALSE(k.GetValue("HKEY_LOCAL_MACHINE\\Software\\Test", "CPUCHECK", v));
    EXPECT_FALSE(k.SetValue("HKEY_NOWHERE\\A", "", "x"));
    EXPECT_TRUE(k.DeleteTree("HKEY_CLASSES_ROOT\\CLSID\\{A}"));
    EXPECT_FALSE(k.KeyExists("HKEY_CLASSES_ROOT\\CLSID\\{A}"));
}

TEST(DmoRegistry, RegisterEnumerateUnregister) {
    MemoryKeyStore k;
    SetKeys(&k);
    CLSID id{};
    FromString("{9C123EA9-AEC9-4F75-BBC0-7565FA139896}", id);
    DMO_PARTIAL_MEDIATYPE t{MEDIATYPE_Audio, MEDIASUBTYPE_PCM};
    ASSERT_EQ(DMORegister("Effect", id, DMOCATEGORY_AUDIO_EFFECT, 0, 1, &t, 1, &t), S_OK);
    auto list = DMOEnum(DMOCATEGORY_AUDIO_EFFECT);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "Effect");
    EXPECT_EQ(list[0].clsid, id);
    ASSERT_EQ(list[0].inputs.size(), 1u);
    EXPECT_EQ(list[0].inputs[0].subtype, MEDIASUBTYPE_PCM);
    EXPECT_EQ(DMOUnregister(id, DMOCATEGORY_AUDIO_EFFECT), S_OK);
    EXPECT_TRUE(DMOEnum(DMOCATEGORY_AUDIO_EFFECT).empty());
    SetKeys(nullptr);
}
