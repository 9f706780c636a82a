#include "Unit1.h"

#include "apps/clock/Unit1.h"
#include "apps/countdown/Unit1.h"
#include "apps/shared.h"
#include "forms/place.h"
#include "platform/shell/panel.h"
