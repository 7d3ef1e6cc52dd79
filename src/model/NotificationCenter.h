// The model's observers and the delivery of its notifications: synchronous, in posting order.
#pragma once

#include "ModelNotification.h"

#include <vector>

class NotificationCenter final
{
public:
    // One handler an observer and name; adding again replaces it.
    void addObserver(const void *observer, NotificationHandler handler, const QString &name);
    void removeObserver(const void *observer, const QString &name);
    // Handlers may add or remove observers; one removed meanwhile is not called any more.
    void post(const ModelNotification &notification) const;

private:
    struct Observer
    {
        const void *observer;
        QString name;
        NotificationHandler handler;
    };

    bool isRegistered(const Observer &entry) const;

    std::vector<Observer> mObservers;
};
