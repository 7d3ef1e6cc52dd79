// Writes a large refresh into the store given and stops halfway through it, inside the
// transaction, for a test to kill: "flowstore_writer PATH ISSUES".
#include "FlowSamples.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    QString error;
    const auto store = FlowStore::open(QString::fromLocal8Bit(argv[1]), &error);
    if (!store)
        return 1;
    const int count = QByteArray(argv[2]).toInt();
    const auto midway = [count](qsizetype written, qsizetype) {
        if (written != count / 2)
            return;
        std::puts("midway");
        std::fflush(stdout);
        // Waits for the kill; the test never writes to it.
        std::getchar();
    };
    return store->save(FlowSamples::refresh(count, 20, 2000), &error, midway) ? 0 : 1;
}
