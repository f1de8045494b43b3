// The error type every component raises: VB's Err with number, description
// and source, and helpers for the trap-and-raise patterns the code repeats.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace com {

class Error : public std::exception {
public:
    Error(int32_t number, std::string description, std::string source);

    int32_t Number() const noexcept { return number_; }
    const std::string& Description() const noexcept { return description_; }
    const std::string& Source() const noexcept { return source_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    int32_t number_;
    std::string description_;
    std::string source_;
    std::string what_;
};

// VB's built-in text for a run-time error number ("Subscript out of range"
// for 9 and so on); empty for numbers it does not know.
std::string DefaultDescription(int32_t number);

// Err.Raise: an empty description takes the default text of the number.
[[noreturn]] void Raise(int32_t number, const std::string& source,
                        const std::string& description = {});

// "Trap, then raise again with the same number and description and my source."
[[noreturn]] void ReRaise(const Error& e, const std::string& mySource);

// Runs f and raises anything it throws again as an Error with mySource: a
// com::Error keeps number and description, other exceptions become error 5
// (invalid procedure call) with their text, std::bad_alloc error 7.
template <class F>
decltype(auto) WithSource(const std::string& mySource, F&& f);

// "On Error Resume Next" around one call: returns the error it swallowed.
template <class F>
std::optional<Error> ResumeNext(F&& f);

// Common VB error numbers the code tests for.
namespace err {
inline constexpr int32_t InvalidProcedureCall = 5;
inline constexpr int32_t Overflow = 6;
inline constexpr int32_t OutOfMemory = 7;
inline constexpr int32_t SubscriptOutOfRange = 9;
inline constexpr int32_t DivisionByZero = 11;
inline constexpr int32_t TypeMismatch = 13;
inline constexpr int32_t FileNotFound = 53;
inline constexpr int32_t FileAlreadyExists = 58;
inline constexpr int32_t PermissionDenied = 70;
inline constexpr int32_t PathNotFound = 76;
inline constexpr int32_t ObjectRequired = 424;
inline constexpr int32_t ObjectVariableNotSet = 91;
inline constexpr int32_t InvalidUseOfNull = 94;
inline constexpr int32_t CannotCreateObject = 429;
inline constexpr int32_t ObjectDoesNotSupport = 438;
inline constexpr int32_t WrongNumberOfArguments = 450;
// A common dialog cancelled with CancelError set.
inline constexpr int32_t CancelError = 32755;
// vbObjectError: the base of application-defined numbers.
inline constexpr int32_t ObjectErrorBase = static_cast<int32_t>(0x80040000u);
}  // namespace err

// ---- implementation of the templates ----

namespace detail {
[[noreturn]] void RaiseCurrent(const std::string& mySource);
}

template <class F>
decltype(auto) WithSource(const std::string& mySource, F&& f) {
    try {
        return f();
    } catch (...) {
        detail::RaiseCurrent(mySource);
    }
}

template <class F>
std::optional<Error> ResumeNext(F&& f) {
    try {
        f();
    } catch (const Error& e) {
        return e;
    } catch (const std::exception& e) {
        return Error(err::InvalidProcedureCall, e.what(), "");
    }
    return std::nullopt;
}

}  // namespace com
