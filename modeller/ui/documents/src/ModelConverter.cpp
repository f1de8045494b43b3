// The program's converter, from its module at the first converted file.
#include "documents/ModelConverter.h"

#include <com/LazyLibrary.h>

#include "ConverterModule.h"

namespace documents {

namespace {

// Stands in when the module cannot be loaded: it reads nothing and writes
// nothing, so an import reports the file unread.
class MissingConverter : public ModelConverter {
public:
    int32_t Start() override { return 1; }
    void WriteFlag(int32_t, int32_t) override {}
    int32_t Read(int32_t, const std::string&, double) override { return 1; }
    void Write(int32_t, const std::string&, double) override {}
    void Clear() override {}
    int32_t Stop() override { return 0; }
};

template <class Fn>
Fn Entry(const char* symbol) {
    return reinterpret_cast<Fn>(com::LazyEntry(kConverterModule, symbol));
}

}  // namespace

bool ConverterWrites(int32_t outputCode) {
    static const auto writes = Entry<ZconverterWritesFn>(kConverterWritesEntry);
    return writes && writes(outputCode);
}

std::unique_ptr<ModelConverter> MakeModelConverter() {
    static const auto make = Entry<ZconverterMakeFn>(kConverterMakeEntry);
    if (ModelConverter* converter = make ? make() : nullptr)
        return std::unique_ptr<ModelConverter>(converter);
    return std::make_unique<MissingConverter>();
}

}  // namespace documents
