#include "ExportSaver.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace {

using StoredFile = ExportFile::Stored;

// One thread, so exports reach the file and the model in the order they arrived. It lives until
// the program ends, so a save in progress is never cut off.
QThreadPool &exportPool()
{
    static QThreadPool pool;
    pool.setMaxThreadCount(1);
    return pool;
}

QFuture<StoredFile> storeInBackground(const QByteArray &data, bool save,
                                      const ExportFile::Writer &writer)
{
    auto promise = std::make_shared<QPromise<StoredFile>>();
    QFuture<StoredFile> future = promise->future();
    promise->start();
    exportPool().start([promise, data, save, writer] {
        promise->addResult(save ? ExportFile::store(data, writer) : StoredFile());
        promise->finish();
    });
    return future;
}

} // namespace

void ExportSaver::store(const QByteArray &data, bool save, const ExportFile::Writer &writer,
                        QObject *context, Then then)
{
    auto *watcher = new QFutureWatcher<StoredFile>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, then = std::move(then)] {
                         watcher->deleteLater();
                         then(watcher->result());
                     });
    watcher->setFuture(storeInBackground(data, save, writer));
}
