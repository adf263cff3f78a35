#include "app/startup.h"
#include "app/config.h"
#include "lab/probe.h"
