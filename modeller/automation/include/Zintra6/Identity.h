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

inline const com::Guid kZintraSceneClassID =
    *com::Guid::Parse("{1EC4CC70-28A0-4E14-A7B4-6F68FF6BEEC5}");
inline const com::Guid kZintraSceneInterfaceID =
    *com::Guid::Parse("{0A1A614F-AE51-4A48-A2DC-70957BAD849A}");
inline constexpr int32_t kZintraSceneFirstDispID = 0x60030002;

inline const com::Guid kZintraGroupClassID =
    *com::Guid::Parse("{535F0D33-7268-42B1-A1B3-E77288F6E470}");
inline const com::Guid kZintraGroupInterfaceID =
    *com::Guid::Parse("{C66444F8-E1CF-4EE4-A152-759C406BCBFB}");
inline constexpr int32_t kZintraGroupFirstDispID = 0x60030003;

inline const com::Guid kZintraBoneClassID =
    *com::Guid::Parse("{29CCBB54-990E-4D80-A79E-F5E9C1B515AA}");
inline const com::Guid kZintraBoneInterfaceID =
    *com::Guid::Parse("{C0EA31B4-F548-4091-B766-46D0D2B1AC68}");
inline constexpr int32_t kZintraBoneFirstDispID = 0x60030003;

inline const com::Guid kZintraLightClassID =
    *com::Guid::Parse("{BEA383FB-204F-4186-8CD1-98C3AE21C97A}");
inline const com::Guid kZintraLightInterfaceID =
    *com::Guid::Parse("{CC8CD151-438B-4FA6-8011-6A7E77F01DEB}");
inline constexpr int32_t kZintraLightFirstDispID = 0x60030003;

inline const com::Guid kZintraCameraClassID =
    *com::Guid::Parse("{C03FEF0C-6808-47CA-ADC5-74DBDEC3AADF}");
inline const com::Guid kZintraCameraInterfaceID =
    *com::Guid::Parse("{F0953E8A-6E6B-46F2-B4EB-EEB4114B4236}");
inline constexpr int32_t kZintraCameraFirstDispID = 0x60030002;

// The DISPID of the member in `slot` (counted from 0 in the member table).
constexpr int32_t DispID(int32_t firstDispID, int32_t slot) {
    return firstDispID + slot;
}

}  // namespace Zintra6
