/*
 * Finds filters by scanning the folder's scripts with regular expressions and runs one by handing
 * a picture to the gmic program through files in a private folder. Listing and lookup both go
 * through Definitions, which reads the folder afresh on each call, so nothing is cached between
 * them. A Filter carries its own copy of what the scan found and of the runner. DoIt settles the
 * arguments, checks them, runs the program and replaces the picture only after the result has
 * passed its checks. TextScript carries the settings into a run and back out.
 */
#include "media/FilterHost.h"

#include <com/Error.h>
#include <win/PrivateFolder.h>
#include <win/Prompt.h>
#include <win/Shell.h>

#include <QImageReader>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace media {

namespace {

constexpr const char* kSource = "FilterHost";
// Filter files are small scripts; anything far larger is not one.
constexpr std::uintmax_t kMaxFilterFile = 1 << 20;

// One command as scanned: the script it came from, its default arguments joined by commas, and
// whether its body refers to arguments.
struct Definition {
    std::string name, file, defaults;
    bool scriptable = false;
};

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Gives an empty text for a file that is too large or whose size cannot be read, so such a file
// simply defines no filters.
std::string ReadSmallFile(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxFilterFile) return {};
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The commands a .gmic file defines: "name :" at the start of a line, the
// body on that line and the indented lines below it.
void ReadDefinitions(const std::filesystem::path& file, std::vector<Definition>& out) {
    // A name must start in the first column, so an indented line never opens a command. The
    // lookahead rejects a double colon after the name.
    static const std::regex head(R"(^([A-Za-z_][A-Za-z0-9_]*)\s*:(?!:)(.*)$)");
    // Matches the ways a body refers to its arguments, such as $1, ${2, $* or $"*"; one match
    // makes the filter scriptable.
    static const std::regex argument(R"(\$(\{?[0-9]|\{?\*|"\*"|=|\{=))");
    // Captures number and value of a default: ${2=5} gives 2 and 5.
    static const std::regex defaultValue(R"(\$\{([0-9]+)=([^}]*)\})");
    std::istringstream lines(ReadSmallFile(file));
    std::vector<std::pair<std::string, std::string>> bodies;
    for (std::string line; std::getline(lines, line);) {
        // With a carriage return left on, the head pattern would not match, since "." does not
        // accept one.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::smatch m;
        if (std::regex_match(line, m, head))
            bodies.emplace_back(m[1].str(), m[2].str());
        else if (!bodies.empty() && !line.empty() && line[0] != '#')
            bodies.back().second += "\n" + line;
    }
    for (const auto& [name, body] : bodies) {
        Definition d{name, file.string(), {}, std::regex_search(body, argument)};
        std::map<int, std::string> defaults;
        for (auto it = std::sregex_iterator(body.begin(), body.end(), defaultValue);
             it != std::sregex_iterator(); ++it)
            defaults.emplace(std::stoi((*it)[1].str().substr(0, 4)), (*it)[2].str());
        if (!defaults.empty()) {
            // Numbers without a default keep their place as an empty value: ${1=5} and ${3=2} give
            // "5,,2". The list stops at argument 99.
            for (int i = 1; i <= defaults.rbegin()->first && i < 100; ++i) {
                if (i > 1) d.defaults += ",";
                if (auto found = defaults.find(i); found != defaults.end())
                    d.defaults += found->second;
            }
        }
        out.push_back(std::move(d));
    }
}

// A folder that cannot be opened gives an empty list, because the error code form of the iterator
// then starts at its end.
std::vector<Definition> Definitions(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec) && Lower(entry.path().extension().string()) == ".gmic")
            files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting decides which of two files wins when both define the
    // same name.
    std::sort(files.begin(), files.end());
    std::vector<Definition> all, unique;
    for (const auto& f : files) ReadDefinitions(f, all);
    for (auto& d : all) {
        const bool seen = std::any_of(unique.begin(), unique.end(),
                                      [&](const Definition& u) { return u.name == d.name; });
        if (!seen) unique.push_back(std::move(d));
    }
    return unique;
}

}  // namespace

std::string FilterScript(const std::string& name, const std::string& arguments) {
    return "gmic " + name + (arguments.empty() ? "" : " " + arguments);
}

// An empty list passes. "-3,0.5" and "-.5" pass, "-blur" fails on its second character, and "3 1"
// fails because a space is not in the set.
bool PlainFilterArguments(const std::string& arguments) {
    for (char c : arguments) {
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) ||
                           std::string_view(".,+-_#%").find(c) != std::string_view::npos;
        if (!plain) return false;
    }
    // A leading "-" before anything but a number would read as a command.
    return arguments.size() < 2 || arguments[0] != '-' ||
           std::isdigit(static_cast<unsigned char>(arguments[1])) || arguments[1] == '.';
}

std::vector<FilterPlugin> FilterHost::Plugins() const {
    std::vector<FilterPlugin> plugins;
    for (const auto& d : Definitions(Path)) plugins.push_back({"Filter", d.scriptable, d.name});
    return plugins;
}

// The name must match exactly, including case. The filter gets a copy of Runner, so later changes
// to the host's do not reach it, but the copied cancel pointer still refers to the caller's flag,
// which must outlive the run.
std::unique_ptr<Filter> FilterHost::GetFilter(const std::string& name) const {
    for (auto& d : Definitions(Path))
        if (d.name == name)
            return std::make_unique<Filter>(d.name, d.file, d.defaults, d.scriptable, Runner);
    com::Raise(com::err::FileNotFound, kSource, "There is no filter named " + name + ".");
}

Filter::Filter(std::string name, std::string file, std::string defaults, bool scriptable,
               FilterRunner runner)
    : name_(std::move(name)),
      file_(std::move(file)),
      defaults_(std::move(defaults)),
      scriptable_(scriptable),
      runner_(std::move(runner)) {}

// The arguments TextScript records, the defaults when it is empty.
std::string Filter::Arguments() const {
    // For a scriptable filter named blur, "gmic blur" means no arguments and "gmic blur 3,1" gives
    // "3,1". "gmic blurry 3" is refused because the prefix is compared with its trailing space.
    // Without scriptable, TextScript is ignored.
    if (!scriptable_) return {};
    if (TextScript.empty()) return defaults_;
    const std::string prefix = FilterScript(name_, {});
    if (TextScript == prefix) return {};
    if (TextScript.rfind(prefix + " ", 0) != 0)
        com::Raise(com::err::InvalidProcedureCall, kSource,
                   "The settings are not those of the filter " + name_ + ".");
    return TextScript.substr(prefix.size() + 1);
}

void Filter::DoIt() {
    Cancelled = false;
    QImage* picture = Image.Picture;
    if (!picture || picture->isNull())
        com::Raise(com::err::ObjectVariableNotSet, kSource, "The filter has no picture.");
    std::string arguments = Arguments();
    if (scriptable_ && !Silent) {
        arguments = win::InputBox("Settings of the filter " + name_ + ":", name_, arguments);
        // An empty answer counts as cancelling, so the prompt cannot be used to choose empty
        // settings. Picture and TextScript stay as they were.
        if (arguments.empty()) {
            Cancelled = true;
            return;
        }
    }
    // Checked after the prompt, so that defaults, recorded settings and typed ones all pass
    // through the same test.
    if (!PlainFilterArguments(arguments))
        com::Raise(com::err::InvalidProcedureCall, kSource,
                   "The settings \"" + arguments + "\" are not a list of values.");

    // Fixed names in a folder of our own: nothing of the user's paths reaches
    // gmic's command line, where it would be parsed.
    win::PrivateFolder work("zintra-filter");
    if (work.Path().empty()) com::Raise(com::err::PathNotFound, kSource, work.Error());
    std::error_code ec;
    std::filesystem::copy_file(file_, work.File("filter.gmic"), ec);
    if (ec) com::Raise(com::err::FileNotFound, kSource, "The filter file cannot be read.");
    const QSize size = picture->size();
    // The picture is handed over as 24-bit RGB, so an alpha channel does not reach the filter.
    if (!picture->convertToFormat(QImage::Format_RGB888)
             .save(QString::fromStdString(work.File("in.png")), "PNG"))
        com::Raise(com::err::PermissionDenied, kSource, "The picture cannot be handed over.");

    // For blur with "3,1" the command line reads: gmic -v -1 filter.gmic in.png blur 3,1 -o
    // out.png. The script comes before the command it defines, and the bare file names resolve
    // against the working folder set below.
    std::vector<std::string> args{"-v", "-1", "filter.gmic", "in.png", name_};
    if (!arguments.empty()) args.push_back(arguments);
    args.insert(args.end(), {"-o", "out.png"});
    win::ShellOptions options;
    options.cancel = runner_.cancel;
    options.timeout = runner_.timeLimit;
    options.whileWaiting = runner_.whileWaiting;
    options.workingFolder = work.Path();
    const win::ShellResult run = win::ShellAndWait(runner_.program, args, options);
    // The exit code is looked at last, so that a program that never started, ran too long or was
    // stopped is reported as such and not as a failed filter.
    if (!run.started) com::Raise(com::err::CannotCreateObject, kSource, run.error);
    if (run.timedOut)
        com::Raise(com::err::ObjectErrorBase + 1, kSource, "The filter took too long.");
    if (run.cancelled)
        com::Raise(com::err::ObjectErrorBase + 2, kSource, "The filter was stopped.");
    if (run.exitCode != 0) com::Raise(com::err::ObjectErrorBase + 3, kSource, "The filter failed.");

    QImageReader reader(QString::fromStdString(work.File("out.png")), "PNG");
    // The size from the header, before a picture of any size is decoded.
    if (reader.size() != size)
        com::Raise(com::err::ObjectErrorBase + 4, kSource,
                   "The filter gave no picture of the same size.");
    // A file with a good header can still fail to decode, which gives a null picture, so the
    // result is checked again before it replaces the caller's.
    QImage result = reader.read();
    if (result.isNull() || result.size() != size)
        com::Raise(com::err::ObjectErrorBase + 4, kSource,
                   "The filter gave no picture of the same size.");
    *picture = result.convertToFormat(picture->format());
    // Reached only on success: a run that raised leaves the earlier settings in place. Setting
    // this text on a silent filter of the same name repeats the run.
    TextScript = FilterScript(name_, arguments);
}

}  // namespace media
