// The stand-in Jira server as a program, for trying the browser automation without a real Jira.
#include "StandinServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <optional>

namespace {

struct Options
{
    quint16 port = 0;
    qsizetype exportCap = 1000;
    StandinServer::Profile profile = StandinServer::Profile::Classic;
    StandinPages::SearchPageTiming timing;
    int brokenPage = 0;
    StandinServer::Breakage breakage = StandinServer::Breakage::CutMidRecord;
};

// Each option with its value name and default; an empty default for one that has none.
QList<QCommandLineOption> optionList()
{
    const auto option = [](const char *name, const char *description, const char *value,
                           const char *byDefault) {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(description),
                                  QString::fromLatin1(value), QString::fromLatin1(byDefault));
    };
    return {option("port", "Port to listen on (0: any free one).", "port", "0"),
            option("export-cap",
                   "Issues per export page, as Jira's tempMax (default 1000); a small cap "
                   "shows the paging of large exports.",
                   "issues", "1000"),
            option("profile",
                   "Which Jira the pages look like: classic (Jira 6/7, the default), "
                   "datacenter (Data Center 8 to 10), basic (its Basic mode) or cloud.",
                   "name", "classic"),
            option("search-delay", "Milliseconds a search takes (default 0).", "ms", "0"),
            option("export-menu-delay", "Milliseconds before the export menu fills (default 0).",
                   "ms", "0"),
            option("broken-page",
                   "Page N (from 1) of every export breaks: cut-mid-record, short-body or "
                   "sign-in-page.",
                   "N:kind", "")};
}

bool fail(const QString &message)
{
    QTextStream(stderr) << message << '\n';
    return false;
}

bool readNumber(const QString &text, qlonglong lowest, qlonglong highest, qlonglong &number)
{
    bool valid = false;
    number = text.toLongLong(&valid);
    return valid && number >= lowest && number <= highest;
}

bool readBrokenPage(const QString &text, Options &options)
{
    if (text.isEmpty())
        return true;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    qlonglong page = 0;
    const auto breakage = StandinServer::breakageNamed(text.mid(colon + 1));
    if (colon < 0 || !readNumber(text.left(colon), 1, 1'000'000, page) || !breakage)
        return fail(QStringLiteral("Not a broken page (N:cut-mid-record, N:short-body or "
                                   "N:sign-in-page): ") +
                    text);
    options.brokenPage = static_cast<int>(page);
    options.breakage = *breakage;
    return true;
}

bool readOptions(const QCommandLineParser &parser, Options &options)
{
    qlonglong number = 0;
    if (!readNumber(parser.value(QStringLiteral("port")), 0, 65535, number))
        return fail(QStringLiteral("Not a port number: ") + parser.value(QStringLiteral("port")));
    options.port = static_cast<quint16>(number);
    if (!readNumber(parser.value(QStringLiteral("export-cap")), 1, 1'000'000, number))
        return fail(QStringLiteral("Not a number of issues: ") +
                    parser.value(QStringLiteral("export-cap")));
    options.exportCap = number;
    const auto profile = StandinPages::profileNamed(parser.value(QStringLiteral("profile")));
    if (!profile)
        return fail(QStringLiteral("Not a profile (classic, datacenter, basic or cloud): ") +
                    parser.value(QStringLiteral("profile")));
    options.profile = *profile;
    for (const auto &[name, delay] :
         {std::pair(QStringLiteral("search-delay"), &options.timing.searchDelayMs),
          std::pair(QStringLiteral("export-menu-delay"), &options.timing.exportMenuDelayMs)}) {
        if (!readNumber(parser.value(name), 0, 600'000, number))
            return fail(QStringLiteral("Not a number of milliseconds: ") + parser.value(name));
        *delay = static_cast<int>(number);
    }
    return readBrokenPage(parser.value(QStringLiteral("broken-page")), options);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("jira-standin"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A stand-in Jira issue navigator on 127.0.0.1."));
    parser.addHelpOption();
    parser.addOptions(optionList());
    parser.process(app);

    Options options;
    if (!readOptions(parser, options))
        return 2;
    StandinServer server;
    server.setExportCap(options.exportCap);
    server.setProfile(options.profile);
    server.setSearchPageTiming(options.timing);
    if (options.brokenPage > 0)
        server.setBrokenExportPage(options.brokenPage, options.breakage);
    const quint16 bound = server.listen(options.port);
    if (bound == 0) {
        QTextStream(stderr) << "Could not listen on 127.0.0.1 port " << options.port << '\n';
        return 1;
    }
    // The first line tells a caller which port was picked.
    QTextStream(stdout) << "Listening on "
                        << server.loginURL().adjusted(QUrl::RemovePath).toString() << Qt::endl;
    return app.exec();
}
