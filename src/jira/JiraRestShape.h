// The two shapes of Jira's REST search: Server and Data Center page by startAt and total; Cloud
// removed that search (it answers 410) for one paged by nextPageToken and isLast.
#pragma once

enum class JiraRestShape
{
    Server,
    Cloud
};
