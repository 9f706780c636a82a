#pragma once
#include "time/value.h"
