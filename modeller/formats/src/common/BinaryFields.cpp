#include "formats/BinaryFields.h"

#include "formats/ImportTokens.h"

namespace formats {

std::string_view CutUtf8(std::string_view text, size_t size) {
    if (text.size() <= size) return text;
    size_t n = size;
    // Back off continuation bytes, then the lead byte they belong to.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

void BinaryWriter::Text(std::string_view text, size_t size) {
    const std::string_view cut = CutUtf8(text, size);
    bytes_.append(cut);
    bytes_.append(size - cut.size(), '\0');
}

void BinaryReader::Fail(const std::string& why) const {
    modImport::RaiseInvalid(source_, why);
}

std::string BinaryReader::Text(size_t size) {
    if (bytes_.size() - at_ < size) Fail("the file ends early");
    std::string_view field = bytes_.substr(at_, size);
    at_ += size;
    const size_t end = field.find('\0');
    return std::string(field.substr(0, end));
}

}  // namespace formats
