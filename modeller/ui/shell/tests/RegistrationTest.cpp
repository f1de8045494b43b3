#include "ShellFixture.h"

#include <QCoreApplication>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <outfile/Output.h>

#include <filesystem>
#include <map>

namespace shelltest {
namespace {

namespace fs = std::filesystem;

std::map<std::string, fs::file_time_type> Snapshot(const fs::path& root) {
    std::map<std::string, fs::file_time_type> files;
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files[e.path().string()] = e.last_write_time();
    return files;
}

// Run in a process of its own by the test below (and only there, so it is
// disabled in the list): what a new process's MIME database says of a scene
// file.
TEST(MimeProbe, DISABLED_SceneFileType) {
    QByteArray file = qgetenv("ZINTRA_MIME_PROBE");
    ASSERT_FALSE(file.isEmpty()) << "run by DesktopRegistration";
    EnsureApp();
    QMimeDatabase db;
    EXPECT_EQ(
        db.mimeTypeForFile(QString::fromLocal8Bit(file), QMimeDatabase::MatchExtension).name(),
        "application/x-zintra-scene");
}

TEST_F(ShellTest, DesktopRegistration) {
    // A program folder that needs quoting in Exec.
    const std::string program = dir.file("my $apps");
    fs::create_directories(program);
    win::SetProgramFolder(program);
    const fs::path data = dir.file("data");
    EXPECT_TRUE(modMain::RegisterFileTypes());
    std::string entry;
    ASSERT_TRUE(win::ReadFile((data / "applications/zintra.desktop").string(), entry));
    EXPECT_NE(entry.find("Exec=\"" + dir.file("my \\\\$apps") + "/zintra\" %f\n"),
              std::string::npos)
        << entry;
    QString validate = QStandardPaths::findExecutable("desktop-file-validate");
    if (!validate.isEmpty()) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(validate,
                {QString::fromStdString((data / "applications/zintra.desktop").string())});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    }
    if (!QStandardPaths::findExecutable("update-mime-database").isEmpty()) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZINTRA_MIME_PROBE", "/somewhere/x.ztr");
        env.insert("XDG_DATA_HOME", QString::fromStdString(data.string()));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=MimeProbe.*", "--gtest_also_run_disabled_tests"});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    }

    // A second start writes nothing.
    auto before = Snapshot(data);
    EXPECT_FALSE(modMain::RegisterFileTypes());
    EXPECT_EQ(Snapshot(data), before);

    // A deleted material-library type comes back alone.
    const fs::path zlm = data / "mime/packages/application-x-zintra-material-library.xml";
    fs::remove(zlm);
    EXPECT_FALSE(modMain::RegisterFileTypes());
    EXPECT_TRUE(fs::exists(zlm));
    auto after = Snapshot(data);
    for (const auto& [path, time] : before) {
        if (path == zlm.string() || path.find("/mime/packages/") == std::string::npos) continue;
        EXPECT_EQ(after[path], time) << path;
    }

    // Another program's entry: all five are written again.
    outfile::WriteWhole((data / "applications/zintra.desktop").string(),
                        "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\n");
    fs::remove(data / "mime/packages/application-x-zintra-scene.xml");
    EXPECT_TRUE(modMain::RegisterFileTypes());
    ASSERT_TRUE(win::ReadFile((data / "applications/zintra.desktop").string(), entry));
    EXPECT_NE(entry.find("Name=Zintra"), std::string::npos);
}

}  // namespace
}  // namespace shelltest
