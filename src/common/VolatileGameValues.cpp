#include "common/VolatileGameValues.h"
