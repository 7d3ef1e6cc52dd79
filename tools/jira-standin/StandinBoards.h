// The stand-in's boards and sprints as Jira's agile REST API gives them, and Jira's sprint report
// of each closed sprint: a scrum board (two closed sprints, an active and a future one), a kanban
// board, which has no sprints, and a scrum board without sprints. Paged, dated in the shape's
// form, for the signed-in session only. The sprints' issues are StandinHistories' issues, whose
// Sprint changes the figures of the tests are worked out from.
#pragma once

#include "HttpServer.h"
#include "StandinRest.h"

namespace StandinBoards {

// Few per page, so that even these few come in several pages.
constexpr int kBoardsPerPage = 2;
constexpr int kSprintsPerPage = 2;

void addRoutes(HttpServer &server, StandinRest::SessionCheck hasSession,
               StandinRest::ShapeSource shape);

} // namespace StandinBoards
