#include "program/OutsidePrograms.h"

#include "program/ProgramState.h"

#include <util/ErrorTrap.h>

#include <QStandardPaths>

#include <vector>

namespace program::modMain {

bool QueryValue(win::Hive root, const std::string& key, const std::string& valueName,
                std::string& text) {
    text.clear();
    win::RegKey k;
    if (win::RegKey::Open(root, key, k) != win::RegResult::Success) return false;
    win::RegType type = win::RegType::None;
    if (k.QueryType(valueName, type) != win::RegResult::Success) return false;
    std::string value;
    if (type == win::RegType::DWord) {
        uint32_t v = 0;
        if (k.QueryDWord(valueName, v) != win::RegResult::Success) return false;
        value = std::to_string(v);
    } else if (type == win::RegType::String) {
        if (k.QueryString(valueName, value) != win::RegResult::Success) return false;
    } else {
        std::vector<uint8_t> bytes;
        if (k.QueryBinary(valueName, bytes) != win::RegResult::Success) return false;
        value.assign(bytes.begin(), bytes.end());
    }
    // The system's read buffer holds 1024 bytes with the terminating NUL.
    if (value.size() + 1 > 1024) return false;
    if (!value.empty() && value.back() == '\0') value.pop_back();
    text = std::move(value);
    return true;
}

std::string FirstQuotedText(std::string_view value) {
    size_t open = value.find('"');
    if (open == std::string_view::npos) return {};
    std::string_view rest = value.substr(open + 1);
    size_t close = rest.find('"');
    if (close == std::string_view::npos || close < 3) return {};
    return std::string(rest.substr(0, close));
}

std::string PovRayPathFromCommand(std::string_view value) {
    std::string quoted = FirstQuotedText(value);
    if (!quoted.empty()) return quoted;
    if (value.size() < 4) return {};
    size_t exe = value.find(".exe", 3);
    if (exe == std::string_view::npos) return {};
    return std::string(value.substr(0, exe + 4));
}

std::string GetPOVRayPath() {
    return util::Trapped(kSource, [] {
        std::string value;
        if (QueryValue(win::Hive::ClassesRoot, "POV-Ray.Scene\\Shell\\Open\\Command", "", value)) {
            std::string path = PovRayPathFromCommand(value);
            if (!path.empty()) return path;
        }
        // Without a registered command, the raytracer on the PATH.
        return QStandardPaths::findExecutable("povray").toStdString();
    });
}

std::string GetTrainSimulatorPath() {
    return util::Trapped(kSource, [] {
        std::string value;
        if (!QueryValue(win::Hive::LocalMachine,
                        "SOFTWARE\\CLASSES\\TrainSim.Packaged.Activity\\shell\\open\\command", "",
                        value))
            return std::string();
        return FirstQuotedText(value);
    });
}

}  // namespace program::modMain
