#pragma once
#include <QWidget>
#include <vector>

#include "core/colour.h"
#include "time/value.h"
