#pragma once
#include <malloc.h>

#include <cstdint>

#include "langinfo.h"
#include "time/value.h"
