// Keeping an export off the main thread: in the order the exports came, with its issues counted,
// back on the context's thread, and never back to a context that has gone.
#include "ExportSaver.h"
#include "TemporaryHome.h"

#include <QMutex>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <memory>

class ExportSaverTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void store_severalExports_keptAndReportedInOrder();
    void store_withoutSaving_writesNothing();
    void store_contextGoneMeanwhile_reportsNothing();

private:
    TemporaryHome mHome;
};

void ExportSaverTest::store_severalExports_keptAndReportedInOrder()
{
    // The writer may be called away from the test thread, so what it appends is guarded; the
    // reports come back on this thread and need no lock.
    QMutex lock;
    QByteArrayList written;
    const ExportFile::Writer writer = [&](const QString &, const QByteArray &data) {
        const QMutexLocker locked(&lock);
        written.append(data);
        return 0;
    };
    QObject context;
    QByteArrayList reported;
    QList<QThread *> threads;
    QList<qsizetype> issues;
    // Each export begins with a Key header; the counts expected below, 1, 2 and 4, rest on a
    // quoted line break staying inside one field and on the third's blank line and lone \n and \r
    // breaks.
    const QByteArrayList exports{"Key\r\nA-1\r\n", "Key\r\nA-2\r\n\"B\r\n-2\"\r\n",
                                 "Key\r\nA-3\r\n\r\nB-3\nC-3\rD-3"};
    // All three are handed over back to back without waiting, so only a saver that keeps their
    // order passes.
    for (const QByteArray &data : exports) {
        ExportSaver::store(data, true, writer, &context,
                           [&, data](const ExportSaver::Saved &saved) {
                               QVERIFY(saved.file.path && !saved.file.failed);
                               reported.append(data);
                               issues.append(saved.issues);
                               threads.append(QThread::currentThread());
                           });
    }

    // QTRY_COMPARE keeps the event loop turning, which is what lets the reports reach this thread.
    QTRY_COMPARE(reported.size(), 3);
    const QByteArrayList expected = exports;
    QCOMPARE(reported, expected);
    QCOMPARE(issues, (QList<qsizetype>{1, 2, 4}));
    QCOMPARE(written, expected);
    QCOMPARE(threads, QList<QThread *>(3, QThread::currentThread()));
}

void ExportSaverTest::store_withoutSaving_writesNothing()
{
    bool wrote = false;
    QObject context;
    std::optional<ExportSaver::Saved> outcome;
    ExportSaver::store(
        "Key\r\nA-1\r\n", false,
        [&](const QString &, const QByteArray &) {
            wrote = true;
            return 0;
        },
        &context, [&](const ExportSaver::Saved &saved) { outcome = saved; });

    QTRY_VERIFY(outcome.has_value());
    QVERIFY(!outcome->file.path);
    QVERIFY(!outcome->file.failed);
    // A search's export is counted all the same: the status line says what it found.
    QCOMPARE(outcome->issues, 1);
    QVERIFY(!wrote);
}

void ExportSaverTest::store_contextGoneMeanwhile_reportsNothing()
{
    // writing signals that the writer has begun; mayFinish holds it inside the call, so the
    // context goes while the save is surely in flight.
    QSemaphore writing;
    QSemaphore mayFinish;
    auto context = std::make_unique<QObject>();
    bool reported = false;
    ExportSaver::store(
        "Key\r\nA-1\r\n", true,
        [&](const QString &, const QByteArray &) {
            writing.release();
            mayFinish.acquire();
            return 0;
        },
        context.get(), [&](const ExportSaver::Saved &) { reported = true; });
    QVERIFY(writing.tryAcquire(1, 10000));

    context.reset();
    mayFinish.release();
    // A later export on the same thread comes back only after the first has ended.
    QObject later;
    bool laterReported = false;
    // An empty export, not saved and with no writer, is reported only after the first has ended,
    // so once it arrives the first has had its turn.
    ExportSaver::store("", false, {}, &later,
                       [&](const ExportSaver::Saved &) { laterReported = true; });

    QTRY_VERIFY(laterReported);
    QVERIFY(!reported);
}

QTEST_GUILESS_MAIN(ExportSaverTest)
#include "tst_exportsaver.moc"
