// What happens to an export that a Jira command fetched: kept as JIRA.csv, an empty result stepped
// over one sprint back, and the work-days formula taken from the header line.
#include "BrevantModel.h"
#include "ChangeKeys.h"
#include "ExportFile.h"
#include "ExportHeader.h"
#include "ExportSaver.h"
#include "JiraCommand.h"
#include "JiraStatus.h"
#include "Log.h"
#include "SprintStepBack.h"
#include "Workspace.h"

#include <QPointer>

namespace {

using StoredFile = ExportFile::Stored;

} // namespace

void BrevantModel::downloadReceivedData(const QByteArray &data, const QString &note)
{
    // Model changes and the desktop are the main thread's business.
    QMetaObject::invokeMethod(
        this,
        [this, data, note] {
            // Only the export of the running command is handled; anything else is no export.
            if (!mCommand) {
                logLine(QStringLiteral("Data arrived with no Jira command running; ignored"));
                return;
            }
            const bool save = mCommand->purpose() == JiraCommand::Purpose::Export;
            ExportSaver::store(data, save, mExportWriter, this,
                               [this, data, note, command = QPointer<JiraCommand>(mCommand.get())](
                                   const ExportSaver::Saved &saved) {
                                   const bool stoppedMeanwhile =
                                       !command || command != mCommand.get();
                                   handleExport(data, saved, note, stoppedMeanwhile);
                               });
        },
        Qt::QueuedConnection);
}

void BrevantModel::handleExport(const QByteArray &data, const ExportSaver::Saved &saved,
                                const QString &note, bool stoppedMeanwhile)
{
    reportExport(data, saved, note, stoppedMeanwhile);
    const StoredFile &file = saved.file;
    // Last, so that a desktop without an application for it has the last word in the status.
    if (file.path && mServices.workspace) {
        const QString path = *file.path;
        mServices.workspace->openFileWithDefaultApplication(
            path, this, [this, path] { postStatus(JiraStatus::noApplication(path)); });
    }
}

void BrevantModel::reportExport(const QByteArray &data, const ExportSaver::Saved &saved,
                                const QString &note, bool stoppedMeanwhile)
{
    const StoredFile &file = saved.file;
    if (data.isEmpty()) {
        if (!stoppedMeanwhile)
            handleEmptyExport();
        return;
    }
    mStepBack.reset();
    // The formula is for the file the user has; when the new one could not be written, that is
    // still the previous export.
    if (!file.failed) {
        mCellReference = ExportHeader::cellReference(data);
        updateResponseDate();
    }
    if (file.path && !file.failed)
        updateParameter(ChangeKey::exportSaved, *file.path);
    if (stoppedMeanwhile)
        return;
    QString status = file.failed ? JiraStatus::notWritten(file.error)
                     : file.path
                         ? JiraStatus::saved(saved.issues, *file.path)
                         : JiraStatus::found(saved.issues, sprintStartText(), sprintEndText());
    if (!file.failed)
        status += note;
    finishCommand(status);
}

void BrevantModel::handleEmptyExport()
{
    const SprintStepBack::Decision decision =
        mStepBack.emptyResult(mChoices.skipNoneFound, sprintStartText(), sprintEndText());
    if (!decision.stepsBack) {
        finishCommand(decision.status);
        return;
    }
    postStatus(decision.status);
    previousSprint();
    // The same command, one sprint back, after this handling. The chain goes on, so it is not
    // refused as busy.
    const JiraCommand::Purpose purpose = mCommand->purpose();
    dropCommand();
    startJiraCommand(purpose == JiraCommand::Purpose::Export ? QStringLiteral("downloadCSV")
                                                             : QStringLiteral("jiraSearch"),
                     purpose, true);
}
