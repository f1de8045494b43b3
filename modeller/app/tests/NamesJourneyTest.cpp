// Files whose names are no UTF-8 (Latin-1 from an older system, bytes a file
// manager hands over through the desktop entry): the command line and
// File > Import open them by their own bytes, and the messages show their
// names without the control and direction characters they may hold.
#include "JourneyHarness.h"

#include <com/MessageText.h>

namespace journey {

namespace {

const std::string kTriangle =
    "xof 0303txt 0032\nMesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }\n";

// The messages shown, in order.
std::vector<std::string> Messages(const win::testing::ScriptedPromptService& prompts) {
    std::vector<std::string> texts;
    for (const win::testing::Prompt& p : prompts.Shown())
        if (p.kind == win::testing::PromptKind::Message) texts.push_back(p.text);
    return texts;
}

std::string LastShown(const win::testing::ScriptedPromptService& prompts) {
    const auto texts = Messages(prompts);
    return texts.empty() ? std::string() : texts.back();
}

}  // namespace

TEST_F(JourneyTest, FilesNamedByBytesThatAreNoUtf8OpenByThoseBytes) {
    // A DirectX file named in Latin-1, on the command line as the desktop
    // entry's %f hands it over: its mesh is the new document's object.
    const std::string x = dir.file("caf\xE9.x");
    std::ofstream(x, std::ios::binary) << kTriangle;
    frmMain& w = Start(x);
    ASSERT_EQ(ObjectKeys(w).size(), 1u);

    // File > Import of the same bytes (the open dialog's answer) adds one more.
    prompts->AnswerOpen(x);
    Trigger(w.findChild<QAction*>("mnuFileImportDirectX"));
    ASSERT_EQ(ObjectKeys(w).size(), 2u);
    EXPECT_TRUE(Messages(*prompts).empty()) << LastShown(*prompts);

    // Saved, renamed to bytes that are no UTF-8, and named on the command line:
    // the scene opens with both objects, not as a file not found.
    const std::string saved = dir.file("saved.ztr");
    prompts->AnswerSave(saved);
    Trigger(w.Action("File.Save"));
    ASSERT_TRUE(win::FileExists(saved));
    Close();
    const std::string scene = dir.file("bad\xFF\xFE.ZTR");
    std::filesystem::rename(saved, scene);
    frmMain& again = Start("\"" + scene + "\"");
    EXPECT_EQ(ObjectKeys(again).size(), 2u);
    EXPECT_TRUE(Messages(*prompts).empty()) << LastShown(*prompts);
    Close();

    // A file of such a name that holds no scene is found, and refused as one.
    const std::string junk = dir.file("junk\xFF.ZTR");
    std::ofstream(junk, std::ios::binary) << "not a scene";
    prompts->AnswerMsgBox(win::vbOK);
    Start(junk);
    EXPECT_EQ(LastShown(*prompts), "File Format Invalid. Opening a New Zintra Document.");
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// A .x whose name holds controls and direction marks, cut short: the
// refusal names the file in its display form.
TEST_F(JourneyTest, AFileNamesControlAndDirectionCharactersOnlyInItsDisplayForm) {
    frmMain& w = Start("");
    const std::string name = "n_\xE2\x80\xAEgpj.exe\x1B[2J\t\xC2\x85.x";
    const std::string cut = dir.file(name);
    std::ofstream(cut, std::ios::binary) << kTriangle.substr(0, 30);
    prompts->AnswerOpen(cut).AnswerMsgBox(win::vbOK);
    Trigger(w.findChild<QAction*>("mnuFileImportDirectX"));
    const std::string refusal = LastShown(*prompts);
    EXPECT_NE(refusal.find(com::DisplayPath(cut)), std::string::npos) << refusal;
    for (const char* raw : {"\xE2\x80\xAE", "\x1B", "\t", "\xC2\x85"})
        EXPECT_EQ(refusal.find(raw), std::string::npos) << refusal;
    EXPECT_TRUE(ObjectKeys(w).empty());
    EXPECT_TRUE(prompts->Unexpected().empty());
}

}  // namespace journey
