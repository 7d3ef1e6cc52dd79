/*
 * Runs first on a new thread while the caller runs second, or runs first inline when no thread
 * starts.
 */
#include "TwoTasks.h"

#include <system_error>
#include <thread>

void TwoTasks::run(const std::function<void()> &first, const std::function<void()> &second)
{
    std::thread thread;
    try {
        thread = std::thread(first);
    } catch (const std::system_error &) {
        first();
    }
    second();
    if (thread.joinable())
        thread.join();
}
