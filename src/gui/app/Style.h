#pragma once

#include <QString>

// The dark look of the whole window.
QString SuiteStyleSheet();
