// The right ABI number but no entry point.
#include <scene/testing/TestOperation.h>

ZINTRA_OPERATION_PLUGIN();
