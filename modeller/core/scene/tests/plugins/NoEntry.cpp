// The right ABI number but no entry point.
#include "../support/TestOperation.h"

ZINTRA_OPERATION_PLUGIN();
