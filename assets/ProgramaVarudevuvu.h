#pragma once

#include "core/base/Programa.h"

// What Varudevuvu is at start-up: its module, title, settings and the windows it creates, in order.
Programa ProgramaVarudevuvu();
