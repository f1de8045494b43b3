// The Script Control: loads script code, runs its procedures by name and
// reports the last failure with its line and column.
//
// The language is a subset of VBScript, run by an interpreter of our own in a
// sandbox: a script sees only the arguments of Run and the objects given to
// AddObject; it cannot create objects, evaluate text as code, prompt, or
// reach files, processes, the environment or the network. A call that runs
// longer than Timeout fails with err::TimedOut, checked inside long calls of
// the objects it is given too (com/CallLimits.h), and what those calls may
// allocate is bounded by MemoryLimit; recursion, strings, arrays
// and what all variables hold together are bounded (28, 14, 7, 7). Every
// failing member raises com::Error and leaves the same number, description
// and source, with line and column, in Error().
//
// Registered in the class registry as "ScriptControl". An engine owns no
// thread and is cheap to create; it is not for use from two threads at once.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "com/ClassRegistry.h"
#include "com/Ref.h"
#include "com/Variant.h"

namespace script {

namespace detail {
class Engine;
}

namespace err {
// Syntax errors: the description names what is wrong or not supported.
inline constexpr int32_t SyntaxError = 1002;
inline constexpr int32_t OutOfStringSpace = 14;  // a string beyond MaxStringLength
inline constexpr int32_t OutOfStackSpace = 28;   // calls nested beyond MaxCallDepth
inline constexpr int32_t VariableUndefined = 500;
// A call ran past Timeout: "Script timed out". Not trappable by the script.
inline constexpr int32_t TimedOut = 9000;
}  // namespace err

// Calls of script procedures nested in one another (and less where their
// stack use reaches 2 MiB).
inline constexpr int32_t MaxCallDepth = 256;
inline constexpr size_t MaxStringLength = size_t{1} << 24;   // 16 MiB
inline constexpr size_t MaxArrayElements = size_t{1} << 22;  // Out of memory (7) beyond
// What the script's variables may hold together (Out of memory, 7, beyond).
inline constexpr size_t MaxScriptMemory = size_t{1} << 29;  // 512 MiB
// Code compiles within these (1002 "Expression too complex" or "Statements
// nested too deeply" beyond): blocks, parentheses, calls' argument lists and
// unary operators nested together, and binary operators in one expression
// (those of argument lists count in their own). Compiling and running such
// code takes a bounded amount of stack.
inline constexpr int32_t MaxNesting = 256;
inline constexpr int32_t MaxOperators = 4096;

// The last failure. Line counts from 1 and Column from 0 within the text
// given to AddCode or ExecuteStatement; both are 0 when the failure has no
// place in the code (an unknown procedure or a wrong argument count in Run).
class ScriptError {
public:
    int32_t Number() const { return number_; }
    const std::string& Description() const { return description_; }
    const std::string& Source() const { return source_; }
    int32_t Line() const { return line_; }
    int32_t Column() const { return column_; }
    void Clear() { *this = ScriptError(); }

private:
    friend class ScriptControl;
    int32_t number_ = 0;
    std::string description_;
    std::string source_;
    int32_t line_ = 0;
    int32_t column_ = 0;
};

class ScriptControl : public com::Object {
public:
    static constexpr int32_t NoTimeout = -1;

    ScriptControl();
    ~ScriptControl() override;

    // "VBScript" in any case; any other name raises Invalid property value (380).
    const std::string& Language() const { return language_; }
    void SetLanguage(std::string_view name);

    // Milliseconds a call may run (NoTimeout: no limit). Default 10000.
    int32_t Timeout() const { return timeout_; }
    void SetTimeout(int32_t ms);

    // Bytes a call's object-model work may add to what the process holds
    // (Out of memory, 7, beyond). Default a quarter of physical memory.
    size_t MemoryLimit() const { return memoryLimit_; }
    void SetMemoryLimit(size_t bytes);

    // Makes an object visible to the script under a name.
    void AddObject(std::string_view name, com::Ref<com::Object> object);

    // Compiles code and runs its statements outside procedures. Procedures,
    // globals and objects stay until Reset. A syntax error adds nothing.
    void AddCode(std::string_view code);
    // Compiles and runs statements, like AddCode.
    void ExecuteStatement(std::string_view statement);

    // Calls a procedure by name. Arguments pass by reference: what the
    // procedure assigns to its parameters is in args afterwards. Unknown name:
    // 438, wrong argument count: 450, both with line 0.
    com::Variant Run(std::string_view name, std::vector<com::Variant>& args);
    template <class... A>
    requires(std::same_as<A, com::Variant>&&...) com::Variant
        Run(std::string_view name, A&... args) {
        std::vector<com::Variant> list{args...};
        com::Variant result = Run(name, list);
        size_t i = 0;
        ((args = std::move(list[i++])), ...);
        return result;
    }

    // Drops code, globals and added objects; keeps Language and Timeout.
    void Reset();

    ScriptError& Error() { return error_; }
    const ScriptError& Error() const { return error_; }

private:
    template <class F>
    auto Guard(F&& f);

    std::unique_ptr<detail::Engine> engine_;
    std::string language_ = "VBScript";
    int32_t timeout_ = 10000;
    size_t memoryLimit_;
    ScriptError error_;
};

// Registers "ScriptControl" with a registry (the process-wide one does this
// when the library loads).
void RegisterClasses(com::ClassRegistry& registry);

}  // namespace script
