// A board and a sprint as Jira's agile REST API lists them.
#pragma once

#include <QString>

#include <optional>

struct AgileBoard
{
    qint64 id = 0;
    QString name;
    // "scrum", "kanban" or "simple"; only scrum boards have sprints.
    QString type;
};

struct AgileSprint
{
    qint64 id = 0;
    QString name;
    // "future", "active" or "closed".
    QString state;
    std::optional<qint64> startMsecs;
    std::optional<qint64> endMsecs;
    std::optional<qint64> completeMsecs;

    bool isClosed() const
    {
        return state.compare(QLatin1String("closed"), Qt::CaseInsensitive) == 0;
    }
    // Where the sprint ended: when it was completed once closed, else when it is planned to end.
    std::optional<qint64> finishMsecs() const { return isClosed() ? completeMsecs : endMsecs; }
};
