#pragma once
#include "platform/shell/app.h"
