// The store's file on disk: the text it writes, a disk that takes no more,
// and a file that was not written whole.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QSettings>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../src/HiveFiles.h"
#include "../src/HiveText.h"
#include "TempFolder.h"
#include "win/Registry.h"
#include "win/Settings.h"
#include "win/testing/SmallDisk.h"

namespace {

namespace fs = std::filesystem;
using win::Hive;
using win::RegKey;
using win::RegResult;

// Reads the file as raw bytes, with no change of line ends. A missing file gives an empty string,
// not an error, so callers that need the file compare with something not empty.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole file and makes its folder if need be. The stream is a temporary, so it is
// flushed and closed before Put returns and the store can read the bytes at once.
void Put(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Reads the file with Qt's own parser and not the store's, so that a mistake shared by the store's
// writer and reader would still show. The keys are full paths such as "Other/list".
win::detail::HiveValues ReadWithQSettings(const std::string& path) {
    QSettings s(QString::fromStdString(path), QSettings::IniFormat);
    win::detail::HiveValues values;
    for (const QString& key : s.allKeys()) values.emplace(key, s.value(key));
    return values;
}

// Values that need each of the format's escapes.
win::detail::HiveValues Tricky() {
    // Each byte value from 0 to 255 once, so the binary value below meets each escape a byte can
    // need.
    QByteArray allBytes;
    for (int b = 0; b < 256; ++b) allBytes += char(b);
    return {
        {"Software/Maker/Product/@key", QString()},
        {"Software/Maker/Product/plain", QStringLiteral("text")},
        {"Software/Maker/Product/with space", QStringLiteral(" outer spaces ")},
        {"Software/Maker/Product/cut;marks", QStringLiteral("a;b,c=d")},
        {"Software/Maker/Product/Umlaut\u00e4", QString::fromUtf8("\u00e4\u20ac \xf0\x9f\x8e\xb5")},
        {"Software/Maker/Product/controls", QString::fromUtf8("\x01"
                                                              "a\tb\nc\r\\\"q\"")},
        {"Software/Maker/Product/nul", QString(QChar(0)) + "f7"},
        {"Software/Maker/Product/at", QStringLiteral("@ByteArray(not one)")},
        {"Software/Maker/Product/%25 escaped%2F", QStringLiteral("x")},
        {"Software/Maker/Product/dword", QByteArray("dword:4294967295")},
        {"Software/Maker/Product/binary", QByteArray("binary:") + allBytes},
        {"Software/Maker/Product/template/0/Qmat name", QStringLiteral("MPEG default")},
        {"Software/Maker/Product/\u4e2d", QStringLiteral("wide key")},
    };
}

TEST(StoreFile, TextIsTheIniQSettingsWritesAndReadsBack) {
    TempFolder temp;
    const win::detail::HiveValues values = Tricky();
    const QByteArray text = win::detail::HiveText(values);

    // Byte for byte what QSettings writes, between the lines that say the
    // file is whole.
    const std::string theirs = temp / "theirs.ini";
    {
        QSettings s(QString::fromStdString(theirs), QSettings::IniFormat);
        for (const auto& [key, value] : values) s.setValue(key, value);
        // sync() puts the file on disk now; status() and the comparison below depend on it.
        s.sync();
        ASSERT_EQ(s.status(), QSettings::NoError);
    }
    const std::string ours = text.toStdString();
    // One past the first newline, where the part that QSettings would write begins. The last line
    // "; end\n" is 6 bytes long, so the part between has size - 6 - firstEnd bytes. Both added
    // lines start with a semicolon, which makes them comments to an INI reader.
    const size_t firstEnd = ours.find('\n') + 1;
    ASSERT_EQ(ours.substr(0, 1), ";");
    ASSERT_EQ(ours.substr(ours.size() - 6), "; end\n");
    EXPECT_EQ(ours.substr(firstEnd, ours.size() - 6 - firstEnd), Bytes(theirs));

    // Read back, the sections apart, a top-level key and one named as the
    // general section included.
    win::detail::HiveValues more = values;
    // QSettings puts a key without a section under [General] and a group really named General
    // under [%General]; mixing them up would lose or rename one of these two.
    more.emplace("top", QStringLiteral("level"));
    more.emplace("General/k", QStringLiteral("v"));
    more.emplace("Other/list", QStringList{"a", "b"});
    Put(temp / "ours.ini", win::detail::HiveText(more).toStdString());
    EXPECT_EQ(ReadWithQSettings(temp / "ours.ini"), more);
    EXPECT_EQ(win::detail::CheckHiveText(win::detail::HiveText(more), false).damage, "");
}

// What StoreOnSmallDisk hands back. If skip is not empty, it says why there is no small disk,
// nothing was stored and the test must be skipped. Otherwise the caller holds undo for as long as
// it uses the disk.
struct Disk {
    std::shared_ptr<void> undo;
    std::string skip;
};

// A settings folder on a disk of its own, with a store of some 7 KB in it.
Disk StoreOnSmallDisk(const TempFolder& temp) {
    Disk d;
    const std::string home = temp / "home";
    fs::create_directories(home);
    d.skip = win::testing::MountSmallDisk(home, "256k", d.undo);
    if (!d.skip.empty()) return d;
    // Only after the mount, so that the store's file is made on the small disk and not in the
    // folder beneath it.
    win::SetSettingsRoot(home + "/zintra");
    RegKey key;
    EXPECT_EQ(RegKey::Create(Hive::CurrentUser, "Software/Maker/Product", key), RegResult::Success);
    win::RegBatch batch;
    // The letter follows from the number: "value 1" is thirty times 'b', and so is "value 27", as
    // 27 % 26 is 1. The test below writes "value 1" again with the same text and counts on no
    // change.
    for (int i = 0; i < 150; ++i)
        key.SetString("value " + std::to_string(i), std::string(30, char('a' + i % 26)));
    EXPECT_EQ(batch.Commit(), RegResult::Success);
    for (int i = 0; i < 20; ++i)
        win::SaveSetting("Zintra", "Application", "Key" + std::to_string(i), "value");
    return d;
}

TEST(StoreFile, ANearlyFullDiskKeepsTheOldFileWholeAndSaysWhy) {
    // Either amount is less than the 9000 characters the test tries to add, so the write cannot
    // fit, whichever way it is made.
    for (const unsigned long long left : {4096ull, 8192ull}) {
        SCOPED_TRACE(left);
        TempFolder temp;
        // Declared after temp and so destroyed before it: undo is let go while the folder still
        // exists.
        Disk disk = StoreOnSmallDisk(temp);
        if (!disk.skip.empty()) GTEST_SKIP() << disk.skip;
        const std::string file = temp / "home/zintra/registry/HKEY_CURRENT_USER.ini";
        const std::string before = Bytes(file);
        // Shows that the store really was written; a missing file would read as empty and make the
        // later comparisons with before meaningless.
        ASSERT_GT(before.size(), 7000u);
        win::testing::LeaveFree(temp / "home", left);
        const std::string full = file + ": No space left on device";

        // A start that changes nothing writes nothing, and so fails nowhere.
        RegKey key;
        std::string text;
        // Key names match without regard to case, so this finds the existing key and has nothing
        // to create.
        EXPECT_EQ(RegKey::Create(Hive::CurrentUser, "software/maker/product", key),
                  RegResult::Success);
        EXPECT_EQ(key.SetString("value 1", std::string(30, 'b')), RegResult::Success);
        win::SaveSetting("Zintra", "Application", "Key3", "value");

        // A write that grows the file is refused; the file stays whole.
        EXPECT_EQ(key.SetString("big", std::string(9000, 'x')), RegResult::AccessDenied);
        EXPECT_EQ(win::RegWriteFailure(Hive::CurrentUser), full);
        // A refused value is not left in memory either: the key answers as if it had never been
        // set.
        EXPECT_EQ(key.QueryString("big", text), RegResult::FileNotFound);
        {
            win::RegBatch batch;
            for (int i = 0; i < 66; ++i) key.SetDWord("n" + std::to_string(i), uint32_t(i));
            key.SetString("big", std::string(9000, 'y'));
            // A batch is refused as a whole. The small numbers go with the big text, which is why
            // n1 is not found afterwards.
            EXPECT_EQ(batch.Commit(), RegResult::AccessDenied);
        }
        EXPECT_EQ(key.QueryString("n1", text), RegResult::FileNotFound) << "not kept as written";
        EXPECT_EQ(Bytes(file), before);

        // The settings say it once, naming the file and the cause, and keep
        // what the session wrote.
        std::vector<std::string> told;
        win::TellSettingsRefusal([&](const std::string& why) { told.push_back(why); });
        // Settings differ from registry values here: SaveSetting reports no result, so the refusal
        // goes to the callback, and the value can still be read in this session. The second
        // refusal has the same cause and is not told again.
        win::SaveSetting("Zintra", "Application", "Big", std::string(9000, 'z'));
        win::SaveSetting("Zintra", "Application", "Other", std::string(9000, 'w'));
        EXPECT_EQ(told, std::vector<std::string>{full});
        EXPECT_EQ(win::GetSetting("Zintra", "Application", "Big"), std::string(9000, 'z'));
        EXPECT_EQ(Bytes(file), before);
        // Counts the entries in the folder; this left hides the loop's left, which is a number of
        // bytes. The one entry is the store's file.
        const auto left = std::distance(fs::directory_iterator(temp / "home/zintra/registry"),
                                        fs::directory_iterator());
        EXPECT_EQ(left, 1) << "no staged copy or lock is left";

        // Room again: the next write takes what was kept.
        fs::remove(temp / "home/filler");
        EXPECT_EQ(key.SetString("after", "1"), RegResult::Success);
        win::SaveSetting("Zintra", "Application", "After", "1");
        // Moving the root away and back starts a new session that reads the file again, so the
        // check below sees what reached the disk and not what was kept in memory.
        win::SetSettingsRoot(temp / "elsewhere");
        win::SetSettingsRoot(temp / "home/zintra");
        EXPECT_EQ(win::GetSetting("Zintra", "Application", "Big"), std::string(9000, 'z'));
        EXPECT_EQ(win::RegWriteFailure(Hive::CurrentUser), "");
        // Takes the store off the small disk before undo is let go at the end of the pass.
        win::SetSettingsRoot(temp / "config");
    }
}

TEST(StoreFile, AStartThatChangesNothingWritesNothingAndABatchWritesOnce) {
    TempFolder temp;
    int writes = 0;
    // The hook runs before a write of the store's file, so writes counts real writes and not calls
    // to the key.
    win::detail::SetBeforeHiveWrite([&] { ++writes; });
    RegKey key;
    ASSERT_EQ(RegKey::Create(Hive::CurrentUser, "Software/Maker/Product/template/0", key),
              RegResult::Success);
    // Making all five levels of the path costs a single write.
    EXPECT_EQ(writes, 1);
    {
        // Commit is not called: the batch writes when it goes out of scope. Hence writes is still
        // 1 inside the block and 2 after it, for 66 values.
        win::RegBatch batch;
        for (int i = 0; i < 66; ++i) key.SetDWord("v" + std::to_string(i), uint32_t(i));
        uint32_t seen = 0;
        EXPECT_EQ(key.QueryDWord("v65", seen), RegResult::Success) << "a batch reads its writes";
        EXPECT_EQ(seen, 65u);
        EXPECT_EQ(writes, 1);
    }
    EXPECT_EQ(writes, 2);
    const std::string file = temp / "config/registry/HKEY_CURRENT_USER.ini";
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    // The same again, in a new session: nothing to write.
    win::SetSettingsRoot(temp / "elsewhere");
    win::SetSettingsRoot(temp / "config");
    ASSERT_EQ(RegKey::Create(Hive::CurrentUser, "software/maker/product/TEMPLATE/0", key),
              RegResult::Success);
    for (int i = 0; i < 66; ++i) key.SetDWord("V" + std::to_string(i), uint32_t(i));
    win::SaveSettings("Zintra", "Application", {{"a", "1"}, {"b", "2"}});
    // Up from 2 by the two new settings together. It also shows that opening the key and setting
    // the 66 equal values, under names in another case, wrote nothing.
    EXPECT_EQ(writes, 3) << "one write for the section";
    win::SaveSettings("Zintra", "Application", {{"A", "1"}, {"B", "2"}});
    EXPECT_EQ(writes, 3);
    // The hook refers to the local writes, so it must be gone before the test returns.
    win::detail::SetBeforeHiveWrite(nullptr);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // A new inode number means that a write puts a new file in the old one's place and does not
    // change the old one in place.
    EXPECT_NE(after.st_ino, before.st_ino) << "the settings were written";

    // Another program's write between two of ours is kept.
    QSettings other(QString::fromStdString(file), QSettings::IniFormat);
    other.setValue("Software/Maker/Product/theirs", QStringLiteral("kept"));
    other.sync();
    // The store must start from the file as it is now, not from what it read earlier, or the value
    // just added by QSettings would be lost.
    EXPECT_EQ(key.SetString("ours", "also"), RegResult::Success);
    std::string text;
    RegKey product;
    ASSERT_EQ(RegKey::Open(Hive::CurrentUser, "Software/Maker/Product", product),
              RegResult::Success);
    EXPECT_EQ(product.QueryString("theirs", text), RegResult::Success);
    EXPECT_EQ(text, "kept");
    // key still stands at template/0, so "ours" lands there, while "theirs" is one of Product's
    // own values.
    EXPECT_EQ(ReadWithQSettings(file).count("Software/Maker/Product/template/0/ours"), 1u);
}

// Puts to in place of each from; to may be longer, as when "\n" becomes "\r\n".
std::string Replaced(std::string text, char from, const std::string& to) {
    std::string out;
    for (char c : text) out += c == from ? to : std::string(1, c);
    return out;
}

TEST(StoreFile, AFileNotWrittenWholeIsSetAsideAndToldOnce) {
    // A whole file of the store's, and one an older program wrote.
    win::detail::HiveValues values{
        {"Software/VB and VBA Program Settings/Zintra/Application/@key", QString()},
        {"Software/VB and VBA Program Settings/Zintra/Application/Stored", QStringLiteral("1")},
        {"Software/VB and VBA Program Settings/Zintra/Application/Other", QString(200, QChar('o'))},
    };
    const std::string whole = win::detail::HiveText(values).toStdString();
    // The file without its first line and its last 6 bytes, "; end\n". If the first newline is at
    // n, the text starts at n + 1 and has size - 6 - n - 1 bytes.
    const std::string older =
        whole.substr(whole.find('\n') + 1, whole.size() - 6 - whole.find('\n') - 1);
    const std::string beforeEnd = whole.substr(0, whole.size() - 6);
    // A line as it stands within the [Software] section, which is still open at the end of the
    // file: percent escapes for spaces and backslashes between the levels. It has no newline, so
    // that a case can leave it out.
    const std::string added = "VB%20and%20VBA%20Program%20Settings\\Zintra\\Application\\Added=1";
    // Taken is read without a word. TakenAndKept is read too, but a copy is kept and the user
    // told, as the last line may have been cut. SetAside is moved away and the defaults are used.
    enum Outcome { Taken, TakenAndKept, SetAside };
    struct Case {
        const char* name;
        std::string bytes;
        Outcome outcome;
        const char* damage;  // why it is set aside
    };
    // What decides is the end of the file. One that has the store's first line must also have its
    // last; one without either is an older program's and is only doubted if it ends without a
    // newline. Stray lines do not matter. The counts leave out @key: the file cut just before ";
    // end" still holds Other and Stored, so 2.
    const Case cases[] = {
        {"cut in the middle of a line", whole.substr(0, whole.size() / 2), SetAside,
         "it ends in the middle of a line; 1 setting could be read from it"},
        {"cut at the end of a line", whole.substr(0, whole.rfind('\n', whole.size() - 8) + 1),
         SetAside, "its last line is missing; 1 setting could be read from it"},
        {"cut just before its last line", beforeEnd, SetAside,
         "its last line is missing; 2 settings could be read from it"},
        {"cut with its line ends in CR", Replaced(beforeEnd, '\n', "\r"), SetAside,
         "its last line is missing; 2 settings could be read from it"},
        {"nothing in it read", "Software Zintra Stored 1\n\x01\x02\n", SetAside,
         "it holds no settings in their format"},
        {"whole", whole, Taken, ""},
        {"no newline after its last line", whole.substr(0, whole.size() - 1), Taken, ""},
        {"its line ends in CR", Replaced(whole, '\n', "\r"), Taken, ""},
        {"its line ends in CR LF", Replaced(whole, '\n', "\r\n"), Taken, ""},
        {"a stray line", beforeEnd + "[Extra\n; end\n", Taken, ""},
        {"lines added after the last", whole + added + "\n", Taken, ""},
        {"lines added without a newline", whole + added, TakenAndKept, ""},
        {"an older file, whole", older, Taken, ""},
        {"an older file with a stray line", older + "[Extra\n", Taken, ""},
        {"an older file in CR", Replaced(older, '\n', "\r"), Taken, ""},
        {"an older file without its last newline", older.substr(0, older.size() - 1), TakenAndKept,
         ""},
        {"an older file cut in the middle of a line",
         older.substr(0, older.find("Other=") + 6 + 180), TakenAndKept, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const std::string file = temp / "config/registry/HKEY_CURRENT_USER.ini";
        std::vector<std::string> told;
        // Set before the first read below, because that read is what finds the damage and tells of
        // it.
        win::TellRegStoreDamage([&](const std::string& words) { told.push_back(words); });
        // One set aside before stays, and so does a copy of another file kept.
        Put(file + ".damaged", "earlier");
        Put(file + ".kept", "earlier");
        Put(file, c.bytes);
        const std::string stored = win::GetSetting("Zintra", "Application", "Stored", "none");
        // Where the cut took a line, the rest is read.
        const bool cutShort = c.bytes.find("Stored") == std::string::npos;
        if (c.outcome == SetAside) {
            EXPECT_EQ(stored, "none");
            // The name without a number is already in use, so the copy takes .1, and it holds the
            // bytes exactly as they were found.
            EXPECT_EQ(Bytes(file + ".damaged.1"), c.bytes);
            EXPECT_EQ(told, std::vector<std::string>{
                                "The settings file " + file + " could not be read whole: " +
                                c.damage + ". It is kept as " + file +
                                ".damaged.1, and the program goes on with the default settings."});
        } else {
            EXPECT_EQ(stored, cutShort ? "none" : "1");
            // The cut case keeps "Other=" and 180 of its 200 characters; the shortened value is
            // used as it is.
            EXPECT_EQ(win::GetSetting("Zintra", "Application", "Other"),
                      std::string(cutShort ? 180 : 200, 'o'));
            EXPECT_FALSE(fs::exists(file + ".damaged.1"));
        }
        if (c.outcome == TakenAndKept) {
            EXPECT_EQ(Bytes(file + ".kept.1"), c.bytes);
            // 1 when only the cut Other is left, 3 when Added joins Other and Stored, else 2.
            const std::string count = cutShort                                     ? "1 setting"
                                      : c.bytes.find("Added") != std::string::npos ? "3 settings"
                                                                                   : "2 settings";
            EXPECT_EQ(told, std::vector<std::string>{
                                "The settings file " + file +
                                " ends in the middle of a line, which may have been cut. The "
                                "program goes on with the " +
                                count + " read from it; the file as it was is kept as " + file +
                                ".kept.1."});
            // A start that finds it again has said it.
            win::SetSettingsRoot(temp / "elsewhere");
            win::SetSettingsRoot(temp / "config");
            EXPECT_EQ(win::GetSetting("Zintra", "Application", "Other").size(),
                      cutShort ? 180u : 200u);
            EXPECT_EQ(told.size(), 1u);
            EXPECT_FALSE(fs::exists(file + ".kept.2"));
        } else {
            EXPECT_FALSE(fs::exists(file + ".kept.1"));
        }
        if (c.outcome == Taken) {
            EXPECT_TRUE(told.empty());
        }
        win::SaveSetting("Zintra", "Application", "Later", "2");
        EXPECT_EQ(Bytes(file + ".damaged"), "earlier");
        EXPECT_EQ(Bytes(file + ".kept"), "earlier");
        // Whatever the file was like before, the next write leaves one that is whole, with its
        // first and last line.
        EXPECT_EQ(win::detail::CheckHiveText(QByteArray::fromStdString(Bytes(file)), false).damage,
                  "");
        EXPECT_EQ(win::GetSetting("Zintra", "Application", "Later"), "2");
        const win::detail::HiveValues now = ReadWithQSettings(file);
        EXPECT_EQ(now.count("Software/VB and VBA Program Settings/Zintra/Application/Later"), 1u)
            << "written to a new file";
        // After a file is set aside, the new one starts without the old settings, so Stored must
        // not turn up in it.
        EXPECT_EQ(now.count("Software/VB and VBA Program Settings/Zintra/Application/Stored"),
                  c.outcome == SetAside || cutShort ? 0u : 1u);
        // The callback refers to this pass's told and must not outlive it.
        win::TellRegStoreDamage(nullptr);
    }
}

}  // namespace
