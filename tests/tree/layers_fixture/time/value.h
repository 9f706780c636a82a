#pragma once
#include "platform/app.h"
