/*
 * Connects a SprintChoice to two combo boxes, a refresh button and a hint label. What the user
 * does goes into the SprintChoice through chooseBoard, chooseSprint and readBoards. Its changed
 * signal comes back through showChoice, which rebuilds both lists from the SprintChoice's state,
 * so the widgets hold nothing of their own. Choosing a sprint writes that sprint's end instant and
 * its length in days into the model.
 */
#include "SprintChooser.h"

#include "BrevantModel.h"
#include "BrowserSession.h"
#include "SprintChoice.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

SprintChooser::SprintChooser(BrevantModel &model, QWidget *parent)
    : QWidget(parent)
    , bv(model)
    , mChoice(new SprintChoice(this))
    , mBoard(new QComboBox(this))
    , mSprint(new QComboBox(this))
    , mRefresh(new QToolButton(this))
    , mHint(new QLabel(this))
{
    mBoard->setObjectName(QStringLiteral("sprintBoardPopUp"));
    mBoard->setToolTip(tr("A board of Jira; refresh lists them"));
    mSprint->setObjectName(QStringLiteral("sprintChoicePopUp"));
    mSprint->setToolTip(tr("Choosing a sprint sets the end date and length to its own"));
    mRefresh->setObjectName(QStringLiteral("sprintBoardsRefresh"));
    mRefresh->setText(tr("Refresh"));
    mRefresh->setToolTip(tr("List the boards of Jira again, with the browser window's session"));
    mHint->setObjectName(QStringLiteral("sprintBoardHint"));
    mHint->setWordWrap(true);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *boardLabel = new QLabel(tr("&Board:"), this);
    boardLabel->setBuddy(mBoard);
    auto *sprintLabel = new QLabel(tr("Sp&rint:"), this);
    sprintLabel->setBuddy(mSprint);
    layout->addWidget(boardLabel, 0, 0);
    layout->addWidget(mBoard, 0, 1);
    layout->addWidget(sprintLabel, 0, 2);
    layout->addWidget(mSprint, 0, 3);
    layout->addWidget(mRefresh, 0, 4);
    layout->addWidget(mHint, 1, 0, 1, 5);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(3, 1);

    connect(mRefresh, &QToolButton::clicked, this, &SprintChooser::refresh);
    // Each item's data holds the board id. Choosing a board passes that id to the SprintChoice,
    // and its changed signal then refills both lists.
    connect(mBoard, &QComboBox::activated, this,
            [this] { mChoice->chooseBoard(mBoard->currentData().toLongLong()); });
    connect(mSprint, &QComboBox::activated, this, &SprintChooser::chooseSprint);
    connect(mChoice, &SprintChoice::changed, this, &SprintChooser::showChoice);
    // Fills the widgets once at construction, before SprintChoice has signalled anything.
    showChoice();
}

SprintChooser::~SprintChooser() = default;

void SprintChooser::refresh()
{
    // Reads through the browser session's network access, using the model's Jira address. The
    // lists change only when SprintChoice emits changed, which showChoice handles.
    mChoice->readBoards(BrowserSession::instance().network(), bv.jiraSite());
}

void SprintChooser::showChoice()
{
    fillBoards();
    fillSprints();
    // Disabled while SprintChoice reports itself busy, so the button cannot start a second read on
    // top of one in progress.
    mRefresh->setEnabled(!mChoice->isBusy());
    mHint->setText(mChoice->hint());
    mHint->setVisible(!mChoice->hint().isEmpty());
}

void SprintChooser::fillBoards()
{
    // Blocks the combo's signals while it is cleared and refilled, so rebuilding it reports no
    // index changes.
    const QSignalBlocker blocker(mBoard);
    mBoard->clear();
    for (const AgileBoard &board : mChoice->boards())
        mBoard->addItem(board.name, board.id);
    // Until the boards are read again, the remembered one stands alone.
    if (mBoard->findData(mChoice->boardId()) < 0 && mChoice->boardId() != 0)
        mBoard->addItem(mChoice->boardName(), mChoice->boardId());
    // findData gives -1 when the id is absent, for example id 0 with no boards listed, and that
    // leaves no item selected.
    mBoard->setCurrentIndex(mBoard->findData(mChoice->boardId()));
}

void SprintChooser::fillSprints()
{
    const QSignalBlocker blocker(mSprint);
    mSprint->clear();
    // Newest first: the sprint a user wants is almost always a recent one.
    const QList<AgileSprint> &sprints = mChoice->sprints();
    // Walks the SprintChoice list backwards. Then the same fallback entry as for boards keeps a
    // remembered sprint that is not listed.
    for (auto sprint = sprints.crbegin(); sprint != sprints.crend(); ++sprint)
        mSprint->addItem(sprint->name, sprint->id);
    if (mSprint->findData(mChoice->sprintId()) < 0 && mChoice->sprintId() != 0)
        mSprint->addItem(mChoice->sprintName(), mChoice->sprintId());
    mSprint->setCurrentIndex(mSprint->findData(mChoice->sprintId()));
}

void SprintChooser::chooseSprint(int index)
{
    // The dates are worked out in the system time zone. An empty result means SprintChoice gave no
    // window for that id, and the model is then left as it was.
    const auto window =
        mChoice->chooseSprint(mSprint->itemData(index).toLongLong(), QTimeZone::systemTimeZone());
    if (!window)
        return;
    bv.setSprintEndDate(window->endInstant);
    bv.setSprintDurationDays(window->lengthDays);
}
