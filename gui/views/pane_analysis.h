#pragma once
// The core's analysis results of the analysis windows, for Qt code: that header names a member
// `signals`, which Qt's keyword macro would otherwise rewrite.

#pragma push_macro("signals")
#undef signals
#include "analysis/analysis_panes.h"
#pragma pop_macro("signals")
