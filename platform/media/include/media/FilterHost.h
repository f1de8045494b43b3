// Image filters of a filter folder: every command defined in a ".gmic" file
// there is a filter, run over a picture by the gmic program. A filter whose
// command takes arguments is scriptable: its arguments are its settings.
#pragma once

#include <QImage>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace media {

struct FilterPlugin {
    std::string Type = "Filter";
    bool Scriptable = false;
    std::string Name;
};

// What runs a filter; shared by the host and its filters.
struct FilterRunner {
    std::string program = "gmic";
    std::chrono::milliseconds timeLimit{60000};
    const std::atomic<bool>* cancel = nullptr;  // set to stop a running filter
    std::function<void()> whileWaiting;         // e.g. to keep windows drawn
};

class Filter {
public:
    // The picture the filter works on, changed in place by DoIt.
    struct ImageSlot {
        QImage* Picture = nullptr;
    };

    Filter(std::string name, std::string file, std::string defaults, bool scriptable,
           FilterRunner runner);

    // False: a scriptable filter asks for its settings (the prompt service's
    // input box, offering the current ones) before it runs.
    bool Silent = true;
    // The settings: "gmic NAME ARGUMENTS". Set it to run with recorded
    // settings; after DoIt it holds the settings used.
    std::string TextScript;
    ImageSlot Image;
    // True after DoIt when the user cancelled the settings.
    bool Cancelled = false;
    const std::string& Name() const { return name_; }
    bool Scriptable() const { return scriptable_; }

    // Runs the filter over Image.Picture. Raises com::Error when it cannot
    // run, fails, overruns its time limit or gives a picture of another
    // size; the picture is then unchanged.
    void DoIt();

private:
    std::string Arguments() const;

    std::string name_, file_, defaults_;
    bool scriptable_;
    FilterRunner runner_;
};

class FilterHost {
public:
    // The filter folder.
    std::string Path;
    FilterRunner Runner;

    // The filters of the folder: files in name order, commands in file order;
    // a name defined twice counts once (the first).
    std::vector<FilterPlugin> Plugins() const;
    // Raises com::Error when the folder has no filter of that name.
    std::unique_ptr<Filter> GetFilter(const std::string& name) const;
};

// The settings text of a filter run with `arguments` ("" for none).
std::string FilterScript(const std::string& name, const std::string& arguments);
// Whether `arguments` is a plain argument list (values, commas, signs) that
// gmic cannot read as further commands or substitutions.
bool PlainFilterArguments(const std::string& arguments);

}  // namespace media
