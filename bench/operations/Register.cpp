// Registers the benchmark's operation under this library's name.
#include <com/ClassRegistry.h>

com::Ref<com::Object> MakeBenchOperation();

extern "C" void zintra_register_classes(com::ClassRegistry& registry) {
    registry.Register("ZintraOperation6." BENCH_OPERATION_NAME, &MakeBenchOperation);
}
