// What long work done for a running script polls: the engine's time-out and
// the script's memory ceiling, installed as the thread's call limits for the
// length of the outermost call.
#pragma once

#include <cstddef>
#include <optional>

#include "com/CallLimits.h"

namespace script::detail {

class Engine;

// A quarter of the machine's physical memory.
size_t DefaultMemoryLimit();

class CallHooks final : public com::CallLimits {
public:
    explicit CallHooks(Engine& engine) : engine_(engine) {}

    size_t memoryLimit = DefaultMemoryLimit();

    // The outermost call begins and ends.
    void Begin();
    void End();

    void Poll() override;
    // Counts what the process has grown by since the call began, with what
    // the caller is about to allocate.
    void Reserve(size_t bytes) override;

private:
    Engine& engine_;
    size_t residentAtStart_ = 0;
    std::optional<com::CallLimitsScope> scope_;
};

}  // namespace script::detail
