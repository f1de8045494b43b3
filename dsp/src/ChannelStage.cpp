#include "dsp/ChannelStage.h"

namespace dsp {

ChannelStage::ChannelStage() : storeFloatTo16_(ChooseStoreFloatTo16()) {}

int ChannelStage::tailFloat(float*) {
    reset();
    return 0;
}

int ChannelStage::tail16(int16_t*) {
    reset();
    return 0;
}

HRESULT ChannelStage::setParam(int, const void*, int) {
    return E_FAIL;
}

HRESULT ChannelStage::getParam(int, void*, uint32_t*) {
    return E_FAIL;
}

int ChannelStage::configure(int bits, int rate) {
    bits_ = bits;
    rate_ = rate;
    return 0;
}

}  // namespace dsp
