// VB's per-user settings: GetSetting, SaveSetting, DeleteSetting and
// GetAllSettings. Values are text, kept in the current user's hive of the
// registry store (Registry.h) under
// "Software/VB and VBA Program Settings/<app>/<section>".
//
// A write the store refuses (its folder cannot be written, the disk is full)
// raises nothing: the session keeps it and reads it back until the program
// ends, and the next write the store takes writes what was kept with it. The
// session's first refusal is told once (TellSettingsRefusal). What is kept
// belongs to the settings folder: another one starts with nothing kept.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace win {

// The folder that holds the settings and registry files: the folder given
// here, else the environment variable ZINTRA_CONFIG_DIR, else "zintra" in
// the user's config folder. An empty path returns to the default; tests point
// it at a temporary folder. Setting it starts a new session: nothing kept.
void SetSettingsRoot(const std::string& folder);
std::string SettingsRoot();

// The stored text, or `defaultValue` when the key is missing.
std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& defaultValue = {});

// Raises Invalid procedure call (5) for an empty app, section or key.
void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                 const std::string& value);

// Saves `values` and deletes the keys `deleted` (those missing are passed
// over) of one section in one write of the store, where a SaveSetting each
// would write it each time. Raises as SaveSetting.
void SaveSettings(const std::string& app, const std::string& section,
                  const std::vector<std::pair<std::string, std::string>>& values,
                  const std::vector<std::string>& deleted = {});

// Deletes one key, or the whole section when key is empty. Raises Invalid
// procedure call (5) when the key or section does not exist, as VB does.
void DeleteSetting(const std::string& app, const std::string& section, const std::string& key = {});

// Calls `tell` once with why the session's first refused write failed: the
// settings folder and the system's reason ("/home/ann/.config/zintra:
// Read-only file system"). At once when a write was refused already, else
// on the thread of the first one refused from now on.
void TellSettingsRefusal(std::function<void(const std::string& why)> tell);

// Every key of a section with its value; empty when the section is missing.
std::vector<std::pair<std::string, std::string>> GetAllSettings(const std::string& app,
                                                                const std::string& section);

}  // namespace win
