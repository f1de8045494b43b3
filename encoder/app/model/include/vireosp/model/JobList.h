// The job list without its window: the jobs in encoding order, the default
// settings every added file takes, the list's file name and modified state,
// and how a file becomes a job.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vireo/sources/Job.h"
#include "vireosp/model/Templates.h"

namespace vireosp {

using job_ptr = std::unique_ptr<sources::job, void (*)(sources::job*)>;
job_ptr make_job();  // job_init'ed; deleted with its clips

inline constexpr int kColumns = 6;
using row_texts = std::array<std::string, kColumns>;

// The six texts of a row.
row_texts list_row_texts(const sources::job& j);

// Copies the settings a new job takes from the defaults.
void apply_default_settings(sources::job& j, const sources::job& defaults);

// The four output names of a job for the source path under the current
// settings (may switch a missing output folder to the start-up folder).
void set_output_names(sources::job& j, const sources::job& defaults, const std::string& path);

// The file part of a path; the extension text of an audio kind (0, 2, 3);
// a base with its extension replaced by `extension` (added when it has none).
std::string name_part(const std::string& path);
std::string audio_extension(int32_t mode);
std::string with_extension(const std::string& base, const std::string& extension);

// The extension of a path: the text after the last "." of its file-name part,
// or nothing.
bool path_extension(const std::string& path, std::string& extension);

// The open dialog's filter of the source files the program reads.
inline constexpr const char* kSourceFilter =
    "Movie Files (*.avi,*.mov,*.dv,*.dif)|*.avi;*.mov;*.dv;*.dif|Image Files "
    "(*.tga,*.tif,*.bmp,*.jpg)|*.tga;*.tif;*.bmp;*.jpg";

// Calls `add` for each dropped file and for the files (not the sub-folders,
// hidden files or their contents) of each dropped folder, in name order;
// paths that cannot be read are reported and skipped.
void for_each_dropped_file(const std::vector<std::string>& paths,
                           const std::function<void(const std::string&)>& add);

// The output sampling frequency for a source's: 48,000, 32,000 or 44,100 by
// the family of the rate.
uint32_t output_sample_rate(uint32_t rate);

class JobList {
public:
    JobList();

    // Hooks the window fills: the Encode setting dialog for a new job asked
    // for (result < 1 drops it; unset: the job is added as it stands); a row
    // was inserted, removed or rewritten, or the title or modified state changed.
    std::function<int(sources::job&)> ask_settings;
    std::function<void()> changed;

    size_t size() const { return jobs_.size(); }
    sources::job& at(size_t i) { return *jobs_[i]; }
    const sources::job& at(size_t i) const { return *jobs_[i]; }
    sources::job& defaults() { return *defaults_; }
    TemplateMenu& templates() { return templates_; }

    // Adds the file as a job at `position` (advanced when a row was added).
    // Control lists (eclext) are read instead. Problems are shown through the
    // prompt service; false when nothing was added.
    bool add_file(const std::string& path, size_t& position, bool ask);
    // Adds a dropped folder's files (not its sub-folders) or a dropped file.
    void add_dropped(const std::vector<std::string>& paths, bool ask);

    void insert(size_t position, job_ptr j);
    void remove(size_t i);
    void clear();
    void move(size_t from, size_t to);
    void copy_row(size_t i);  // the copy goes above row i

    // Title and file name.
    const std::string& file_name() const { return file_name_; }
    bool modified() const { return modified_; }
    void set_modified(bool modified);
    void set_unnamed();
    void set_file_name(const std::string& path);
    std::string window_title() const;
    bool save_enabled() const { return save_enabled_; }
    bool save_as_enabled() const { return save_as_enabled_; }

    // The save question before New, Open, Encode and exit: false when the
    // user cancelled (only offered with_cancel).
    bool save_question(bool with_cancel);

    // Control lists: false after the string-64/65/41 box. The reader appends the
    // file's jobs; a list that held no row becomes that file, unmodified, and
    // one that held rows keeps its name and is modified.
    bool write_control_list(const std::string& path);
    bool read_control_list(const std::string& path);

    // Flags of the command line.
    int run_mode = 0;  // 0 none, 1 auto, 2 batch
    bool verbose = false;
    // Files named on command lines and whether each became a job.
    int files_named = 0, files_failed = 0;

private:
    void notify();
    std::vector<job_ptr> jobs_;
    job_ptr defaults_;
    TemplateMenu templates_;
    std::string file_name_;
    bool modified_ = false, save_enabled_ = false, save_as_enabled_ = false;
};

// The program title, "Vireo Studio".
std::string program_title();

// The encoder core's version texts: the start banner's and the About page's.
struct core_version {
    const char* version;
    const char* date;
    const char* time;
};
core_version core_version_texts();

}  // namespace vireosp
