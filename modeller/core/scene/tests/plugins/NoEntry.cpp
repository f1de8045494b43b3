// The right ABI number but no entry point.
#include "TestOperation.h"

ZINTRA_OPERATION_PLUGIN();
