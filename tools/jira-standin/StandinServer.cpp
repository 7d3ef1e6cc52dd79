#include "StandinServer.h"

#include "StandinAttachments.h"
#include "StandinBoards.h"
#include "StandinCloudPage.h"
#include "StandinDataCenterPage.h"
#include "StandinIssues.h"
#include "StandinPages.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QNetworkCookie>
#include <QStringList>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QUuid>

#include <algorithm>

namespace {

const QByteArray kSessionCookie = "JSESSIONID";
const QByteArray kHtml = "text/html; charset=utf-8";

QHttpServerResponse html(const QByteArray &body)
{
    return QHttpServerResponse(kHtml, body);
}

QHttpServerResponse redirect(const QByteArray &location, const QByteArray &cookie)
{
    QHttpServerResponse response(QHttpServerResponse::StatusCode::SeeOther);
    response.setHeader("Location", location);
    response.setHeader("Set-Cookie", cookie);
    return response;
}

QByteArray headerValue(const QHttpServerRequest &request, const QByteArray &name)
{
    for (const auto &[key, value] : request.headers()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString queryItem(const QUrlQuery &query, const QString &key)
{
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

QString formField(const QHttpServerRequest &request, const QString &key)
{
    // Form bodies encode blanks as '+', which QUrlQuery leaves alone.
    QByteArray body = request.body();
    body.replace('+', ' ');
    return queryItem(QUrlQuery(QString::fromUtf8(body)), key);
}

// The delimiters Jira's export dialog offers.
const QStringList kDelimiters = {QStringLiteral(","), QStringLiteral(";"), QStringLiteral("|"),
                                 QStringLiteral("\t")};

// Jira names every export the same, whatever its query.
QHttpServerResponse exportResponse(const QByteArray &csv)
{
    QHttpServerResponse response("text/csv; charset=utf-8", csv);
    response.setHeader("Content-Disposition", "attachment; filename=\"Jira.csv\"");
    return response;
}

// The page up to the middle of its last record, which then has neither all its fields nor its
// line end. An empty page has nothing to cut.
QByteArray cutInLastRecord(const QByteArray &csv)
{
    if (csv.isEmpty())
        return csv;
    const qsizetype end = csv.endsWith("\r\n") ? csv.size() - 2 : csv.size();
    const qsizetype lineEnd = csv.lastIndexOf("\r\n", end - 1);
    const qsizetype recordStart = lineEnd < 0 ? 0 : lineEnd + 2;
    return csv.left(recordStart + (end - recordStart) / 2);
}

// Announces the whole page, sends a part of it and hangs up: a connection lost on the way.
void sendShortBody(const QByteArray &csv, QHttpServerResponder &&responder)
{
    const QByteArray part = cutInLastRecord(csv);
    responder.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
    responder.writeHeader("Content-Type", "text/csv; charset=utf-8");
    responder.writeHeader("Content-Disposition", "attachment; filename=\"Jira.csv\"");
    responder.writeHeader("Content-Length", QByteArray::number(csv.size()));
    responder.writeBody(part);
    responder.socket()->disconnectFromHost();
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
    mPort = mServer.listen(QHostAddress::LocalHost, port);
    return mPort;
}

QUrl StandinServer::address(const QString &path) const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(mPort);
    url.setPath(path);
    return url;
}

QUrl StandinServer::exportURL(const QString &query) const
{
    QUrl url = address(QString::fromLatin1(StandinPages::kExportPath));
    url.setQuery(QStringLiteral("jqlQuery=") + QString::fromLatin1(QUrl::toPercentEncoding(query)) +
                 QStringLiteral("&tempMax=") + QString::number(mExportCap));
    return url;
}

QUrl StandinServer::attachmentURL(const QString &fileName) const
{
    const auto attachment = StandinAttachments::named(fileName);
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
    StandinRest::addRoutes(
        mServer, [this](const QHttpServerRequest &request) { return hasSession(request); },
        [this] { return mRestShape; });
    StandinBoards::addRoutes(
        mServer, [this](const QHttpServerRequest &request) { return hasSession(request); },
        [this] { return mRestShape; });
    mServer.route("/login.jsp", QHttpServerRequest::Method::Get,
                  [this] { return html(StandinPages::loginPage({}, mProfile)); });
    mServer.route("/login.jsp", QHttpServerRequest::Method::Post,
                  [this](const QHttpServerRequest &request) { return logIn(request); });
    mServer.route("/logout", [this] {
        // An expired cookie of the same name takes the session out of the browser's store.
        return redirect("/login.jsp", kSessionCookie + "=; Max-Age=0; Path=/; HttpOnly");
    });
    mServer.route("/issues/",
                  [this](const QHttpServerRequest &request) { return searchPage(request); });
    mServer.route("/secure/Dashboard.jspa",
                  [this] { return html(StandinPages::pageWithoutNavigator(mProfile)); });
    mServer.route("/plain/", [] { return html(StandinPages::plainPage()); });
    mServer.route("/secure/HostilePage.jspa",
                  [this](const QHttpServerRequest &request) { return hostilePage(request); });
    mServer.route("/browse/", [this](const QString &key, const QHttpServerRequest &request) {
        return issuePage(key, request);
    });
    mServer.route("/secure/attachment/<arg>/<arg>", [](int id, const QString &fileName) {
        const auto attachment = StandinAttachments::withId(id);
        if (!attachment || attachment->fileName != fileName)
            return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound);
        QHttpServerResponse response(attachment->contentType, attachment->content);
        response.setHeader("Content-Disposition",
                           "attachment; filename=\"" + attachment->fileName.toUtf8() + "\"");
        return response;
    });
    mServer.route("/rest/issueNav/1/issueTable", QHttpServerRequest::Method::Get,
                  [this](const QHttpServerRequest &request) {
                      const QString query = queryItem(request.query(), QStringLiteral("jql"));
                      return QHttpServerResponse("application/json", searchAndRemember(query));
                  });
    mServer.route("/rest/issueNav/1/issueTable", QHttpServerRequest::Method::Post,
                  [this](const QHttpServerRequest &request) {
                      const QString query = formField(request, QStringLiteral("jql"));
                      return QHttpServerResponse(
                          "application/json",
                          "{\"issueTable\":{\"issues\":" + searchAndRemember(query) + "}}");
                  });
    // Any answer a server may give instead of an export, for trying how a client takes it.
    mServer.route("/status/", [](int status) {
        return QHttpServerResponse("text/plain", "Status page\n",
                                   static_cast<QHttpServerResponse::StatusCode>(status));
    });
    addExportRoutes();
}

void StandinServer::addExportRoutes()
{
    for (const char *path : {StandinPages::kExportPath, StandinPages::kAllFieldsExportPath}) {
        mServer.route(QString::fromLatin1(path),
                      [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                          // A held export is answered never: a fetch that is still in flight.
                          if (mExportsHeld)
                              mHeldExports.push_back(std::move(responder));
                          else
                              answerExport(request, std::move(responder));
                      });
    }
}

QHttpServerResponse StandinServer::searchPage(const QHttpServerRequest &request)
{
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

QHttpServerResponse StandinServer::issuePage(const QString &key,
                                             const QHttpServerRequest &request) const
{
    const auto issue = StandinIssues::summaryAndStatus(key);
    if (!issue)
        return QHttpServerResponse(kHtml, StandinPages::pageWithoutNavigator(mProfile),
                                   QHttpServerResponse::StatusCode::NotFound);
    const StandinPages::IssuePage page{key, issue->first, issue->second,
                                       queryItem(request.query(), QStringLiteral("focus")),
                                       StandinAttachments::ofIssue(key)};
    return html(StandinPages::issuePage(page, mProfile));
}

QHttpServerResponse StandinServer::hostilePage(const QHttpServerRequest &request) const
{
    const QString name = queryItem(request.query(), QStringLiteral("mode"));
    const auto mode = StandinPages::hostileModeNamed(name);
    if (!mode)
        return QHttpServerResponse("text/plain",
                                   "Unknown mode \"" + name.toUtf8() +
                                       "\": use data, attachment or download.\n",
                                   QHttpServerResponse::StatusCode::BadRequest);
    const QString csv =
        StandinAttachments::path(*StandinAttachments::named(QStringLiteral("estimates.csv")));
    return html(StandinPages::hostilePage(*mode, csv, mProfile));
}

QByteArray StandinServer::searchAndRemember(const QString &query)
{
    mRememberedQuery = query;
    return StandinIssues::searchResultsJson(query);
}

QHttpServerResponse StandinServer::logIn(const QHttpServerRequest &request)
{
    if (formField(request, QStringLiteral("os_username")).trimmed().isEmpty())
        return html(StandinPages::loginPage(QStringLiteral("Please enter a user name."), mProfile));
    const QByteArray session = QUuid::createUuid().toByteArray(QUuid::Id128);
    mSessions.insert(session);
    return redirect("/issues/", kSessionCookie + "=" + session + "; Path=/; HttpOnly");
}

bool StandinServer::hasSession(const QHttpServerRequest &request) const
{
    const QByteArray header = headerValue(request, "Cookie");
    for (const QByteArray &pair : header.split(';')) {
        const QList<QNetworkCookie> cookies = QNetworkCookie::parseCookies(pair.trimmed());
        for (const QNetworkCookie &cookie : cookies) {
            if (cookie.name() == kSessionCookie && mSessions.contains(cookie.value()))
                return true;
        }
    }
    return false;
}

void StandinServer::answerExport(const QHttpServerRequest &request,
                                 QHttpServerResponder &&responder)
{
    ++mExportRequests;
    mLastExport = {};
    mLastExport.query = queryItem(request.query(), QStringLiteral("jqlQuery"));
    mLastExport.userAgent = headerValue(request, "User-Agent");
    mLastExport.allFields =
        request.url().path() == QLatin1String(StandinPages::kAllFieldsExportPath);
    if (!hasSession(request))
        return refuseExport(QHttpServerResponse::StatusCode::Unauthorized,
                            "You are not logged in.\n", std::move(responder));
    const bool asked = request.query().hasQueryItem(QStringLiteral("delimiter"));
    mLastExport.delimiter =
        asked ? queryItem(request.query(), QStringLiteral("delimiter")) : QStringLiteral(",");
    if (!kDelimiters.contains(mLastExport.delimiter))
        return refuseExport(QHttpServerResponse::StatusCode::BadRequest, "Unsupported delimiter.\n",
                            std::move(responder));
    bool capped = false;
    const qsizetype tempMax =
        queryItem(request.query(), QStringLiteral("tempMax")).toLongLong(&capped);
    const qsizetype pageSize = capped && tempMax > 0 ? tempMax : 1000;
    mLastExport.pageStart = std::max<qsizetype>(
        queryItem(request.query(), QStringLiteral("pager/start")).toLongLong(), 0);
    const int page = static_cast<int>(mLastExport.pageStart / pageSize + 1);
    if (mFailingPage > 0 && page == mFailingPage)
        return refuseExport(QHttpServerResponse::StatusCode::InternalServerError,
                            "The export of this page failed.\n", std::move(responder));
    mLastExport.status = 200;
    mLastExport.body = StandinIssues::exportCsv(mLastExport.query, mLastExport.pageStart, pageSize,
                                                mLastExport.delimiter.at(0).toLatin1());
    sendExportPage(page, std::move(responder));
    Q_EMIT exportAnswered();
}

void StandinServer::sendExportPage(int page, QHttpServerResponder &&responder)
{
    if (mBrokenPage <= 0 || page != mBrokenPage) {
        exportResponse(mLastExport.body).write(std::move(responder));
        return;
    }
    switch (mBreakage) {
    case Breakage::CutMidRecord:
        mLastExport.body = cutInLastRecord(mLastExport.body);
        exportResponse(mLastExport.body).write(std::move(responder));
        return;
    case Breakage::ShortBody:
        sendShortBody(mLastExport.body, std::move(responder));
        mLastExport.body = cutInLastRecord(mLastExport.body);
        return;
    case Breakage::SignInPage:
        mLastExport.body = StandinPages::loginPage({}, mProfile);
        QHttpServerResponse("text/plain", mLastExport.body).write(std::move(responder));
        return;
    }
}

void StandinServer::refuseExport(QHttpServerResponse::StatusCode status, const QByteArray &message,
                                 QHttpServerResponder &&responder)
{
    mLastExport.status = static_cast<int>(status);
    mLastExport.body.clear();
    QHttpServerResponse("text/plain", message, status).write(std::move(responder));
    Q_EMIT exportAnswered();
}
