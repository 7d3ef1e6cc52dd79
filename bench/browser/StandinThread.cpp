/*
 * Starts a thread, moves an anchor object onto it and, blocking until done, creates and starts the
 * server there; the destructor deletes the server on that thread before stopping it.
 */
#include "StandinThread.h"

#include "StandinServer.h"

StandinThread::StandinThread(StandinPages::Profile profile)
{
    mThread.start();
    mAnchor.moveToThread(&mThread);
    QMetaObject::invokeMethod(
        &mAnchor,
        [this, profile] {
            mServer = new StandinServer;
            mServer->setProfile(profile);
            mPort = mServer->listen();
        },
        Qt::BlockingQueuedConnection);
}

StandinThread::~StandinThread()
{
    QMetaObject::invokeMethod(
        &mAnchor, [this] { delete mServer; }, Qt::BlockingQueuedConnection);
    mThread.quit();
    mThread.wait();
}
