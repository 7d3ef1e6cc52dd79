// The stand-in's REST API in either shape: Server and Data Center (search paged by startAt and
// total, whole changelogs) or Cloud (the old search removed with 410, search/jql paged by
// nextPageToken, changelogs cut to the newest entries, each issue's changelog read apart).
// Every answer is for the signed-in session only; any other request gets 401.
#pragma once

#include "HttpServer.h"

#include <functional>

namespace StandinRest {

enum class Shape
{
    Server,
    Cloud
};

// Few issues and entries per page, so that even the small data set comes in several pages.
constexpr int kIssuesPerPage = 3;
constexpr int kCloudHistoriesInSearch = 2;
constexpr int kChangelogEntriesPerPage = 2;

using SessionCheck = std::function<bool(const HttpRequest &)>;
using ShapeSource = std::function<Shape()>;

// Adds the routes; add them before any other route of the same paths.
void addRoutes(HttpServer &server, SessionCheck hasSession, ShapeSource shape);

// "server" or "cloud"; none for any other word.
std::optional<Shape> shapeNamed(const QString &name);

} // namespace StandinRest
