// The program's entry: the single-instance hand-over, the uninstall switch,
// start-up and shutdown, and the windowless runs of -batch and -auto.
#include "vireosp/ui/Program.h"

#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDataStream>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "com/MessageText.h"
#include "com/ProcessState.h"
#include "outfile/BrokenPipe.h"
#include "vireo/sources/FrameRing.h"
#include "vireo/tools/Removal.h"
#include "vireosp/dialogs/Japanese.h"
#include "vireosp/model/CommandLine.h"
#include "vireosp/model/PcmWriter.h"
#include "vireosp/model/Settings.h"
#include "vireosp/model/Text.h"
#include "vireosp/run/EncodeRun.h"
#include "vireosp/run/RunState.h"
#include "vireosp/ui/InstanceSocket.h"
#include "vireosp/ui/MainWindow.h"
#include "win/Prompt.h"
#include "win/QtPromptService.h"
#include "win/Registry.h"
#include "win/Settings.h"

namespace vireosp {

namespace {

// Carries a signal from its handler to the event loop: written at [1], read at [0]. It stays at -1
// until a windowless start opens it.
int g_signal_pipe[2] = {-1, -1};

// A signal handler may call very little, and write() is allowed. The real stopping is done by the
// notifier at the other end of the pipe.
void on_signal(int) {
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(g_signal_pipe[1], &c, 1);
}

// Windowless prompts: each box goes to standard error with its caption; a
// question is answered No (the save question), others with their default.
class StderrPrompts : public win::NonInteractivePromptService {
public:
    int32_t MsgBox(const std::string& prompt, int32_t style, const std::string& title) override {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), prompt.c_str());
        // The low three bits of the style hold the set of buttons; icon and default-button bits
        // lie above and are masked off.
        const int32_t buttons = style & 7;
        if (buttons == win::vbYesNo || buttons == win::vbYesNoCancel) return win::vbNo;
        return win::MsgBoxDefaultAnswer(style);
    }
};

// The first character is the option sign and the case does not matter, so -BATCH counts as batch.
// A lone sign is too short to be one.
bool is_run_word(const std::string& w) {
    if (w.size() < 2 || !is_option_word(w)) return false;
    const std::string t = w.substr(1);
    return strcasecmp(t.c_str(), "batch") == 0 || strcasecmp(t.c_str(), "auto") == 0;
}

}  // namespace

// The folder goes first and then the words; read_hand_over_block must read them in that order.
// Each array carries its length, so a word may hold spaces or line breaks.
QByteArray hand_over_block(const std::vector<std::string>& words, const std::string& folder) {
    QByteArray block;
    QDataStream out(&block, QIODevice::WriteOnly);
    QList<QByteArray> list;
    for (const std::string& w : words) list << QByteArray::fromStdString(w);
    out << QByteArray::fromStdString(folder) << list;
    return block;
}

// When the block is still incomplete the transaction rolls the stream back and false is returned,
// with words and folder untouched. The caller tries again from the start of the block when more
// bytes arrive.
bool read_hand_over_block(QDataStream& in, std::vector<std::string>& words, std::string& folder) {
    in.startTransaction();
    QByteArray where;
    QList<QByteArray> list;
    in >> where >> list;
    if (!in.commitTransaction()) return false;
    folder = where.toStdString();
    words.clear();
    for (const QByteArray& w : list) words.push_back(w.toStdString());
    return true;
}

namespace {

// Sends the words to a running instance; true when it took them. They go as
// bytes, with the folder they were given in, so that a relative name is the
// sender's file and a name that is no UTF-8 keeps its bytes.
bool hand_over(const std::vector<std::string>& words) {
    // Only a window of the user's own takes the words.
    const int fd = connect_to_window();
    // No window to talk to: the caller goes on and opens its own.
    if (fd < 0) return false;
    QLocalSocket socket;
    if (!socket.setSocketDescriptor(fd)) {
        ::close(fd);
        return false;
    }
    std::error_code ec;
    // The error_code form does not throw when the current folder has been deleted; an empty folder
    // is sent then.
    const std::string folder = std::filesystem::current_path(ec).string();
    socket.write(hand_over_block(words, ec ? std::string() : folder));
    socket.flush();
    // Waits up to 30 seconds for the answer. Without one this start counts as not taken and goes
    // on by itself.
    if (!socket.waitForReadyRead(30000)) return false;
    return socket.readAll().startsWith("ok");
}

// readlink adds no terminating zero, so the string is built from the returned length. A failure
// gives an empty string, which builtin_uninstall refuses.
std::string program_file() {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

void print_banner(const char* format) {
    std::printf("%s\n", local_time_text(format).c_str());
}

}  // namespace

// Removes the accompanying files, then the program, then the settings, and goes on to the next
// stage just when the one before left nothing behind. Returns 0 after a full removal and 1
// otherwise.
int builtin_uninstall(const std::string& self) {
    constexpr const char* kTitle = "Vireo Studio uninstall";
    // No slash means that the path is unknown. A slash at place 0 would leave an empty folder
    // name, so that is refused too.
    const size_t slash = self.find_last_of('/');
    if (slash == std::string::npos || slash == 0) {
        win::MsgBox("The program's file is not known, so nothing was removed.", win::vbExclamation,
                    kTitle);
        return 1;
    }
    const std::string folder = self.substr(0, slash);
    vireo_removal::kept_files kept;
    for (const char* name :
         {"license.txt", "history.txt", "vireospt.hlp", "vireospt.gid", "vireospt.pdf"})
        kept.remove(folder, name);
    // The program goes last, and only with the rest: a second run needs it.
    if (kept.empty()) kept.remove(folder, self.substr(slash + 1));
    if (!kept.empty()) {
        std::string message = "These files could not be removed:\n";
        for (const std::string& line : kept.lines()) message += line + "\n";
        message += "\nThe settings are kept, so that a second -uninstall can finish the removal.";
        win::MsgBox(message, win::vbExclamation, kTitle);
        return 1;
    }
    std::string refused;
    // A key that is not there counts as removed, so a repeated removal does not fail on what the
    // first one already dropped. Other refusals are collected and told together.
    const auto drop = [&](win::Hive hive, const std::string& key) {
        const win::RegResult r = win::RegDeleteTree(hive, key);
        if (r != win::RegResult::Success && r != win::RegResult::FileNotFound)
            refused += key + ": " + win::RegResultText(r) + "\n";
    };
    drop(win::Hive::LocalMachine,
         "Software/Microsoft/Windows/CurrentVersion/Uninstall/Vireo Studio");
    drop(win::Hive::LocalMachine, kProductKey);
    const std::string templates = std::string(kProductKey) + "/template/";
    // One subkey for each of the 16 slots, named by a hex digit: slot 10 is the key ending in a.
    // They go before the template key that holds them.
    for (int i = 0; i < 16; ++i) drop(win::Hive::CurrentUser, templates + "0123456789abcdef"[i]);
    drop(win::Hive::CurrentUser, templates);
    drop(win::Hive::CurrentUser, kProductKey);
    if (!refused.empty()) {
        const std::string problem = win::RegHiveProblem(win::Hive::CurrentUser);
        win::MsgBox("The program's files were removed, but these settings could not be:\n" +
                        refused + (problem.empty() ? std::string() : "\n" + problem),
                    win::vbExclamation, kTitle);
        return 1;
    }
    win::MsgBox("The program has been removed.", win::vbInformation, kTitle);
    return 0;
}

namespace {

// A settings file that was not written whole is said once, where it is
// found: in a box on the window's thread, or on stderr without a window.
void tell_store_damage(bool windowless) {
    win::TellRegStoreDamage([windowless](const std::string& words) {
        // With a window the box is queued to the application's thread, since the report may come
        // from another one. The text is captured by value because it is shown later.
        if (windowless || !qApp) {
            win::MsgBox(words, win::vbExclamation);
            return;
        }
        QMetaObject::invokeMethod(
            qApp, [words] { win::MsgBox(words, win::vbExclamation); }, Qt::QueuedConnection);
    });
}

// The first template the set-up could not store.
void tell_template_setup(const TemplateMenu& menu) {
    if (!menu.failure().empty()) win::MsgBox(menu.failure() + ".", win::vbExclamation);
}

}  // namespace

// Decides first whether the start runs without a window, then either hands its words to a running
// window, encodes the list at once, or opens a window and runs the event loop. The result is the
// process's exit status.
int program_main(int argc, char** argv) {
    // A named output whose reader has gone (a pipe) is that write's failure,
    // said with its name: exit 1 in batch, the window lives. First, before the
    // keeper of a plug-in's call takes the program's signal handling.
    outfile::FailWritesToClosedPipes();
    // Without buffering, progress lines appear at once even when the output goes to a file or
    // pipe.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // A file-size limit shows as a failed write with its reason, not as a kill;
    // the programs it starts still get the default.
    com::FailWritesPastFileSizeLimit();
    std::vector<std::string> words(argv, argv + argc);
    // Help is answered when it is the sole word, before any application object exists, so it works
    // without a display.
    if (words.size() == 2 && (words[1] == "--help" || words[1] == "-h")) {
        std::printf(
            "Usage: vireosp [options] [files...]\n"
            "The MPEG-1/MPEG-2 encoder's job list. Each file becomes a job at the end of the "
            "list.\n"
            "  -verbose        one statistics line per group of pictures, and one at the end\n"
            "  -batch, -auto   encode the whole list without a window, then end\n"
            "                  (exit status 0 only when every file was added and every job "
            "succeeded)\n"
            "  -a FILE         separate audio file of the last job\n"
            "  -t NAME         load the template NAME into the settings of later files\n"
            "  -ecl FILE       read an encoder control list\n"
            "  -uninstall      remove the program, its files and its settings\n"
            "A second start hands its words to the running window.\n");
        return 0;
    }
    // This has to be known before the application object is made: a QApplication needs a display,
    // a QCoreApplication does not.
    bool windowless = is_uninstall_command(words);
    for (size_t i = 1; i < words.size(); ++i) windowless = windowless || is_run_word(words[i]);
    win::SetAppTitle(program_title());

    // Declared outside the blocks below so that the application outlives the list, the window and
    // the notifiers.
    std::unique_ptr<QCoreApplication> app;
    const auto translate = [&] { install_translation(*app); };
    if (windowless) {
        app = std::make_unique<QCoreApplication>(argc, argv);
        translate();
        win::SetPromptService(std::make_shared<StderrPrompts>());
        // Never handed over: a running window must not stand in for the removal.
        if (is_uninstall_command(words)) return builtin_uninstall(program_file());
    } else {
        app = std::make_unique<QApplication>(argc, argv);
        translate();
        // The hand-over comes before the settings are read and the writers made, so a start that
        // is taken over leaves both alone.
        if (hand_over(words)) return 0;
        win::SetPromptService(std::make_shared<win::QtPromptService>());
    }

    print_banner("***** Vireo Studio started at %Y/%m/%d %H:%M:%S *****");
    const core_version v = core_version_texts();
    std::printf("SDK version %s (built at %s %s)\n", v.version, v.date, v.time);
    // Set up before the settings are read, so that damage found by that reading is reported.
    tell_store_damage(windowless);
    read_program_settings();
    sources::frame_ring_create();
    create_writers();

    int code = 0;
    {
        // The inner block ends the list and the window before delete_writers runs below.
        JobList list;
        if (windowless) {
            // If no pipe can be made, the handlers are not installed either, and a signal ends the
            // program in the default way.
            if (::pipe(g_signal_pipe) == 0) {
                auto* notifier =
                    new QSocketNotifier(g_signal_pipe[0], QSocketNotifier::Read, app.get());
                // Runs in the event loop, outside the signal handler. Clearing passes_left leaves
                // no further pass to start, and stop_flag is what the job loop below tests.
                QObject::connect(notifier, &QSocketNotifier::activated, app.get(), [] {
                    char c;
                    [[maybe_unused]] ssize_t n = ::read(g_signal_pipe[0], &c, 1);
                    run_state& run = the_run();
                    run.passes_left = 0;
                    run.stop_flag = 1;
                    run.stop.set();
                });
                ::signal(SIGINT, on_signal);
                ::signal(SIGTERM, on_signal);
            }
            TemplateMenu& menu = list.templates();
            // The templates are set up before the command line is processed, because -t loads one
            // by its name.
            menu.setup(list.defaults());
            tell_template_setup(menu);
            process_command_line(list, words);
            the_run().verbose = list.verbose;
            // A file that could not be added already makes the exit status 1, even if the jobs
            // that are there all succeed.
            bool all = list.files_failed == 0;
            if (list.run_mode != 0) {
                // Without a window nobody answers the save question: the list is not saved.
                // A signal during an uncompressed audio file stops it too.
                pcm_progress pcm;
                // No exec() runs in this branch, so events must be processed here for the notifier
                // to see a signal. Returning true stops the audio file.
                pcm.step = [](uint32_t) {
                    QCoreApplication::processEvents();
                    return the_run().stop_flag != 0;
                };
                for (size_t i = 0; i < list.size() && the_run().stop_flag == 0; ++i) {
                    bool stopped = false;
                    const run_outcome o = encode_dialog_run(list.at(i), &stopped, nullptr, &pcm);
                    if (o != run_outcome::finished) all = false;
                    if (the_run().stop_flag != 0) stopped = true;
                    // The number of jobs not yet started: with 5 jobs and a stop during the
                    // second, i is 1 and rest is 3.
                    const size_t rest = list.size() - i - 1;
                    // A stop that came once the job's files were in place ends the list there.
                    const bool done = o == run_outcome::finished;
                    // A stop that came after the last job had finished cost nothing, so it is not
                    // reported and does not change the exit status.
                    if (stopped && !(done && rest == 0)) {
                        all = false;
                        const sources::job& j = list.at(i);
                        // A job without a clip is named by its output file.
                        const std::string source =
                            j.first_clip ? j.first_clip->video_path : j.output_file;
                        const char* text =
                            done && rest == 1
                                ? "Stopped by the user at the end of job %1 of %2 (%3): that job "
                                  "was finished and the one after it was not started."
                            : done ? "Stopped by the user at the end of job %1 of %2 (%3): that "
                                     "job was finished and the %4 after it were not started."
                            : rest == 0 ? "Stopped by the user during job %1 of %2 (%3): that job "
                                          "was not finished."
                            : rest == 1 ? "Stopped by the user during job %1 of %2 (%3): that "
                                          "job was not finished and the one after it was not "
                                          "started."
                                        : "Stopped by the user during job %1 of %2 (%3): that "
                                          "job was not finished and the %4 after it were not "
                                          "started.";
                        const QString t = QString::fromStdString(tr_text(text)),
                                      at = QString::number(i + 1),
                                      of = QString::number(list.size()),
                                      file = QString::fromStdString(com::DisplayPath(source));
                        // The fourth argument goes in just for the texts that contain %4. All are
                        // replaced in one call, so a file name that itself contains something like
                        // %1 is not filled in again.
                        win::MsgBox((rest > 1 ? t.arg(at, of, file, QString::number(rest))
                                              : t.arg(at, of, file))
                                        .toStdString(),
                                    win::vbInformation);
                        break;
                    }
                }
            }
            code = all ? 0 : 1;
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGTERM, SIG_DFL);
        } else {
            std::string unheard;
            // Listening begins before the window is built; starts that arrive meanwhile wait until
            // the event loop runs. A negative result leaves the reason in unheard.
            const int listener = listen_for_starts(&unheard);
            list.templates().setup(list.defaults());
            tell_template_setup(list.templates());
            // Built after the templates are set up, because the constructor fills the Template
            // menu from them.
            MainWindow window(list);
            // A start's words: the sender is released as soon as the block is whole, and its
            // words are processed afterwards, boxes and all.
            const auto hear = [&](int fd) {
                auto* s = new QLocalSocket(&window);
                // A refused descriptor still belongs to this code, so it is closed here along with
                // the socket object.
                if (!s->setSocketDescriptor(fd)) {
                    ::close(fd);
                    delete s;
                    return;
                }
                QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
                // One stream per connection, kept alive by the lambda that shares it, so that a
                // block can be put together over several readyRead signals.
                auto in = std::make_shared<QDataStream>(s);
                QObject::connect(s, &QLocalSocket::readyRead, &window, [&, s, in] {
                    // The block may come in several reads.
                    std::vector<std::string> w;
                    std::string folder;
                    if (!read_hand_over_block(*in, w, folder)) return;
                    // This is the answer that hand_over waits for in the other process.
                    s->write("ok");
                    s->flush();
                    s->disconnectFromServer();
                    // The zero timer lets the socket's handler return before files are added or a
                    // long run begins. Words and folder are copied, as the locals are gone by
                    // then.
                    QTimer::singleShot(0, &window, [&, w, folder] {
                        window.showNormal();
                        window.raise();
                        window.activateWindow();
                        // The first word is the sender's program name. A second start without
                        // files therefore just brings the window to the front.
                        if (w.size() >= 2 && process_command_line(list, w, folder) &&
                            window.save_question(false))
                            window.run_job_list();
                        the_run().verbose = list.verbose;
                    });
                });
            };
            std::unique_ptr<QSocketNotifier> starts;
            if (listener >= 0) {
                starts = std::make_unique<QSocketNotifier>(listener, QSocketNotifier::Read);
                QObject::connect(starts.get(), &QSocketNotifier::activated, &window, [&] {
                    // A notifier fires again as long as something is waiting, so without the pause
                    // of 100 ms it would spin while no descriptor is free.
                    if (take_waiting_starts(listener, hear)) return;
                    // No descriptor left: the queue keeps the starts until some are closed.
                    starts->setEnabled(false);
                    QTimer::singleShot(100, &window, [&] { starts->setEnabled(true); });
                });
            }
            // Processed after the window exists, so that its changed callback shows the added
            // files. The result says whether to start encoding, which waits for the event loop.
            const bool start = process_command_line(list, words);
            the_run().verbose = list.verbose;
            window.show();
            if (listener < 0)
                QTimer::singleShot(0, &window, [unheard] {
                    win::MsgBox(tr_text("A second start of the program cannot hand its files to "
                                        "this window, and starts a window of its own:") +
                                    "\n" + unheard,
                                win::vbExclamation);
                });
            if (start)
                QTimer::singleShot(0, &window, [&] {
                    if (window.save_question(false)) window.run_job_list();
                });
            app->exec();
            // The notifier is destroyed before its descriptor is closed, so it does not watch a
            // closed one.
            starts.reset();
            if (listener >= 0) ::close(listener);
        }
    }
    // By now the list and the window are gone, so no job can still be using the writers.
    delete_writers();
    std::printf("fexp thread terminated.\n");
    print_banner("***** Vireo Studio shutting down at %Y/%m/%d %H:%M:%S *****");
    return code;
}

}  // namespace vireosp
