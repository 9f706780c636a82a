#pragma once
#include <pulse/sample.h>
#include <xcb/xproto.h>

#include <QWidget>
#include <vector>

#include "core/colour.h"
#include "time/value.h"
