#include "ui_body.h"
#include "exec/exec.h"
