/*
 * Defines the one shared set of switches, zero at start-up.
 */
#include "libopts.h"

LibOptions libOptions;
