// The main window's board and sprint: lists a Jira site's boards and a board's started sprints
// with the browser's session, and turns the chosen sprint into the window's end day and length.
// The choice is remembered between launches, names included, so that it shows before any list
// has been read again.
#pragma once

#include "AgileFetch.h"
#include "SprintWindow.h"

#include <QObject>
#include <QTimeZone>

#include <memory>
#include <optional>

class QNetworkAccessManager;

class SprintChoice final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SprintChoice)

public:
    explicit SprintChoice(QObject *parent = nullptr);
    ~SprintChoice() override;

    // Reads the site's boards, then the remembered board's sprints if it is still there; network
    // carries the browser's session and must outlive this choice.
    void readBoards(QNetworkAccessManager &network, const QUrl &site);
    // Remembers the board and reads its sprints; forgets the sprint chosen on another board.
    void chooseBoard(qint64 boardId);
    // Remembers the sprint; its end day and length in userZone, none for an unknown sprint or
    // one without dates.
    std::optional<SprintWindow> chooseSprint(qint64 sprintId, const QTimeZone &userZone);

    bool isBusy() const { return mFetch != nullptr; }
    const QList<AgileBoard> &boards() const { return mBoards; }
    const QList<AgileSprint> &sprints() const { return mSprints; }
    qint64 boardId() const { return mBoardId; }
    QString boardName() const { return mBoardName; }
    qint64 sprintId() const { return mSprintId; }
    QString sprintName() const { return mSprintName; }
    // What the user should know about the lists now, in words; empty when all is well.
    QString hint() const { return mHint; }

Q_SIGNALS:
    // The lists, the choice or the hint changed.
    void changed();

private:
    void startFetch();
    void endFetch(const QString &hint);
    void showBoards(const QList<AgileBoard> &boards);
    void showSprints(qint64 boardId, const QList<AgileSprint> &sprints);
    void showFailure(const QString &message, bool signInNeeded);
    void remember() const;

    QNetworkAccessManager *mNetwork = nullptr;
    QUrl mSite;
    std::unique_ptr<AgileFetch> mFetch;
    QList<AgileBoard> mBoards;
    QList<AgileSprint> mSprints;
    qint64 mBoardId = 0;
    QString mBoardName;
    qint64 mSprintId = 0;
    QString mSprintName;
    QString mHint;
};
