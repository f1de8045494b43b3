// Built against another layout of the interface: its entry must never run.
#include <scene/testing/TestOperation.h>

extern "C" __attribute__((visibility("default"))) const int32_t zintra_operation_abi =
    ZINTRA_OPERATION_ABI + 1;

extern "C" void zintra_register_classes(com::ClassRegistry& registry) {
    registry.Register(ZintraOperation6::ProgIdOf("WrongAbi"),
                      [] { return com::Ref<com::Object>(new testop::TestOperation); });
}
