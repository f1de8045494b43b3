/*
 * Builds and throws the numbered errors that the rest of the library raises, filling in a standard
 * text when the caller gives none. Errors passing through a component are thrown again under its
 * own source, and standard C++ exceptions are turned into numbered ones on the way.
 */
#include "com/Error.h"

#include <new>
#include <unordered_map>

namespace com {

Error::Error(int32_t number, std::string description, std::string source)
    : number_(number), description_(std::move(description)), source_(std::move(source)) {
    // Source "Grid" with error 13 reads "Grid: Type mismatch (#13)"; without a source the prefix
    // is left out.
    what_ = source_.empty() ? description_ : source_ + ": " + description_;
    what_ += " (#" + std::to_string(number_) + ")";
}

std::string DefaultDescription(int32_t number) {
    static const std::unordered_map<int32_t, std::string> texts = {
        {3, "Return without GoSub"},
        {5, "Invalid procedure call or argument"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {9, "Subscript out of range"},
        {10, "This array is fixed or temporarily locked"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {54, "Bad file mode"},
        {55, "File already open"},
        {57, "Device I/O error"},
        {58, "File already exists"},
        {61, "Disk full"},
        {62, "Input past end of file"},
        {70, "Permission denied"},
        {75, "Path/File access error"},
        {76, "Path not found"},
        {91, "Object variable or With block variable not set"},
        {94, "Invalid use of Null"},
        {380, "Invalid property value"},
        {424, "Object required"},
        {429, "ActiveX component can't create object"},
        {438, "Object doesn't support this property or method"},
        {440, "Automation error"},
        {450, "Wrong number of arguments or invalid property assignment"},
        {32755, "Cancel was selected."},
    };
    auto it = texts.find(number);
    // A number outside the table gives an empty text, so Raise without a description then throws
    // an error with none.
    return it == texts.end() ? std::string() : it->second;
}

void Raise(int32_t number, const std::string& source, const std::string& description) {
    throw Error(number, description.empty() ? DefaultDescription(number) : description, source);
}

// Number and description survive, while the earlier source is replaced, not chained.
void ReRaise(const Error& e, const std::string& mySource) {
    throw Error(e.Number(), e.Description(), mySource);
}

namespace detail {
// Must be called while an exception is being handled: the bare throw ends the program otherwise.
// bad_alloc is caught before its base std::exception, or it would lose its out-of-memory number.
// An exception of a type not listed here passes on unchanged.
void RaiseCurrent(const std::string& mySource) {
    try {
        throw;
    } catch (const Error& e) {
        ReRaise(e, mySource);
    } catch (const std::bad_alloc&) {
        Raise(err::OutOfMemory, mySource);
    } catch (const std::exception& e) {
        Raise(err::InvalidProcedureCall, mySource, e.what());
    }
}
}  // namespace detail

}  // namespace com
