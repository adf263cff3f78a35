#include "monitor/runmonitor.h"
