#pragma once
#include <langinfo.h>
#include <time.h>

#include <QtCore/QString>

#include "platform/shell/app.h"
