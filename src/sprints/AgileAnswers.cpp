/*
 * Turns a JSON answer from Jira's agile API into an AgilePage. pageOf() checks the shape, reads
 * each entry of "values" with the given reader, and works out from startAt, total and isLast
 * whether another page follows. boardOf() and sprintOf() each reject an entry without a positive
 * id. A caller must pass a non-null error, which receives the reason whenever none is returned.
 */
#include "AgileAnswers.h"

#include "AgileDates.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

template<typename Value, typename Reader>
std::optional<AgilePage<Value>> pageOf(const QByteArray &json, QString *error, Reader read)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        *error = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    if (!object.value(QLatin1String("values")).isArray()) {
        *error = QStringLiteral("no list of values");
        return std::nullopt;
    }
    AgilePage<Value> page;
    const QJsonArray values = object.value(QLatin1String("values")).toArray();
    for (const QJsonValue &value : values) {
        // A value that is not an object reads as an empty object, so the reader sees id 0 and
        // rejects it. One bad entry drops the whole page.
        auto item = read(value.toObject(), error);
        if (!item)
            return std::nullopt;
        page.values.append(std::move(*item));
    }
    page.startAt = object.value(QLatin1String("startAt")).toInteger(0);
    // An answer without isLast but with a total says by that whether more are to come.
    const qint64 total = object.value(QLatin1String("total")).toInteger(-1);
    // With startAt 50, 50 values and total 100, 100 >= 100 marks the page last. With no total, -1
    // makes it last unless isLast says otherwise.
    const bool lastByTotal = total < 0 || page.startAt + page.values.size() >= total;
    // An empty page always counts as last, so a caller paging by the number received never asks
    // for the same startAt again.
    page.isLast = object.value(QLatin1String("isLast")).toBool(lastByTotal) || values.isEmpty();
    return page;
}

std::optional<AgileBoard> boardOf(const QJsonObject &object, QString *error)
{
    AgileBoard board{object.value(QLatin1String("id")).toInteger(0),
                     object.value(QLatin1String("name")).toString(),
                     object.value(QLatin1String("type")).toString()};
    if (board.id <= 0) {
        *error = QStringLiteral("a board without id");
        return std::nullopt;
    }
    return board;
}

std::optional<AgileSprint> sprintOf(const QJsonObject &object, QString *error)
{
    AgileSprint sprint{object.value(QLatin1String("id")).toInteger(0),
                       object.value(QLatin1String("name")).toString(),
                       object.value(QLatin1String("state")).toString(),
                       AgileDates::instant(object.value(QLatin1String("startDate")).toString()),
                       AgileDates::instant(object.value(QLatin1String("endDate")).toString()),
                       AgileDates::instant(object.value(QLatin1String("completeDate")).toString())};
    if (sprint.id <= 0) {
        *error = QStringLiteral("a sprint without id");
        return std::nullopt;
    }
    return sprint;
}

} // namespace

namespace AgileAnswers {

std::optional<AgilePage<AgileBoard>> boardPage(const QByteArray &json, QString *error)
{
    return pageOf<AgileBoard>(json, error, boardOf);
}

std::optional<AgilePage<AgileSprint>> sprintPage(const QByteArray &json, QString *error)
{
    return pageOf<AgileSprint>(json, error, sprintOf);
}

} // namespace AgileAnswers
