#include "platform/headless/headless_operating_system.h"
