// Two independent pieces of work done side by side, on a thread of their own for the first, so
// that a large export's last steps take the time of the longer one.
#pragma once

#include <functional>

namespace TwoTasks {

// Does both and returns when both are done; one after the other when no thread can be had.
void run(const std::function<void()> &first, const std::function<void()> &second);

} // namespace TwoTasks
