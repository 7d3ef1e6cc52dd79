// A small stand-in for a Jira issue navigator on 127.0.0.1: login, issue search, CSV export,
// attachments, and the hostile pages a real site may carry.
#pragma once

#include "HttpServer.h"
#include "StandinPages.h"
#include "StandinRest.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

class StandinServer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StandinServer)

public:
    using Profile = StandinPages::Profile;
    using HostileMode = StandinPages::HostileMode;

    // What the last export request was answered with.
    struct ExportAnswer
    {
        int status = 0;
        QString query;
        // The bytes sent, which a broken page cuts short.
        QByteArray body;
        QByteArray userAgent;
        // The "pager/start" asked for: the issues on the pages before.
        qsizetype pageStart = 0;
        // The delimiter the CSV was written with: "," unless the request asked for another.
        QString delimiter;
        // Asked at the "all fields" export address rather than the "current fields" one.
        bool allFields = false;
    };

    // How a broken page of an export goes wrong.
    enum class Breakage
    {
        // The body stops inside a record; its Content-Length matches what is sent.
        CutMidRecord,
        // Content-Length announces the whole page, then fewer bytes come and the connection closes.
        ShortBody,
        // Jira's sign-in page, as text/plain with status 200, as some proxies answer for an
        // expired session.
        SignInPage
    };
    static std::optional<Breakage> breakageNamed(const QString &name);

    explicit StandinServer(QObject *parent = nullptr);
    ~StandinServer() override;

    // Listens on 127.0.0.1; port 0 picks a free one. Returns the port, or 0 when it failed.
    quint16 listen(quint16 port = 0);

    QUrl loginURL() const { return address(QStringLiteral("/login.jsp")); }
    QUrl searchURL() const { return address(QStringLiteral("/issues/")); }
    QUrl pageWithoutNavigatorURL() const
    {
        return address(QStringLiteral("/secure/Dashboard.jspa"));
    }
    QUrl issueURL(const QString &key) const { return address(QStringLiteral("/browse/") + key); }
    QUrl logoutURL() const { return address(QStringLiteral("/logout")); }
    QUrl statusURL(int status) const
    {
        return address(QStringLiteral("/status/") + QString::number(status));
    }
    QUrl exportURL(const QString &query) const;
    // The address of the attachment of that file name; empty when there is none.
    QUrl attachmentURL(const QString &fileName) const;
    QUrl hostilePageURL(HostileMode mode) const;
    QUrl plainPageURL() const { return address(QStringLiteral("/plain/")); }

    // Which Jira the pages look like; classic unless set.
    // Cloud answers the REST API in Cloud's shape, the others as Server and Data Center do.
    void setProfile(Profile profile)
    {
        mProfile = profile;
        mRestShape =
            profile == Profile::Cloud ? StandinRest::Shape::Cloud : StandinRest::Shape::Server;
    }
    Profile profile() const { return mProfile; }
    // The search the navigator of a newer Jira opens with: the last one searched, by the page or
    // an address with "?jql=".
    QString rememberedQuery() const { return mRememberedQuery; }

    // How many issues the search page's export link asks for at most; Jira's default is 1,000.
    // An export asks for the issues past the first pages with "pager/start", as Jira's does.
    void setExportCap(qsizetype cap) { mExportCap = cap; }
    // Page number page (from 1) of every export fails with status 500; 0 for none.
    void setFailingExportPage(int page) { mFailingPage = page; }
    // Page number page (from 1) of every export breaks as breakage says; 0 for none.
    void setBrokenExportPage(int page, Breakage breakage)
    {
        mBrokenPage = page;
        mBreakage = breakage;
    }
    // Held exports are never answered, as by a server that has gone quiet.
    void setExportsHeld(bool held) { mExportsHeld = held; }
    // How slow the search page is, as a busy Jira is.
    void setSearchPageTiming(const StandinPages::SearchPageTiming &timing) { mTiming = timing; }
    // Which REST API the stand-in answers, Server's or Cloud's.
    void setRestShape(StandinRest::Shape shape) { mRestShape = shape; }

    int exportRequestCount() const { return mExportRequests; }
    ExportAnswer lastExport() const { return mLastExport; }

Q_SIGNALS:
    void exportAnswered();

private:
    QUrl address(const QString &path) const;
    void addRoutes();
    void addExportRoutes();
    HttpResponse logIn(const HttpRequest &request);
    HttpResponse searchPage(const HttpRequest &request);
    HttpResponse issuePage(const QString &key, const HttpRequest &request) const;
    HttpResponse hostilePage(const HttpRequest &request) const;
    QByteArray searchAndRemember(const QString &query);
    void answerExport(const HttpRequest &request, HttpResponder responder);
    void sendExportPage(int page, HttpResponder responder);
    void refuseExport(int status, const QByteArray &message, HttpResponder responder);
    bool hasSession(const HttpRequest &request) const;

    HttpServer mServer;
    quint16 mPort = 0;
    Profile mProfile = Profile::Classic;
    QString mRememberedQuery = QString::fromLatin1(StandinPages::kFirstRememberedQuery);
    QSet<QByteArray> mSessions;
    int mExportRequests = 0;
    qsizetype mExportCap = 1000;
    int mFailingPage = 0;
    int mBrokenPage = 0;
    Breakage mBreakage = Breakage::CutMidRecord;
    StandinPages::SearchPageTiming mTiming;
    bool mExportsHeld = false;
    std::vector<HttpResponder> mHeldExports;
    ExportAnswer mLastExport;
    StandinRest::Shape mRestShape = StandinRest::Shape::Server;
};
