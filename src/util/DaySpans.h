// Day spans as a spreadsheet computes them: ROUND(x, 0) of a span, and PERCENTILE.INC.
#pragma once

#include <QList>

// ROUND(x, 0) of a span in days between two instants in milliseconds: halves away from zero.
qint64 roundedDays(qint64 msecs);

// PERCENTILE.INC: the value at rank percent·(n−1)/100 of the sorted values, interpolated linearly
// between its neighbours. The rank is kept as a whole numerator over 100, so 85 % of 21 values is
// exactly the 17th, never a hair below it. percent lies in [0, 100]; sorted is not empty.
double percentileInclusive(const QList<qint64> &sorted, int percent);
