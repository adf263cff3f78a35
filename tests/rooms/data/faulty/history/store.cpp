#include "schedule/body.h"
#include "exec/exec.h"
#include "app/config.h"
