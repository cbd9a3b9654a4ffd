#pragma once
// The work of the datasets' view sorts, for tests that hold it against the
// rows ordered: the comparisons of two records made by every sort of a
// cursor's order since the program started. Input already in the order
// asked for costs one comparison per adjacent pair and no sort.
#include "platform/rtl/types.h"

Int64 ViewSortComparisons();
