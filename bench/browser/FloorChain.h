// The export as the least chain Qt allows: what the program's chain must do on the page's form,
// and nothing else. The same page scripts after the same fixed delays, run in the page's own world
// with no wrapper, no checks and no status; the export the last one starts (a clicked link, or the
// download of Jira's export dialog) cancelled in the page and fetched through a network manager
// whose cookie jar mirrors the profile's cookies; the bytes written to a file. It has a profile and
// a page of its own, so nothing of the program's browser session is shared or measured.
#pragma once

#include "ExportMoments.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <chrono>
#include <functional>
#include <vector>

class FloorPage;
class QNetworkReply;
class QWebEngineDownloadRequest;
class QWebEngineLoadingInfo;

class FloorChain final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FloorChain)

public:
    // The navigator the chain finds on the page.
    enum class Form
    {
        // Jira 6 and 7: the export menu's CSV item is a link, armed before it is clicked.
        Classic,
        // Data Center: the classic Search button is looked for first; the search runs in the
        // page, and the CSV item opens Jira's export dialog.
        DataCenter
    };

    FloorChain(ExportMoments &moments, Form form, const QString &queryText, const QString &csvPath);
    ~FloorChain() override;

    // Loads the login page and sends its form.
    bool logIn(const QUrl &loginPage);
    // From here on every finished load runs the scripts, as the program's armed chain does.
    void exportFrom(const QUrl &searchPage);
    // Runs a script in the page's own world; answered runs on its answer.
    void runScript(const QString &script, std::function<void()> answered);

private:
    using Act = std::function<void(std::function<void()> done)>;
    struct Step
    {
        std::chrono::milliseconds delay;
        Act act;
    };

    std::vector<Step> classicSteps(const QString &queryText);
    std::vector<Step> dataCenterSteps(const QString &queryText);
    Act script(const QString &text);
    // Opens the export menu once the results of the query are drawn.
    void openMenuOnResults(const QString &queryText, std::function<void()> done);
    void loadingChanged(const QWebEngineLoadingInfo &loading);
    void runStep(std::size_t index);
    void downloadRequested(QWebEngineDownloadRequest *download);
    void fetch(const QUrl &address);
    void store(QNetworkReply *reply);

    ExportMoments &mMoments;
    const QString mCsvPath;
    // Declared before the view, whose page must be gone before the profile goes.
    QWebEngineProfile mProfile;
    QWebEngineView mView;
    FloorPage *mPage;
    QNetworkAccessManager mNetwork;
    std::vector<Step> mSteps;
    bool mExporting = false;
};
