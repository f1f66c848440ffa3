#pragma once

// The value formats are the catalogue's: the window, the command line and
// the configuration sheet write numbers the same way.
#include "catalogue/ValueFormat.h"
