// Cloud's issue search: a rich query editor, and an export menu whose items carry no ids.
#pragma once

#include "StandinPages.h"

#include <QByteArray>

namespace StandinCloudPage {

// Opens on the remembered search with its results. Search reads the editor's text as typed,
// fetches the results, moves the page's address to "?jql=" and shows them; an item of the export
// menu sends the page to the export address of the results on show.
QByteArray page(const StandinPages::SearchPageTiming &timing, qsizetype exportCap,
                const StandinPages::RememberedSearch &search);

} // namespace StandinCloudPage
