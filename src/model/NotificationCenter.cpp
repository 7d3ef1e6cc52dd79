/*
 * Keeps observers as a list of entries and calls matching handlers in the order they were added.
 * post walks a copy but checks each entry against the live list, so an observer removed by an
 * earlier handler gets no call later in the same post.
 */
#include "NotificationCenter.h"

#include <algorithm>

void NotificationCenter::addObserver(const void *observer, NotificationHandler handler,
                                     const QString &name)
{
    // Removing first keeps one entry per observer and name; adding again moves it to the end of
    // the calling order.
    removeObserver(observer, name);
    mObservers.push_back({observer, name, std::move(handler)});
}

void NotificationCenter::removeObserver(const void *observer, const QString &name)
{
    std::erase_if(mObservers, [&](const Observer &entry) {
        return entry.observer == observer && entry.name == name;
    });
}

void NotificationCenter::post(const ModelNotification &notification) const
{
    // Walk a snapshot, as handlers may change the list while they run.
    const std::vector<Observer> snapshot = mObservers;
    for (const Observer &entry : snapshot) {
        if (entry.name == notification.name && isRegistered(entry))
            entry.handler(notification);
    }
}

bool NotificationCenter::isRegistered(const Observer &entry) const
{
    return std::any_of(mObservers.begin(), mObservers.end(), [&](const Observer &current) {
        return current.observer == entry.observer && current.name == entry.name;
    });
}
