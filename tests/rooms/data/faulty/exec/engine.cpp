#include "exec.h"
#include "monitor/runmonitor.h"
#include "schedule/scheduleedit.h"
#include "knot/knot.h"
