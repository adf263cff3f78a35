#include "body.h"
#include "ui_body.h"
#include "monitor/runmonitor.h"
