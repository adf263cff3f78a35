#include "app/startup.h"
#include "app/config.h"
