#include "text/linecodec.h"
