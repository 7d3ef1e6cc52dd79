// What the status line shows, and the recent outcomes behind it. An outcome stays in view for
// a few seconds so it can be read, unless a newer outcome of the same source (a Jira command's
// next step) replaces it; outcomes of other sources wait their turn, newest per source.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <deque>

class StatusBoard final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusBoard)

public:
    struct Outcome
    {
        QDateTime when;
        QString source;
        QString text;
    };

    explicit StatusBoard(QObject *parent = nullptr);

    // An outcome of source; empty text clears the line for that source and is not kept.
    void post(const QString &source, const QString &text);
    // An outcome kept in the recent list only, for those with a notice of their own.
    void record(const QString &source, const QString &text);

    QString shown() const { return mShown.text; }
    // Oldest first, at most the last kKept.
    const std::deque<Outcome> &recent() const { return mRecent; }
    // How long an outcome stays before another source's outcome may replace it.
    void setHold(std::chrono::milliseconds hold) { mHold = hold; }

    static constexpr std::size_t kKept = 50;

Q_SIGNALS:
    void shownChanged(const QString &text);
    void recentChanged();

private:
    void show(const Outcome &outcome);
    void showNextWaiting();

    Outcome mShown;
    std::deque<Outcome> mWaiting;
    std::deque<Outcome> mRecent;
    QTimer mHoldTimer;
    std::chrono::milliseconds mHold = std::chrono::seconds(4);
};
