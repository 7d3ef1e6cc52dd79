#include "ProgramChain.h"

#include "BrevantWC.h"
#include "PageWaits.h"
#include "StandinServer.h"
#include "UtcTime.h"

#include <QEventLoop>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

namespace {

ModelServices servicesOf(Beeper &beeper, BrowserWindowFactory &windows)
{
    ModelServices services;
    services.beeper = &beeper;
    services.browserWindows = &windows;
    return services;
}

void configure(BrevantModel &model, const StandinServer &server)
{
    model.setSiteURLD(
        StringDictionary{{QStringLiteral("jiraLogin"), server.loginURL().toString()},
                         {QStringLiteral("downloadCSV"), server.searchURL().toString()}});
    model.setEngineeringQueryTextD(
        StringDictionary{{QStringLiteral("bench"), QStringLiteral("project = ABC AND {created}")}});
    model.setEngineeringQueryName(QStringLiteral("bench"));
    model.setSprintEndDate(UtcTime::at(QDate(2020, 2, 28), QTime(17, 30)));
}

} // namespace

ProgramChain::ProgramChain(ExportMoments &moments, const StandinServer &server)
    : mLogHook(moments)
    , mModel(servicesOf(mBeeper, mWindows))
{
    // The window shows what the model holds when it opens, as after the program's launch.
    configure(mModel, server);
    mMainWindow = std::make_unique<BrevantWC>(mModel);
    mMainWindow->show();
    auto *busy = mMainWindow->findChild<QWidget *>(QStringLiteral("busyIndicator"));
    busy->installEventFilter(&mPaintCounter);
}

ProgramChain::~ProgramChain() = default;

bool ProgramChain::logIn()
{
    clickButton("jiraLoginButton");
    // False when the click opened no browser window, or when its page could not log in.
    return mWindows.window && PageWaits::logInOnceLoaded(*mWindows.window->webView()->page());
}

void ProgramChain::pressExportCSV()
{
    // One command at a time: the last export is handled in full before the next press counts.
    waitUntilIdle();
    clickButton("downloadCSVButton");
}

void ProgramChain::waitUntilIdle()
{
    if (!mModel.isJiraBusy())
        return;
    QEventLoop loop;
    // Any notification ends the wait once the model reports it is no longer busy.
    mModel.addObserver(&loop, [this, &loop](const ModelNotification &) {
        if (!mModel.isJiraBusy())
            loop.quit();
    });
    // The timeout ends the wait even while the model stays busy, and the press then goes ahead.
    QTimer::singleShot(kBrowserTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Removed so that the model does not keep an observer for a loop that is gone.
    mModel.removeObserver(&loop);
}

QString ProgramChain::queryText() const
{
    return mMainWindow->findChild<QPlainTextEdit *>(QStringLiteral("queryText"))->toPlainText();
}

void ProgramChain::runScript(const QString &script, std::function<void()> answered)
{
    // The script's outcome is ignored; answered runs on any answer.
    mWindows.window->runScript(script, [answered](const ScriptOutcome &) { answered(); });
}

void ProgramChain::clickButton(const char *name)
{
    QTest::mouseClick(mMainWindow->findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton);
}
