#pragma once
#include "countdown_run/run.h"
#include "time/value.h"
