// Reading the pages of Jira's agile REST API: boards (/rest/agile/1.0/board) and a board's
// sprints (/rest/agile/1.0/board/ID/sprint). Both page by startAt and isLast, in every shape.
#pragma once

#include "AgileBoard.h"

#include <QByteArray>
#include <QList>

#include <optional>

template<typename Value> struct AgilePage
{
    QList<Value> values;
    qint64 startAt = 0;
    bool isLast = true;
};

namespace AgileAnswers {

// None, with the reason, for an answer of another form.
std::optional<AgilePage<AgileBoard>> boardPage(const QByteArray &json, QString *error);
std::optional<AgilePage<AgileSprint>> sprintPage(const QByteArray &json, QString *error);

} // namespace AgileAnswers
