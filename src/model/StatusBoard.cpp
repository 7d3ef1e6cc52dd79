/*
 * Shows one status text at a time and records recent non-empty texts. A shown text is held by a
 * single-shot timer, and texts from other sources that arrive meanwhile wait, at most one per
 * source.
 */
#include "StatusBoard.h"

#include <algorithm>

StatusBoard::StatusBoard(QObject *parent)
    : QObject(parent)
{
    mHoldTimer.setSingleShot(true);
    connect(&mHoldTimer, &QTimer::timeout, this, &StatusBoard::showNextWaiting);
}

void StatusBoard::post(const QString &source, const QString &text)
{
    const Outcome outcome{QDateTime::currentDateTime(), source, text};
    if (!text.isEmpty())
        record(source, text);
    std::erase_if(mWaiting, [&source](const Outcome &waiting) { return waiting.source == source; });
    // A text shows at once when nothing is held, when it comes from the shown source, or when the
    // display is blank. Otherwise an empty text from another source only drops that source's
    // waiting text.
    if (!mHoldTimer.isActive() || mShown.source == source || mShown.text.isEmpty())
        show(outcome);
    else if (!text.isEmpty())
        mWaiting.push_back(outcome);
}

void StatusBoard::record(const QString &source, const QString &text)
{
    mRecent.push_back(Outcome{QDateTime::currentDateTime(), source, text});
    while (mRecent.size() > kKept)
        mRecent.pop_front();
    Q_EMIT recentChanged();
}

void StatusBoard::show(const Outcome &outcome)
{
    mShown = outcome;
    if (outcome.text.isEmpty())
        mHoldTimer.stop();
    else
        mHoldTimer.start(mHold);
    Q_EMIT shownChanged(outcome.text);
}

void StatusBoard::showNextWaiting()
{
    if (mWaiting.empty())
        return;
    const Outcome next = mWaiting.front();
    mWaiting.pop_front();
    show(next);
}
