/*
 * Keeps the chosen Jira board and sprint. They are written to the settings store after every
 * choice and read back on construction. readBoards starts a fetch. If the remembered board is
 * listed, the boards signal chooses it again, which starts a new fetch for its sprints. The
 * sprints list or a failure ends the fetch and sets the hint. At most one fetch is alive at a
 * time, and isBusy is true exactly while it is. Each change of list, choice or hint emits changed.
 */
#include "SprintChoice.h"

#include "SettingsStore.h"

#include <algorithm>

namespace {

const QString boardIdKey = QStringLiteral("BV_sprintBoardId");
const QString boardNameKey = QStringLiteral("BV_sprintBoardName");
const QString sprintIdKey = QStringLiteral("BV_sprintId");
const QString sprintNameKey = QStringLiteral("BV_sprintName");

template<typename Item> const Item *findById(const QList<Item> &items, qint64 id)
{
    const auto found = std::find_if(items.cbegin(), items.cend(),
                                    [id](const Item &item) { return item.id == id; });
    return found == items.cend() ? nullptr : &*found;
}

} // namespace

SprintChoice::SprintChoice(QObject *parent)
    : QObject(parent)
{
    const SettingsStore defaults;
    // A damaged entry reads as 0, which names no board or sprint.
    mBoardId = defaults.value(boardIdKey).toLongLong();
    mBoardName = defaults.value(boardNameKey).toString();
    mSprintId = defaults.value(sprintIdKey).toLongLong();
    mSprintName = defaults.value(sprintNameKey).toString();
    mHint = tr("Log in to Jira, then refresh to list its boards.");
}

SprintChoice::~SprintChoice() = default;

void SprintChoice::readBoards(QNetworkAccessManager &network, const QUrl &site)
{
    // While boards or sprints are still being read, the call is ignored rather than queued.
    if (isBusy())
        return;
    // Sets a hint but starts no fetch, so the choice stays idle.
    if (site.isEmpty())
        return endFetch(tr("No Jira address: the site file names no Jira page."));
    mNetwork = &network;
    mSite = site;
    startFetch();
    mHint = tr("Reading the boards…");
    Q_EMIT changed();
    mFetch->readBoards();
}

void SprintChoice::chooseBoard(qint64 boardId)
{
    const AgileBoard *board = findById(mBoards, boardId);
    // An id that is not in the last board list is ignored, and the current choice stays.
    if (!board)
        return;
    // Choosing the same board again, as showBoards does after a refresh, keeps the remembered
    // sprint.
    if (boardId != mBoardId) {
        mSprintId = 0;
        mSprintName.clear();
    }
    mBoardId = boardId;
    mBoardName = board->name;
    // Emptied so that the old board's sprints are not offered while the new list is read.
    mSprints.clear();
    remember();
    // A new choice outruns a list still being read for the old one.
    endFetch(tr("Reading the sprints of %1…").arg(board->name));
    startFetch();
    mFetch->readSprints(boardId);
}

std::optional<SprintWindow> SprintChoice::chooseSprint(qint64 sprintId, const QTimeZone &userZone)
{
    const AgileSprint *sprint = findById(mSprints, sprintId);
    // Only ids from the last sprint list are accepted, and choosing a sprint starts no fetch.
    if (!sprint)
        return std::nullopt;
    mSprintId = sprintId;
    mSprintName = sprint->name;
    remember();
    const auto window = SprintWindow::of(*sprint, userZone);
    mHint = window ? QString() : tr("%1 names no start or end date.").arg(sprint->name);
    Q_EMIT changed();
    return window;
}

void SprintChoice::startFetch()
{
    mFetch = std::make_unique<AgileFetch>(*mNetwork, mSite);
    connect(mFetch.get(), &AgileFetch::boardsRead, this, &SprintChoice::showBoards);
    connect(mFetch.get(), &AgileFetch::sprintsRead, this, &SprintChoice::showSprints);
    connect(mFetch.get(), &AgileFetch::failed, this, &SprintChoice::showFailure);
}

void SprintChoice::endFetch(const QString &hint)
{
    // The fetch may be the sender of the signal being handled: let it go once that has returned.
    if (mFetch) {
        mFetch->disconnect(this);
        mFetch.release()->deleteLater();
    }
    mHint = hint;
    Q_EMIT changed();
}

void SprintChoice::showBoards(const QList<AgileBoard> &boards)
{
    mBoards = boards;
    // The remembered board is still on the site, so choosing it again reads its sprints and keeps
    // the remembered sprint.
    if (findById(mBoards, mBoardId))
        return chooseBoard(mBoardId);
    endFetch(mBoards.isEmpty() ? tr("This Jira site has no boards.")
                               : tr("Choose a board to list its sprints."));
}

void SprintChoice::showSprints(qint64 boardId, const QList<AgileSprint> &sprints)
{
    mSprints = sprints;
    const AgileBoard *board = findById(mBoards, boardId);
    const QString name = board ? board->name : QString();
    if (!sprints.isEmpty())
        return endFetch(findById(mSprints, mSprintId)
                            ? QString()
                            : tr("Choose a sprint to set the end date and length."));
    // An empty list gets one of two hints. A board whose type is not "scrum" has no sprints at
    // all. A scrum board, or one no longer listed, has none started.
    endFetch(board && board->type != QLatin1String("scrum")
                 ? tr("%1 is a %2 board and has no sprints: type the end date and length.")
                       .arg(name, board->type)
                 : tr("%1 has no started sprints: type the end date and length.").arg(name));
}

void SprintChoice::showFailure(const QString &message, bool signInNeeded)
{
    // A sign-in problem replaces the fetch's own message with a hint to log in and refresh.
    endFetch(signInNeeded ? tr("Log in to Jira to list its boards, then refresh.") : message);
}

void SprintChoice::remember() const
{
    // All four values are written each time, so a new board choice also stores the cleared sprint.
    SettingsStore defaults;
    defaults.setValue(boardIdKey, mBoardId);
    defaults.setValue(boardNameKey, mBoardName);
    defaults.setValue(sprintIdKey, mSprintId);
    defaults.setValue(sprintNameKey, mSprintName);
}
