// The export entry: start-up, shut-down, the sub-format enumerations, the
// settings dialog and the export; the property list by which a host knows the
// file; and the uninstall entry.
#include "vireo/premiere/Plugin.h"
#include "vireosp/model/Text.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "vireo/premiere/Dialogs.h"
#include "vireo/premiere/Japanese.h"
#include "vireo/premiere/Runtime.h"
#include "vireo/tools/Removal.h"
#include "vireo/vireo.h"
#include "vireosp/dialogs/Help.h"
#include "win/Prompt.h"
#include "win/Registry.h"

// C linkage keeps the names unmangled, so that a host can look them up by name; the visibility
// attribute exports them even from a library built with hidden symbols.
#define VIREO_EXPORT extern "C" __attribute__((visibility("default")))

namespace vireo_premiere {

// The host calls in once per selector, so whatever must last from one call to the next lives in
// this single object.
plugin_state& state() {
    static plugin_state s;
    return s;
}

// Takes the English wording, because the translation happens here; a caller that translated first
// would have its text looked up twice.
int message(const std::string& text, int32_t style) {
    return win::MsgBox(vireosp::tr_text(text.c_str()), style, "Vireo Studio");
}

namespace {

// Takes memory from the host's allocator, for blocks that are handed over to the host. Gives null
// when a link in the host's function tables is missing, so callers must test the result.
void* new_block(int32_t bytes) {
    zp_std_params* std = state().std;
    if (std == nullptr || std->funcs == nullptr || std->funcs->memory == nullptr ||
        std->funcs->memory->new_block == nullptr)
        return nullptr;
    return std->funcs->memory->new_block(bytes);
}

// Counterpart of new_block for blocks that belong to the host's allocator; they must not go to
// free or delete. Without a dispose function in the host's table the block is left alone.
void dispose_block(void* block) {
    zp_std_params* std = state().std;
    if (block && std && std->funcs && std->funcs->memory && std->funcs->memory->dispose_block)
        std->funcs->memory->dispose_block(block);
}

// Prepares the state the other selectors rely on: the host's tables, the extensions, the working
// record with its timecode functions, and the two workers. Failures on the way are shown or
// logged, but do not stop the start-up.
void startup(zp_std_params* std, zp_compiler_info* info) {
    plugin_state& st = state();
    st.std = std;
    zp_window_funcs* w = std && std->suites ? std->suites->windows : nullptr;
    st.main_window = w && w->main_window ? w->main_window() : nullptr;
    const std::string folder = vireo_removal::read_install_path();
    // Without a recorded install path the help path stays empty, rather than pointing at the root
    // folder.
    st.help_path = folder.empty() ? std::string() : folder + "/cm-mpeg-vireot.hlp";
    // The help pages the dialogs open lie beside this library, not the host.
    vireosp::set_help_folder(
        vireo_removal::folder_of_binary(reinterpret_cast<const void*>(&startup)) + "/help");
    if (log_open()) {
        log_line(local_time_line("***** Vireo Studio started at %Y/%m/%d %H:%M:%S *****"));
        log_line("SDK version 2.67 Vireo Core (built at Nov 13 2002 18:45:37)");
    }
    // A host may pass no info record; the rest of the start-up runs all the same.
    if (info) {
        info->file_type = ZP_FOURCC('M', 'P', 'G', '2');
        info->subtype = ZP_FOURCC('V', 'I', 'R', '2');
        info->can_video = info->can_audio = info->can_compile = 1;
        info->reserved1 = info->reserved2 = info->reserved3 = 0;
        std::memset(info->format_name, 0, sizeof info->format_name);
        std::strcpy(info->format_name, "Framewright MPEG-2/1");
        info->interface_version = 2;
    }
    std::string error;
    st.ext = read_extensions(&error);
    if (!error.empty()) message(error, win::vbExclamation);
    if (sources::frame_ring_create() != 0) log_line("frame_ring_create() failed.");
    // A record left from an earlier start is reused, but its values go back to the defaults either
    // way.
    if (!st.working) st.working = std::make_unique<settings_record>();
    settings_defaults(*st.working);
    st.tc = timecode_pair_of(*st.working);
    // The workers exist as a pair or not at all: when the second cannot be made, the first is
    // deleted and w0 cleared. Testing w0 alone therefore tells whether the pair is there, and a
    // later start-up tries again.
    if (!st.w0) {
        st.w0 = fexp::fexp_thr_create(0x40000, 0x80000, 0x200000, 0);
        if (st.w0) {
            st.w1 = fexp::fexp_thr_create(0x10000, 0x80000, 0x200000, 0);
            if (!st.w1) {
                fexp::fexp_thr_delete(st.w0);
                st.w0 = nullptr;
            }
        }
        if (!st.w0) message("fexp_thr_create() failed.", win::vbExclamation);
    }
    install_texts();
    install_dialogs();
    st.started = true;
}

// Undoes the start-up for the workers, the log and the translator. Clearing both worker pointers
// lets a following start-up create new ones, and the closing line has to be written before
// log_close.
void shutdown() {
    plugin_state& st = state();
    if (st.w0) fexp::fexp_thr_delete(st.w0);
    if (st.w1) fexp::fexp_thr_delete(st.w1);
    st.w0 = st.w1 = nullptr;
    log_line(local_time_line("***** Vireo Studio shutting down at %Y/%m/%d %H:%M:%S *****"));
    log_close();
    remove_texts();
    st.started = false;
}

// Describes the single video sub-format. The record is cleared first, so that fields not set here,
// and the bytes after the name, are zero.
void video_format(zp_video_format* f) {
    std::memset(static_cast<void*>(f), 0, sizeof *f);
    f->subtype = ZP_FOURCC('M', 'P', 'G', '2');
    std::strcpy(f->name, "MPEG-2 MP@ML");
    f->has_setup = 1;
    f->depth_default = 16, f->depth_reserved = 0, f->depth_min = 16;
    f->depth_mid = 32, f->depth_max = 32;
    f->max_width = 720, f->max_height = 576;
    f->keyframes = 1, f->reserved2 = 0;
    f->quality_min = 1, f->quality_max = 1, f->quality_default = -1, f->rate_max = 15;
}

void audio_format(zp_audio_format* f) {
    f->subtype = ZP_FOURCC('M', 'P', 'G', '1');
    f->reserved = 0;
    std::memset(f->name, 0, sizeof f->name);
    std::strcpy(f->name, "MPEG-1 Audio");
    // The rate table is a host block, as it outlives this call. If it cannot be had, `rates` is
    // handed over as null.
    auto* rates = static_cast<zp_audio_rate*>(new_block(int32_t(3 * sizeof(zp_audio_rate))));
    if (rates) {
        rates[0] = {12, 48000};
        rates[1] = {12, 44100};
        rates[2] = {12, 32000};
    }
    f->rates = rates;
}

// Lets the user edit the settings block that the host keeps. The dialog works on st.working, and
// the host's block changes only when the dialog returns 1. A missing block is made with the
// defaults; one that settings_accept refuses is disposed of and replaced. dialog_busy turns away a
// second request while one is open.
void settings_request(zp_settings_ref* ref) {
    plugin_state& st = state();
    if (ref == nullptr || st.dialog_busy || !st.working) return;
    st.dialog_busy = true;
    // Sets pointer and size together: after a failed allocation they are null and 0, which the
    // test further down catches.
    auto fresh = [&] {
        void* block = new_block(int32_t(sizeof(settings_record)));
        if (block) settings_defaults(*static_cast<settings_record*>(block));
        ref->block = block;
        ref->bytes = block ? int32_t(sizeof(settings_record)) : 0;
    };
    if (ref->block == nullptr) {
        fresh();
    } else if (!settings_accept(*st.working, ref->block, ref->bytes)) {
        message("Received invalid parameter info. Using default.", win::vbExclamation);
        // Must come before fresh(), which overwrites the only pointer to the old block.
        dispose_block(ref->block);
        fresh();
    }
    // This early way out has to clear the busy flag too, or later requests would be refused.
    if (ref->block == nullptr) {
        st.dialog_busy = false;
        return;
    }
    auto* host = static_cast<settings_record*>(ref->block);
    // For a fresh block this is what brings the defaults into the working record. For an accepted
    // one it puts the host's raw bytes over the copy settings_accept had cleaned, hence the second
    // settings_sanitize.
    std::memcpy(static_cast<void*>(st.working.get()), host, sizeof *host);
    settings_sanitize(*st.working);
    st.tc = timecode_pair_of(*st.working);
    // With no dialog installed the result is -1, which is handled like a cancelled edit.
    const int result = st.settings_dialog ? st.settings_dialog(*st.working) : -1;
    if (result == 1) {
        std::memcpy(static_cast<void*>(host), st.working.get(), sizeof *host);
    } else if (result == -1) {
        // Throws the edits away by reloading from the host's block, which still holds the values
        // from before the dialog; the timecode functions must follow the restored rate.
        std::memcpy(static_cast<void*>(st.working.get()), host, sizeof *host);
        settings_sanitize(*st.working);
        st.tc = timecode_pair_of(*st.working);
    }
    st.dialog_busy = false;
}

// Sorts the host's calls by selector. What param1 points to depends on the selector; for the
// format selectors param2 is the index asked for. Selectors not handled here answer 0.
intptr_t entry(int32_t selector, zp_std_params* std, intptr_t param1, intptr_t param2) {
    switch (selector) {
        case zp_sel_startup:
            startup(std, reinterpret_cast<zp_compiler_info*>(param1));
            return 0;
        case zp_sel_shutdown:
            shutdown();
            return 0;
        case zp_sel_video_format:
            // There is one sub-format of each sort, so index 0 is filled in and a higher index
            // answers 1, which ends the enumeration. A null record answers 1 as well.
            if (param2 != 0 || param1 == 0) return 1;
            video_format(reinterpret_cast<zp_video_format*>(param1));
            return 0;
        case zp_sel_audio_format:
            if (param2 != 0 || param1 == 0) return 1;
            audio_format(reinterpret_cast<zp_audio_format*>(param1));
            return 0;
        case zp_sel_settings:
            if (std) state().std = std;
            settings_request(reinterpret_cast<zp_settings_ref*>(param1));
            return 0;
        case zp_sel_export: {
            if (std) state().std = std;
            // The main window's caption is copied before the export and put back after it, so a
            // caption changed meanwhile does not stay.
            const std::string before = [&] {
                zp_window_funcs* w =
                    state().std && state().std->suites ? state().std->suites->windows : nullptr;
                char text[384] = "";
                if (w && w->get_caption) w->get_caption(state().main_window, text, sizeof text);
                return std::string(text);
            }();
            // The selector answers 0 whatever becomes of the export.
            export_run(state().std, reinterpret_cast<zp_export_record*>(param1), nullptr);
            zp_window_funcs* w =
                state().std && state().std->suites ? state().std->suites->windows : nullptr;
            if (w && w->set_caption) w->set_caption(state().main_window, before.c_str());
            return 0;
        }
        default:
            return 0;
    }
}

// The property list: little-endian, each four-character code as a 32-bit number.
std::vector<uint8_t> property_list() {
    std::vector<uint8_t> out;
    // Low byte first whatever the machine's own order: 0x1234 is stored as 34 12. u32 builds on
    // this and writes the low half first.
    auto u16 = [&](uint16_t v) { out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(uint16_t(v)), u16(uint16_t(v >> 16)); };
    // A length byte, the characters, a zero, then zeros up to a multiple of four. "Vireo Studio"
    // has 12 characters: 1 + 12 + 1 = 14 bytes, padded to 16. One length byte limits the text to
    // 255 characters.
    auto text = [](const char* t) {
        std::vector<uint8_t> d{uint8_t(std::strlen(t))};
        d.insert(d.end(), t, t + std::strlen(t));
        d.push_back(0);
        while (d.size() % 4) d.push_back(0);
        return d;
    };
    // Each entry is four 32-bit numbers, the last being the data's length, followed by the data.
    // Nothing is padded here, so `data` should already be a multiple of four long, as text() and
    // word() make it.
    auto property = [&](uint32_t key, const std::vector<uint8_t>& data) {
        u32(ZP_FOURCC('8', 'B', 'I', 'M')), u32(key), u32(0), u32(uint32_t(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    };
    auto word = [](uint32_t v) {
        return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16),
                                    uint8_t(v >> 24)};
    };
    // The 6 is the number of properties that follow; adding or dropping one below means changing
    // it too. With this header of 10 bytes the whole list comes to 10 + 6 * 16 + 56 = 162 bytes.
    u16(1), u32(0), u32(6);
    property(ZP_FOURCC('k', 'i', 'n', 'd'), word(ZP_FOURCC('C', 'M', 'P', 'M')));
    property(ZP_FOURCC('n', 'a', 'm', 'e'), text("Vireo Studio MPEG-2"));
    property(ZP_FOURCC('e', 'M', 'N', 'A'), text("Vireo Studio"));
    // The shift binds tighter than the or, so this is 0x00010002, stored as 02 00 01 00.
    property(ZP_FOURCC('e', 'P', 'V', 'R'), word(2u | 1u << 16));
    property(ZP_FOURCC('e', 'S', 'V', 'R'), word(1));
    property(ZP_FOURCC('e', 'V', 'E', 'R'), word(0x00300000));
    return out;
}

}  // namespace

// Turns the run's counters into the texts of the performance report. Reading and conversion are
// measured; encoding is what remains of the total. Each share is scaled to the elapsed seconds:
// with E = 10 and reading at a fifth of T, the texts show 2.000 and 20.000.
performance_texts performance_report(int32_t code) {
    // Indexed by the frame rate code, 1 to 8; entry 0 only fills the place of the unused code.
    static const double rates[9] = {0,  24000.0 / 1001, 24, 25, 30000.0 / 1001, 30,
                                    50, 60000.0 / 1001, 60};
    const performance& p = the_runtime().perf;
    const double E = double(tick_count() - p.start_tick) * 0.001;
    // At least 1, because T is the divisor below and a report may be asked for at the very start.
    const double T = double(std::max<int64_t>(now_ns() - p.start, 1));
    const double R = double(p.reading.load()), C = double(p.conversion.load());
    // A code outside the table gives rate 0, and the duration is then shown as 0 instead of
    // dividing by zero. 300 frames at code 3, which is 25, give 12.000.
    const double rate = code >= 1 && code <= 8 ? rates[code] : 0;
    auto f = [](double v) {
        char t[32];
        std::snprintf(t, sizeof t, "%8.3f", v);
        return std::string(t);
    };
    char frames[16];
    std::snprintf(frames, sizeof frames, "%4d", p.frames.load());
    return {f(E),
            frames,
            f(rate > 0 ? p.frames.load() / rate : 0),
            f(R * E / T),
            f(R * 100 / T),
            f(C * E / T),
            f(C * 100 / T),
            f((T - C - R) * E / T),
            f((T - C - R) * 100 / T)};
}

}  // namespace vireo_premiere

VIREO_EXPORT intptr_t xCompileEntry(int32_t selector, zp_std_params* std, intptr_t param1,
                                    intptr_t param2) {
    // A C++ exception must not run into the host's code, so it ends here and the host gets 0.
    try {
        return vireo_premiere::entry(selector, std, param1, param2);
    } catch (...) {
        return 0;
    }
}

// The property list's bytes; returns its length and copies at most `size`.
VIREO_EXPORT int32_t vireo_premiere_pipl(uint8_t* out, int32_t size) {
    // Built at the first call and kept. A caller can pass a null `out` to learn the length, then
    // call again with a buffer that large.
    static const std::vector<uint8_t> bytes = vireo_premiere::property_list();
    if (out)
        std::memcpy(out, bytes.data(), std::min<size_t>(bytes.size(), size_t(std::max(size, 0))));
    return int32_t(bytes.size());
}

// Removes the installed files (only in the library's own folder, and only
// when InstallPath names it) and the product's keys; `window` owns the box.
// The box says what became of the files: a file that stays is named, and the
// keys then stay too, so that a second run can finish.
VIREO_EXPORT void vireo_premiere_uninstall(void* window, void* instance, const char* command_line,
                                           int32_t show) {
    (void)window, (void)instance, (void)command_line, (void)show;
    // The steps depend on their order: read the install path, remove the files, and delete the
    // keys only when no file was kept.
    constexpr const char* kTitle = "Vireo Studio uninstall";
    try {
        std::string error;
        const std::string install = vireo_removal::read_install_path(&error);
        if (!error.empty()) vireo_premiere::message(error, win::vbExclamation);
        // The address of a function in this library leads to the folder the library was loaded
        // from.
        const std::string own =
            vireo_removal::folder_of_binary(reinterpret_cast<void*>(&xCompileEntry));
        const std::string folder = vireo_removal::own_install_folder(install, own);
        vireo_removal::kept_files kept;
        for (const char* name :
             {"license.txt", "cm-mpeg-vireot.hlp", "cm-mpeg-vireot.gid", "cm-mpeg-vireot.pdf"})
            kept.remove(folder, name);
        // The plug-in goes last, and only with the rest: a second run needs it.
        if (kept.empty()) kept.remove(folder, "cm-mpeg-vireo.so");
        // Returning before the keys are deleted leaves the install path readable for the next run.
        if (!kept.empty()) {
            std::string text = vireosp::tr_text("These files could not be removed:") + "\n";
            for (const std::string& line : kept.lines()) text += line + "\n";
            text += "\n" + vireosp::tr_text(
                               "The settings are kept, so that a second uninstall can finish "
                               "the removal.");
            win::MsgBox(text, win::vbExclamation, kTitle);
            return;
        }
        win::RegDeleteTree(win::Hive::LocalMachine, vireo_removal::kUninstallKey);
        // The profile subkey goes before the product key that contains it.
        win::RegDeleteTree(win::Hive::CurrentUser,
                           std::string(vireo_removal::kProductKey) + "\\profile");
        win::RegDeleteTree(win::Hive::CurrentUser, vireo_removal::kProductKey);
        // Only the keys were removed in this case, so the box names the library's own folder and
        // the user can find the files.
        if (folder.empty()) {
            // Files of another folder, or of none the records name, are not this entry's to remove.
            win::MsgBox(vireosp::tr_text("The plug-in's settings have been removed. Its files "
                                         "were left in place: the installation records do not "
                                         "name the folder it lies in.") +
                            "\n" + own,
                        win::vbExclamation, kTitle);
            return;
        }
        win::MsgBox(vireosp::tr_text("The plug-in has been removed."), win::vbInformation, kTitle);
    } catch (...) {
    }
}
