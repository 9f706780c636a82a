#pragma once
#include "apps/shared.h"
#include "countdown_run/run.h"
#include "time/value.h"
