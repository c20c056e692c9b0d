#include "override.h"

const OsCalls osDefaults = {
#define OS_CALL_DEFAULT(name, function, ...) function,
    OS_CALLS(OS_CALL_DEFAULT)
#undef OS_CALL_DEFAULT
};
