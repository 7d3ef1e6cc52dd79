#include "StandinServer.h"

#include "StandinAttachments.h"
#include "StandinBoards.h"
#include "StandinCloudPage.h"
#include "StandinDataCenterPage.h"
#include "StandinIssues.h"
#include "StandinPages.h"

#include <QNetworkCookie>
#include <QStringList>
#include <QUrlQuery>
#include <QUuid>

#include <algorithm>

namespace {

// The session cookie's name: logIn sets it, /logout expires it, and hasSession looks for it.
const QByteArray kSessionCookie = "JSESSIONID";
const QByteArray kHtml = "text/html; charset=utf-8";

HttpResponse html(const QByteArray &body)
{
    return HttpResponse(kHtml, body);
}

// A 303 makes the browser follow with a GET, so the login POST lands on the search page instead of
// being resent.
HttpResponse redirect(const QByteArray &location, const QByteArray &cookie)
{
    HttpResponse response(303);
    response.addHeader("Location", location);
    response.addHeader("Set-Cookie", cookie);
    return response;
}

QString queryItem(const QUrlQuery &query, const QString &key)
{
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

QString formField(const HttpRequest &request, const QString &key)
{
    // Form bodies encode blanks as '+', which QUrlQuery leaves alone.
    QByteArray body = request.body;
    // The '+' is replaced before percent-decoding, so an encoded plus (%2B) still decodes to '+'.
    body.replace('+', ' ');
    return queryItem(QUrlQuery(QString::fromUtf8(body)), key);
}

// The delimiters Jira's export dialog offers.
const QStringList kDelimiters = {QStringLiteral(","), QStringLiteral(";"), QStringLiteral("|"),
                                 QStringLiteral("\t")};

// Jira names every export the same, whatever its query.
HttpResponse exportResponse(const QByteArray &csv)
{
    HttpResponse response("text/csv; charset=utf-8", csv);
    response.addHeader("Content-Disposition", "attachment; filename=\"Jira.csv\"");
    return response;
}

// The page up to the middle of its last record, which then has neither all its fields nor its
// line end. An empty page has nothing to cut.
QByteArray cutInLastRecord(const QByteArray &csv)
{
    if (csv.isEmpty())
        return csv;
    // A trailing line end is set aside, so the last record is the text after the line end before
    // it. Example: "a,b\r\ncd,ef\r\n" gives end 10 and a record start of 5, so the result is the
    // first 7 bytes, "a,b\r\ncd".
    const qsizetype end = csv.endsWith("\r\n") ? csv.size() - 2 : csv.size();
    const qsizetype lineEnd = csv.lastIndexOf("\r\n", end - 1);
    // A lone record with no earlier line end starts at 0, so "abcd" becomes "ab".
    const qsizetype recordStart = lineEnd < 0 ? 0 : lineEnd + 2;
    return csv.left(recordStart + (end - recordStart) / 2);
}

// Announces the whole page, sends a part of it and hangs up: a connection lost on the way.
void sendShortBody(const QByteArray &csv, HttpResponder responder)
{
    // The response is built around the cut body. Its Content-Length line is then swapped for one
    // giving the whole page's size, so the client expects more bytes than arrive before the
    // connection closes.
    HttpResponse response = exportResponse(cutInLastRecord(csv));
    const QByteArray whole = response.serialized();
    const QByteArray announced = "Content-Length: " + QByteArray::number(csv.size()) + "\r\n";
    const qsizetype lengthAt = whole.indexOf("Content-Length: ");
    // lengthEnd points past that header line's own line end, so exactly that one line is replaced.
    const qsizetype lengthEnd = whole.indexOf("\r\n", lengthAt) + 2;
    responder.sendRawAndClose(whole.first(lengthAt) + announced + whole.sliced(lengthEnd));
}

} // namespace

StandinServer::StandinServer(QObject *parent)
    : QObject(parent)
{
    addRoutes();
}

StandinServer::~StandinServer() = default;

quint16 StandinServer::listen(quint16 port)
{
    // Keeps the port HttpServer reports, which address() puts into every URL it builds.
    mPort = mServer.listen(port);
    return mPort;
}

QUrl StandinServer::address(const QString &path) const
{
    // Always the loopback address over plain HTTP.
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(mPort);
    url.setPath(path);
    return url;
}

QUrl StandinServer::exportURL(const QString &query) const
{
    // This is the same address the classic page's script builds: the query percent-encoded as
    // jqlQuery, plus tempMax set to the export cap.
    QUrl url = address(QString::fromLatin1(StandinPages::kExportPath));
    url.setQuery(QStringLiteral("jqlQuery=") + QString::fromLatin1(QUrl::toPercentEncoding(query)) +
                 QStringLiteral("&tempMax=") + QString::number(mExportCap));
    return url;
}

QUrl StandinServer::attachmentURL(const QString &fileName) const
{
    const auto attachment = StandinAttachments::named(fileName);
    // An unknown file name gives an empty QUrl.
    if (!attachment)
        return {};
    QUrl url = address({});
    // The path is percent-encoded already.
    url.setPath(StandinAttachments::path(*attachment), QUrl::TolerantMode);
    return url;
}

QUrl StandinServer::hostilePageURL(HostileMode mode) const
{
    QUrl url = address(QStringLiteral("/secure/HostilePage.jspa"));
    url.setQuery(QStringLiteral("mode=") + StandinPages::hostileModeName(mode));
    return url;
}

std::optional<StandinServer::Breakage> StandinServer::breakageNamed(const QString &name)
{
    if (name == QLatin1String("cut-mid-record"))
        return Breakage::CutMidRecord;
    if (name == QLatin1String("short-body"))
        return Breakage::ShortBody;
    if (name == QLatin1String("sign-in-page"))
        return Breakage::SignInPage;
    return std::nullopt;
}

void StandinServer::addRoutes()
{
    // Both lambdas read hasSession and mRestShape at request time, so a later change to the shape
    // takes effect without adding the routes again. The REST and board routes go in first, as
    // StandinRest requires.
    const auto session = [this](const HttpRequest &request) { return hasSession(request); };
    const auto shape = [this] { return mRestShape; };
    StandinRest::addRoutes(mServer, session, shape);
    StandinBoards::addRoutes(mServer, session, shape);
    const auto get = [this](const char *path, HttpServer::Answer answer) {
        mServer.route("GET", QString::fromLatin1(path), std::move(answer));
    };
    get("/login.jsp", [this](const HttpRequest &, const QStringList &) {
        return html(StandinPages::loginPage({}, mProfile));
    });
    mServer.route(
        "POST", QStringLiteral("/login.jsp"),
        [this](const HttpRequest &request, const QStringList &) { return logIn(request); });
    get("/logout", [](const HttpRequest &, const QStringList &) {
        // An expired cookie of the same name takes the session out of the browser's store.
        return redirect("/login.jsp", kSessionCookie + "=; Max-Age=0; Path=/; HttpOnly");
    });
    get("/issues/",
        [this](const HttpRequest &request, const QStringList &) { return searchPage(request); });
    get("/secure/Dashboard.jspa", [this](const HttpRequest &, const QStringList &) {
        return html(StandinPages::pageWithoutNavigator(mProfile));
    });
    get("/plain/",
        [](const HttpRequest &, const QStringList &) { return html(StandinPages::plainPage()); });
    get("/secure/HostilePage.jspa",
        [this](const HttpRequest &request, const QStringList &) { return hostilePage(request); });
    get("/browse/<arg>", [this](const HttpRequest &request, const QStringList &arguments) {
        return issuePage(arguments[0], request);
    });
    get("/secure/attachment/<arg>/<arg>", [](const HttpRequest &, const QStringList &arguments) {
        // The id must parse as a number and the file name must match that attachment's exactly;
        // any mismatch is a bare 404.
        bool number = false;
        const auto attachment = StandinAttachments::withId(arguments[0].toInt(&number));
        if (!number || !attachment || attachment->fileName != arguments[1])
            return HttpResponse(404);
        HttpResponse response(attachment->contentType, attachment->content);
        response.addHeader("Content-Disposition",
                           "attachment; filename=\"" + attachment->fileName.toUtf8() + "\"");
        return response;
    });
    get("/rest/issueNav/1/issueTable", [this](const HttpRequest &request, const QStringList &) {
        // GET returns the bare results array, while the POST below wraps the same array in
        // issueTable.issues. Both remember the query for the next navigator page.
        const QString query = queryItem(request.query(), QStringLiteral("jql"));
        return HttpResponse("application/json", searchAndRemember(query));
    });
    mServer.route("POST", QStringLiteral("/rest/issueNav/1/issueTable"),
                  [this](const HttpRequest &request, const QStringList &) {
                      const QString query = formField(request, QStringLiteral("jql"));
                      return HttpResponse("application/json", "{\"issueTable\":{\"issues\":" +
                                                                  searchAndRemember(query) + "}}");
                  });
    // Any answer a server may give instead of an export, for trying how a client takes it.
    get("/status/<arg>", [](const HttpRequest &, const QStringList &arguments) {
        // Only codes from 100 to 599 are answered: /status/503 answers 503 with a short text body,
        // and /status/42 answers 404.
        bool number = false;
        const int status = arguments[0].toInt(&number);
        if (!number || status < 100 || status > 599)
            return HttpResponse(404);
        return HttpResponse("text/plain", "Status page\n", status);
    });
    addExportRoutes();
}

void StandinServer::addExportRoutes()
{
    // Both export paths share one handler, and answerExport tells them apart by path. Deferred
    // routes hand over a responder, so an export can wait unanswered in mHeldExports.
    for (const char *path : {StandinPages::kExportPath, StandinPages::kAllFieldsExportPath}) {
        mServer.routeDeferred(
            "GET", QString::fromLatin1(path),
            [this](const HttpRequest &request, const QStringList &, HttpResponder responder) {
                // A held export is answered never: a fetch that is still in flight.
                if (mExportsHeld)
                    mHeldExports.push_back(std::move(responder));
                else
                    answerExport(request, std::move(responder));
            });
    }
}

HttpResponse StandinServer::searchPage(const HttpRequest &request)
{
    // Classic serves its page without any remembered search; the other profiles open on one.
    if (mProfile == Profile::Classic)
        return html(StandinPages::searchPage(mTiming, mExportCap));
    // A newer Jira opens on the address's query, or else on the user's last search.
    if (request.query().hasQueryItem(QStringLiteral("jql")))
        mRememberedQuery = queryItem(request.query(), QStringLiteral("jql"));
    const StandinPages::RememberedSearch search{mRememberedQuery,
                                                StandinIssues::searchResultsJson(mRememberedQuery)};
    if (mProfile == Profile::Cloud)
        return html(StandinCloudPage::page(mTiming, mExportCap, search));
    return html(
        StandinDataCenterPage::page(mTiming, mExportCap, search, mProfile == Profile::Basic));
}

HttpResponse StandinServer::issuePage(const QString &key, const HttpRequest &request) const
{
    // An unknown key gets the page without a navigator, with status 404. A known key gets its
    // summary, status, the address's decoded focus and the issue's attachments.
    const auto issue = StandinIssues::summaryAndStatus(key);
    if (!issue)
        return HttpResponse(kHtml, StandinPages::pageWithoutNavigator(mProfile), 404);
    const StandinPages::IssuePage page{key, issue->first, issue->second,
                                       queryItem(request.query(), QStringLiteral("focus")),
                                       StandinAttachments::ofIssue(key)};
    return html(StandinPages::issuePage(page, mProfile));
}

HttpResponse StandinServer::hostilePage(const HttpRequest &request) const
{
    // A missing or unknown mode answers 400 in plain text, quoting the name given. In attachment
    // mode, the hostile link points at estimates.csv's path.
    const QString name = queryItem(request.query(), QStringLiteral("mode"));
    const auto mode = StandinPages::hostileModeNamed(name);
    if (!mode)
        return HttpResponse(
            "text/plain",
            "Unknown mode \"" + name.toUtf8() + "\": use data, attachment or download.\n", 400);
    const QString csv =
        StandinAttachments::path(*StandinAttachments::named(QStringLiteral("estimates.csv")));
    return html(StandinPages::hostilePage(*mode, csv, mProfile));
}

QByteArray StandinServer::searchAndRemember(const QString &query)
{
    // Every issue-table search, GET or POST, becomes the query that newer navigator pages open
    // with.
    mRememberedQuery = query;
    return StandinIssues::searchResultsJson(query);
}

HttpResponse StandinServer::logIn(const HttpRequest &request)
{
    // A user name that is empty after trimming returns the login page with a message and no
    // session. Any other name gets a fresh random session id, with no password check, and a
    // redirect to the search page.
    if (formField(request, QStringLiteral("os_username")).trimmed().isEmpty())
        return html(StandinPages::loginPage(QStringLiteral("Please enter a user name."), mProfile));
    const QByteArray session = QUuid::createUuid().toByteArray(QUuid::Id128);
    mSessions.insert(session);
    return redirect("/issues/", kSessionCookie + "=" + session + "; Path=/; HttpOnly");
}

bool StandinServer::hasSession(const HttpRequest &request) const
{
    const QByteArray header = request.header("Cookie");
    // The Cookie header is split on ';' and each pair is parsed on its own. Any JSESSIONID whose
    // value is a known session counts, so a stale cookie beside a valid one still passes.
    for (const QByteArray &pair : header.split(';')) {
        const QList<QNetworkCookie> cookies = QNetworkCookie::parseCookies(pair.trimmed());
        for (const QNetworkCookie &cookie : cookies) {
            if (cookie.name() == kSessionCookie && mSessions.contains(cookie.value()))
                return true;
        }
    }
    return false;
}

void StandinServer::answerExport(const HttpRequest &request, HttpResponder responder)
{
    // Counts and records every request, refused ones included. mLastExport is reset and given the
    // query, user agent and path kind before the session check, so even a 401 shows what was
    // asked.
    ++mExportRequests;
    mLastExport = {};
    mLastExport.query = queryItem(request.query(), QStringLiteral("jqlQuery"));
    mLastExport.userAgent = request.header("User-Agent");
    mLastExport.allFields = request.url.path() == QLatin1String(StandinPages::kAllFieldsExportPath);
    if (!hasSession(request))
        return refuseExport(401, "You are not logged in.\n", std::move(responder));
    // The delimiter defaults to a comma. Once it passes the kDelimiters check it is exactly one
    // character long, so at(0) below always has a character.
    const bool asked = request.query().hasQueryItem(QStringLiteral("delimiter"));
    mLastExport.delimiter =
        asked ? queryItem(request.query(), QStringLiteral("delimiter")) : QStringLiteral(",");
    if (!kDelimiters.contains(mLastExport.delimiter))
        return refuseExport(400, "Unsupported delimiter.\n", std::move(responder));
    // A tempMax that is missing, not a number or not positive gives pages of 1000. A pager/start
    // that is negative or does not parse counts as 0.
    bool capped = false;
    const qsizetype tempMax =
        queryItem(request.query(), QStringLiteral("tempMax")).toLongLong(&capped);
    const qsizetype pageSize = capped && tempMax > 0 ? tempMax : 1000;
    mLastExport.pageStart = std::max<qsizetype>(
        queryItem(request.query(), QStringLiteral("pager/start")).toLongLong(), 0);
    // Pages count from 1: with tempMax 100 and pager/start 200 the page is 3, the number compared
    // with mFailingPage here and mBrokenPage in sendExportPage.
    const int page = static_cast<int>(mLastExport.pageStart / pageSize + 1);
    if (mFailingPage > 0 && page == mFailingPage)
        return refuseExport(500, "The export of this page failed.\n", std::move(responder));
    mLastExport.status = 200;
    mLastExport.body = StandinIssues::exportCsv(mLastExport.query, mLastExport.pageStart, pageSize,
                                                mLastExport.delimiter.at(0).toLatin1());
    sendExportPage(page, std::move(responder));
    // Emitted only after the responder has been handed the answer and mLastExport holds the body
    // that was sent.
    Q_EMIT exportAnswered();
}

void StandinServer::sendExportPage(int page, HttpResponder responder)
{
    // A page other than mBrokenPage, or no broken page at all (0 or less), goes out whole.
    if (mBrokenPage <= 0 || page != mBrokenPage) {
        responder.respond(exportResponse(mLastExport.body));
        return;
    }
    switch (mBreakage) {
    case Breakage::CutMidRecord:
        // In each breakage case, mLastExport.body ends up as what the client actually receives.
        mLastExport.body = cutInLastRecord(mLastExport.body);
        responder.respond(exportResponse(mLastExport.body));
        return;
    case Breakage::ShortBody:
        // The short body is sent from the whole body first, because sendShortBody needs the full
        // size for the announced length; only afterwards is the recorded body trimmed.
        sendShortBody(mLastExport.body, std::move(responder));
        mLastExport.body = cutInLastRecord(mLastExport.body);
        return;
    case Breakage::SignInPage:
        // The login page goes out as text/plain with the ordinary success status, so it arrives as
        // an export whose content is a sign-in page.
        mLastExport.body = StandinPages::loginPage({}, mProfile);
        responder.respond(HttpResponse("text/plain", mLastExport.body));
        return;
    }
}

void StandinServer::refuseExport(int status, const QByteArray &message, HttpResponder responder)
{
    // Records the status and an empty body, answers in plain text, and emits exportAnswered just
    // as a successful export does.
    mLastExport.status = static_cast<int>(status);
    mLastExport.body.clear();
    responder.respond(HttpResponse("text/plain", message, status));
    Q_EMIT exportAnswered();
}
