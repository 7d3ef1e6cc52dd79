#include "ExportSaver.h"

#include "ExportRecords.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace {

using StoredFile = ExportFile::Stored;
using Saved = ExportSaver::Saved;

// One thread writes, so exports reach the file and the model in the order they arrived; another
// counts the records of the export being written meanwhile, as a large export's count takes about
// as long as its write. They live until the program ends, so a save in progress is never cut off;
// the counting pool is declared first so that it outlives a write that still waits on it.
struct ExportThreads
{
    ExportThreads()
    {
        counting.setMaxThreadCount(1);
        writing.setMaxThreadCount(1);
    }
    QThreadPool counting;
    QThreadPool writing;
};

ExportThreads &exportThreads()
{
    static ExportThreads threads;
    return threads;
}

template<typename Result, typename Work> QFuture<Result> runOn(QThreadPool &pool, Work work)
{
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    pool.start([promise, work = std::move(work)] {
        promise->addResult(work());
        promise->finish();
    });
    return future;
}

QFuture<Saved> storeInBackground(const QByteArray &data, bool save,
                                 const ExportFile::Writer &writer)
{
    return runOn<Saved>(exportThreads().writing, [data, save, writer] {
        QFuture<qsizetype> issues = runOn<qsizetype>(
            exportThreads().counting, [data] { return ExportRecords::issueCount(data); });
        const StoredFile file = save ? ExportFile::store(data, writer) : StoredFile();
        return Saved{file, issues.result()};
    });
}

} // namespace

void ExportSaver::store(const QByteArray &data, bool save, const ExportFile::Writer &writer,
                        QObject *context, Then then)
{
    auto *watcher = new QFutureWatcher<Saved>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, then = std::move(then)] {
                         watcher->deleteLater();
                         then(watcher->result());
                     });
    watcher->setFuture(storeInBackground(data, save, writer));
}
