// The type library's fixed identities: class and interface IDs and the
// DISPID of each class's first member (the others follow one up per slot).
#pragma once

#include <com/Guid.h>

#include <cstdint>

namespace Zintra6 {

inline const com::Guid kTypeLibraryID = *com::Guid::Parse("{FA3DE686-79E1-4B02-AB72-6208D56FACEA}");
inline constexpr int16_t kTypeLibraryMajor = 1, kTypeLibraryMinor = 0;
inline constexpr int32_t kTypeLibraryLocale = 1033;

inline const com::Guid kZintraApplicationClassID =
    *com::Guid::Parse("{940409F5-65DD-42C5-97D1-166A8EC73987}");
inline const com::Guid kZintraApplicationInterfaceID =
    *com::Guid::Parse("{B8872C26-06D2-42D0-8E4F-EFF70C499F14}");
inline constexpr int32_t kZintraApplicationFirstDispID = 0x60030002;

inline const com::Guid kZintraObjectClassID =
    *com::Guid::Parse("{375DC1AC-4BFB-49F4-8DE3-62F8CF0D2318}");
inline const com::Guid kZintraObjectInterfaceID =
    *com::Guid::Parse("{F2874B79-01B2-4D3B-9ABE-B5CA5D80E997}");
inline constexpr int32_t kZintraObjectFirstDispID = 0x60030003;

inline const com::Guid kZintraFaceClassID =
    *com::Guid::Parse("{6B1070D2-2958-4B3C-9421-20F5DCD4CB12}");
inline const com::Guid kZintraFaceInterfaceID =
    *com::Guid::Parse("{7F1B0384-BC5A-4CA9-985A-F61F18642279}");
inline constexpr int32_t kZintraFaceFirstDispID = 0x60030003;

inline const com::Guid kZintraMaterialClassID =
    *com::Guid::Parse("{8A81172F-9E9E-4B4E-AB47-C51C9EA5854B}");
inline const com::Guid kZintraMaterialInterfaceID =
    *com::Guid::Parse("{BC805493-170C-46A8-B297-CAB8E8122B5F}");
inline constexpr int32_t kZintraMaterialFirstDispID = 0x6003000a;

// The DISPID of the member in `slot` (counted from 0 in the member table).
constexpr int32_t DispID(int32_t firstDispID, int32_t slot) {
    return firstDispID + slot;
}

}  // namespace Zintra6
