/*
 * Drives the registry emulation through RegKey and the free functions beside it, checking the
 * RegResult of each call and then what the store holds. Each test declares a TempFolder before it
 * touches a key, so no test sees another's keys. Keys are made with Create or CreateSubKey, filled
 * with typed values, and read back through a second handle, another spelling or an enumeration.
 * The last two tests cover a store that refuses writes and key names that contain path characters.
 */
#include "win/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <outfile/Output.h>
#include "TempFolder.h"
#include "com/Error.h"

namespace {

using win::Hive;
using win::RegKey;
using win::RegResult;

TEST(Registry, OpenFailsUntilCreatedAndCreateMakesParents) {
    TempFolder temp;
    RegKey key;
    EXPECT_EQ(RegKey::Open(Hive::CurrentUser, "Software\\Maker\\Product", key),
              RegResult::FileNotFound);
    EXPECT_FALSE(key.IsOpen());

    // Only the leaf is named here; the open of its parent below succeeds because Create also made
    // the levels in between.
    ASSERT_EQ(RegKey::Create(Hive::CurrentUser, "Software\\Maker\\Product\\template", key),
              RegResult::Success);
    RegKey parent;
    // Differs from the created path in case and separator, so this passes only if lookup ignores
    // both.
    EXPECT_EQ(RegKey::Open(Hive::CurrentUser, "software/maker/PRODUCT", parent),
              RegResult::Success);
    EXPECT_EQ(parent.Path(), "Software/Maker/Product");  // the stored spelling
    std::vector<std::string> names;
    ASSERT_EQ(parent.EnumSubKeys(names), RegResult::Success);
    EXPECT_EQ(names, std::vector<std::string>{"template"});
    // An empty key exists, and hives are separate.
    EXPECT_EQ(RegKey::Open(Hive::CurrentUser, "Software/Maker/Product/template", key),
              RegResult::Success);
    EXPECT_EQ(RegKey::Open(Hive::LocalMachine, "Software/Maker/Product", key),
              RegResult::FileNotFound);
}

TEST(Registry, ValuesKeepTheirType) {
    TempFolder temp;
    RegKey key;
    ASSERT_EQ(RegKey::Create(Hive::CurrentUser, "Software/Maker/Product/template/3", key),
              RegResult::Success);
    // Zero bytes at both ends and a newline inside would cut the value short if it were handled as
    // C text or as a raw line of the store's file.
    const std::vector<uint8_t> matrix = {0, 1, 2, 0xFF, '\n', ',', '@', 0};
    // The empty name addresses the key's default value.
    EXPECT_EQ(key.SetString("", "Default template"), RegResult::Success);
    EXPECT_EQ(key.SetString("Name", "5"), RegResult::Success);
    // The largest DWORD, which a conversion through a signed 32-bit integer would not carry.
    EXPECT_EQ(key.SetDWord("Video type", 0xFFFFFFFFu), RegResult::Success);
    EXPECT_EQ(key.SetBinary("Qmat value", matrix), RegResult::Success);

    std::string text;
    uint32_t number = 0;
    std::vector<uint8_t> bytes;
    win::RegType type;
    EXPECT_EQ(key.QueryString("", text), RegResult::Success);
    EXPECT_EQ(text, "Default template");
    EXPECT_EQ(key.QueryString("NAME", text), RegResult::Success);
    EXPECT_EQ(text, "5");
    EXPECT_EQ(key.QueryDWord("video TYPE", number), RegResult::Success);
    EXPECT_EQ(number, 0xFFFFFFFFu);
    EXPECT_EQ(key.QueryBinary("Qmat value", bytes), RegResult::Success);
    EXPECT_EQ(bytes, matrix);
    EXPECT_EQ(key.QueryType("Video type", type), RegResult::Success);
    EXPECT_EQ(type, win::RegType::DWord);

    // A text that looks like a number stays a text, and the other way round.
    EXPECT_EQ(key.QueryDWord("Name", number), RegResult::UnsupportedType);
    EXPECT_EQ(key.QueryString("Video type", text), RegResult::UnsupportedType);
    EXPECT_EQ(key.QueryString("Missing", text), RegResult::FileNotFound);

    std::vector<std::string> names;
    ASSERT_EQ(key.EnumValues(names), RegResult::Success);
    // Four values were set but three are listed: the default value has no name to enumerate. The
    // order is by name, not by time of writing, since "Video type" was set before "Qmat value".
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "Qmat value", "Video type"}));

    EXPECT_EQ(key.DeleteValue("name"), RegResult::Success);
    // The deletion in lower case already removed the value, so its stored spelling finds nothing.
    EXPECT_EQ(key.DeleteValue("Name"), RegResult::FileNotFound);
}

TEST(Registry, DeleteTreeRemovesEverythingBelowAndOpenKeysSeeIt) {
    TempFolder temp;
    RegKey product, slot;
    ASSERT_EQ(RegKey::Create(Hive::CurrentUser, "Software/Maker/Product", product),
              RegResult::Success);
    ASSERT_EQ(product.CreateSubKey("template/0", slot), RegResult::Success);
    ASSERT_EQ(slot.SetDWord("check", 1), RegResult::Success);

    EXPECT_EQ(product.DeleteSubKeyTree("TEMPLATE"), RegResult::Success);
    RegKey again;
    EXPECT_EQ(product.OpenSubKey("template", again), RegResult::FileNotFound);
    uint32_t n;
    // slot was opened before its parent's tree went. Its handle reports KeyDeleted, which tells a
    // vanished key from a missing value (FileNotFound).
    EXPECT_EQ(slot.QueryDWord("check", n), RegResult::KeyDeleted);
    // A write through the stale handle must not bring the key back.
    EXPECT_EQ(slot.SetDWord("check", 2), RegResult::KeyDeleted);
    EXPECT_EQ(product.DeleteSubKeyTree("template"), RegResult::FileNotFound);
    EXPECT_EQ(win::RegDeleteTree(Hive::CurrentUser, "Software/Maker"), RegResult::Success);
    EXPECT_EQ(RegKey::Open(Hive::CurrentUser, "Software/Maker", again), RegResult::FileNotFound);
    // An empty path would mean the whole hive, which is refused.
    EXPECT_EQ(win::RegDeleteTree(Hive::CurrentUser, ""), RegResult::InvalidParameter);
}

TEST(Registry, AStoreThatCannotBeWrittenReportsAccessDenied) {
    TempFolder temp;
    // The hives' folder is a file: nothing can be written below it.
    ASSERT_TRUE(win::MakeFolder(temp / "config"));
    ASSERT_TRUE(outfile::WriteWhole(temp / "config/registry", "in the way"));
    RegKey key;
    EXPECT_EQ(RegKey::Create(Hive::CurrentUser, "Software/Maker", key), RegResult::AccessDenied);
    EXPECT_FALSE(key.IsOpen());
    // The settings above it keep what they are refused (Settings.h).
    EXPECT_FALSE(com::ResumeNext([] { win::SaveSetting("Zintra", "Application", "Debug", "1"); }));
    // The default is "0", so "1" can only come from the refused write that the session kept.
    EXPECT_EQ(win::GetSetting("Zintra", "Application", "Debug", "0"), "1");
}

TEST(Registry, TypedNamesStayOneKey) {
    TempFolder temp;
    RegKey presets;
    ASSERT_EQ(RegKey::Create(Hive::CurrentUser, "Software/Maker/presets", presets),
              RegResult::Success);
    // Used raw as paths, the first three would be split or walk up the tree; the percent sign
    // matters because the store's file escapes with it, as in %20.
    const std::string names[] = {"a/..\\b", "..", ".", "100%", "plain"};
    for (const std::string& name : names) {
        RegKey key;
        ASSERT_EQ(presets.CreateSubKey(win::RegKeyName(name), key), RegResult::Success) << name;
        EXPECT_EQ(key.SetDWord("v", 1), RegResult::Success);
    }
    std::vector<std::string> stored;
    ASSERT_EQ(presets.EnumSubKeys(stored), RegResult::Success);
    // Five names must give five keys: fewer would mean that two fell together.
    ASSERT_EQ(stored.size(), std::size(names));
    std::vector<std::string> texts;
    for (const std::string& s : stored) {
        RegKey key;
        // An enumerated name is already encoded, so it goes back in without RegKeyName.
        EXPECT_EQ(presets.OpenSubKey(s, key), RegResult::Success) << s;
        texts.push_back(win::RegKeyNameText(s));
    }
    // Keys are enumerated by their encoded names, whose order may differ from that of the texts,
    // so both sides are sorted.
    std::sort(texts.begin(), texts.end());
    std::vector<std::string> expected(std::begin(names), std::end(names));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(texts, expected);
    // Nothing was made beside or below the presets' own keys.
    RegKey maker;
    ASSERT_EQ(RegKey::Open(Hive::CurrentUser, "Software/Maker", maker), RegResult::Success);
    ASSERT_EQ(maker.EnumSubKeys(stored), RegResult::Success);
    EXPECT_EQ(stored, std::vector<std::string>{"presets"});
    RegKey a;
    // A key "a" would exist if "a/..\\b" had been split at its slash.
    EXPECT_EQ(presets.OpenSubKey("a", a), RegResult::FileNotFound);
}

}  // namespace
