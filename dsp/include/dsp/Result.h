// Result codes shared by the effect stages and the media object.
#pragma once

#include "dmo/Types.h"

namespace dsp {
using dmo::E_FAIL;
using dmo::E_INVALIDARG;
using dmo::E_NOTIMPL;
using dmo::E_POINTER;
using dmo::HRESULT;
using dmo::S_FALSE;
using dmo::S_OK;
}  // namespace dsp
