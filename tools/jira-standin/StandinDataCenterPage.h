// The issue navigator of Jira Data Center 8 to 10, in advanced search or in its Basic mode.
#pragma once

#include "StandinPages.h"

#include <QByteArray>

namespace StandinDataCenterPage {

// Opens on the remembered search with its results. Search posts the query to the navigator's
// table address, moves the page's address to "?jql=" and draws the results header anew, with a
// new Export trigger whose menu is filled when first opened; a CSV item of the menu opens the
// export dialog, whose Export starts the download. In Basic mode there is no query box until the
// switcher to Advanced is clicked.
QByteArray page(const StandinPages::SearchPageTiming &timing, qsizetype exportCap,
                const StandinPages::RememberedSearch &search, bool basicMode);

} // namespace StandinDataCenterPage
