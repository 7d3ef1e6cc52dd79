/*
 * Keeps flow data in a SQLite database through a Qt SQL connection whose name is unique to each
 * store. Every helper looks the connection up by that name instead of holding it. open() makes the
 * folder and the connection, and migrate() raises the schema from user_version to kSchemaVersion,
 * one transaction per step. save() wraps writeRefresh in one transaction: the site row, the
 * replaced statuses, the upserted issues, the query's mark, then its member list. Readers join
 * sites, queries and members on the site address and the query text. An issue's changes travel as
 * one QDataStream blob.
 */
#include "FlowStore.h"

#include "Log.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {

// The statements of schema 1. A store at user_version 0 runs them all in one transaction. Statuses
// and roles are keyed by site and status id, so each status has at most one row of each per site.
// query_issues holds only keys, which readers join to issues of the query's site.
const char *const kSchemaV1[] = {
    "CREATE TABLE sites (id INTEGER PRIMARY KEY, address TEXT NOT NULL UNIQUE)",
    "CREATE TABLE statuses (site_id INTEGER NOT NULL, status_id TEXT NOT NULL, "
    "name TEXT NOT NULL, category TEXT NOT NULL, PRIMARY KEY (site_id, status_id))",
    "CREATE TABLE status_roles (site_id INTEGER NOT NULL, status_id TEXT NOT NULL, "
    "role TEXT NOT NULL, PRIMARY KEY (site_id, status_id))",
    // An issue's status, Sprint and story-point changes are read and written whole, with the
    // issue, oldest first: one value of their own, as rows of 20 changes each would cost the
    // time of a refresh several times over.
    "CREATE TABLE issues (site_id INTEGER NOT NULL, issue_key TEXT NOT NULL, summary TEXT, "
    "status_id TEXT NOT NULL, created_ms INTEGER NOT NULL, updated_ms INTEGER NOT NULL, "
    "changes BLOB NOT NULL, PRIMARY KEY (site_id, issue_key)) WITHOUT ROWID",
    "CREATE TABLE queries (id INTEGER PRIMARY KEY, site_id INTEGER NOT NULL, jql TEXT NOT NULL, "
    "refreshed_ms INTEGER NOT NULL, rest_shape TEXT NOT NULL, UNIQUE (site_id, jql))",
    "CREATE TABLE query_issues (query_id INTEGER NOT NULL, issue_key TEXT NOT NULL, "
    "PRIMARY KEY (query_id, issue_key)) WITHOUT ROWID",
};

// Each entry takes the schema from its index to the next version.
const QList<QList<const char *>> kMigrations = {
    {std::begin(kSchemaV1), std::end(kSchemaV1)},
};

// false means the named connection is only looked up and is not opened again.
QSqlDatabase database(const QString &connection)
{
    return QSqlDatabase::database(connection, false);
}

// On failure, logs the driver's error with the first 80 characters of the statement and returns
// false. The caller decides whether to stop.
bool run(QSqlQuery &query)
{
    if (query.exec())
        return true;
    logLine(QStringLiteral("Flow store: %1 (%2)")
                .arg(query.lastError().text(), query.lastQuery().left(80)));
    return false;
}

bool runText(const QString &connection, const QString &text)
{
    QSqlQuery query(database(connection));
    query.prepare(text);
    return run(query);
}

// Forward-only lets the driver hand rows over without keeping them for moving backwards.
QSqlQuery prepared(const QString &connection, const QString &text)
{
    QSqlQuery query(database(connection));
    query.setForwardOnly(true);
    query.prepare(text);
    return query;
}

// The changes as QDataStream writes them: a count, then each change's instant and texts.
QByteArray encoded(const QList<JiraFieldChange> &changes)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The stream version is fixed so the blob's layout does not follow the Qt version at hand.
    // decoded must use the same version and the same field order.
    stream.setVersion(QDataStream::Qt_6_4);
    stream << static_cast<quint32>(changes.size());
    for (const JiraFieldChange &change : changes)
        stream << change.atMsecs << change.historyId << change.field << change.fieldId
               << change.from << change.fromText << change.to << change.toText;
    return bytes;
}

std::optional<QList<JiraFieldChange>> decoded(const QByteArray &bytes)
{
    // Reads in exactly the order encoded writes: the count, then eight fields per change.
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_6_4);
    quint32 count = 0;
    stream >> count;
    // Each change takes at least 8 + 7 × 4 bytes: a count beyond that is no count.
    if (stream.status() != QDataStream::Ok || count > bytes.size() / 36)
        return std::nullopt;
    // The count was already checked against the blob's size, so this list cannot outgrow the data.
    QList<JiraFieldChange> changes(count);
    for (JiraFieldChange &change : changes)
        stream >> change.atMsecs >> change.historyId >> change.field >> change.fieldId >>
            change.from >> change.fromText >> change.to >> change.toText;
    // A short blob leaves the status not Ok, and extra bytes leave atEnd false. Either way the
    // whole history is rejected rather than read in part.
    if (stream.status() != QDataStream::Ok || !stream.atEnd())
        return std::nullopt;
    return changes;
}

QString roleKey(WorkRole role)
{
    // Roles are stored under the same name that roleNamed reads back in roles().
    return StatusRoles::nameOf(role);
}

} // namespace

FlowStore::FlowStore(QString connection)
    : mConnection(std::move(connection))
{
}

FlowStore::~FlowStore()
{
    {
        QSqlDatabase db = database(mConnection);
        db.close();
    }
    QSqlDatabase::removeDatabase(mConnection);
}

std::unique_ptr<FlowStore> FlowStore::open(const QString &path, QString *error)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("The folder of %1 could not be made.").arg(path);
        return nullptr;
    }
    // A unique name keeps two stores in one process from sharing a Qt connection.
    const QString connection = QStringLiteral("flow-") + QUuid::createUuid().toString(QUuid::Id128);
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        opened = db.open();
        if (!opened) {
            *error = QStringLiteral("%1 could not be opened: %2").arg(path, db.lastError().text());
            logLine(QStringLiteral("Flow store: ") + *error);
        }
    }
    // Made before the check, so that a failed store closes its connection on the way out.
    std::unique_ptr<FlowStore> store(new FlowStore(connection));
    // Returning null destroys the store, whose destructor closes and removes the connection even
    // if it never opened.
    if (!opened || !store->migrate(error))
        return nullptr;
    return store;
}

bool FlowStore::migrate(QString *error)
{
    QSqlQuery version(database(mConnection));
    // A new, empty file reads user_version as 0.
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next()) {
        *error = QStringLiteral("The flow store is no SQLite database: %1")
                     .arg(version.lastError().text());
        logLine(QStringLiteral("Flow store: ") + *error);
        return false;
    }
    const int found = version.value(0).toInt();
    version.finish();
    if (found > kSchemaVersion) {
        *error = QStringLiteral("The flow store was made by a newer version of this program "
                                "(schema %1); it is left as it is.")
                     .arg(found);
        logLine(QStringLiteral("Flow store: ") + *error);
        return false;
    }
    // Readers never block the writer, and a killed writer leaves the last commit.
    runText(mConnection, QStringLiteral("PRAGMA journal_mode=WAL"));
    runText(mConnection, QStringLiteral("PRAGMA synchronous=NORMAL"));
    // A new file (found 0) runs step 0, the schema-1 statements, then sets user_version to 1. A
    // store already at 1 runs no step.
    for (int step = found; step < kSchemaVersion; ++step) {
        QSqlDatabase db = database(mConnection);
        db.transaction();
        bool done = true;
        for (const char *statement : kMigrations.at(step))
            done = done && runText(mConnection, QString::fromLatin1(statement));
        // The version is set inside the same transaction, so tables and version change together or
        // not at all.
        done = done && runText(mConnection, QStringLiteral("PRAGMA user_version=%1").arg(step + 1));
        if (!done || !db.commit()) {
            db.rollback();
            *error =
                QStringLiteral("The flow store could not be brought to schema %1.").arg(step + 1);
            logLine(QStringLiteral("Flow store: ") + *error);
            return false;
        }
    }
    return true;
}

std::optional<qint64> FlowStore::siteId(const QString &site) const
{
    QSqlQuery query =
        prepared(mConnection, QStringLiteral("SELECT id FROM sites WHERE address = ?"));
    query.addBindValue(site);
    if (!run(query) || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

qint64 FlowStore::ensureSite(const QString &site)
{
    if (const auto id = siteId(site))
        return *id;
    QSqlQuery insert =
        prepared(mConnection, QStringLiteral("INSERT INTO sites (address) VALUES (?)"));
    insert.addBindValue(site);
    if (!run(insert))
        return -1;
    // The new row's INTEGER PRIMARY KEY value.
    return insert.lastInsertId().toLongLong();
}

std::optional<qint64> FlowStore::refreshMark(const QString &site, const QString &query) const
{
    QSqlQuery select =
        prepared(mConnection, QStringLiteral("SELECT q.refreshed_ms FROM queries q JOIN sites s ON "
                                             "s.id = q.site_id WHERE s.address = ? AND q.jql = ?"));
    select.addBindValue(site);
    select.addBindValue(query);
    if (!run(select) || !select.next())
        return std::nullopt;
    return select.value(0).toLongLong();
}

bool FlowStore::save(const Refresh &refresh, QString *error, const Progress &progress)
{
    QSqlDatabase db = database(mConnection);
    // If no transaction can begin, nothing is attempted.
    if (!db.transaction()) {
        *error =
            QStringLiteral("The flow store could not be written: %1").arg(db.lastError().text());
        logLine(QStringLiteral("Flow store: ") + *error);
        return false;
    }
    // A failure in any write or in the commit rolls everything back, the mark included, so the
    // next refresh reads the same span again.
    if (writeRefresh(refresh, progress) && db.commit())
        return true;
    db.rollback();
    *error = QStringLiteral("The flow store could not be written; it keeps the last refresh.");
    logLine(QStringLiteral("Flow store: ") + *error);
    return false;
}

bool FlowStore::writeRefresh(const Refresh &refresh, const Progress &progress)
{
    // The site id comes first because every other row of the refresh is keyed on it. The query id
    // is needed before the members can be written.
    const qint64 site = ensureSite(refresh.site);
    if (site < 0 || !writeStatuses(site, refresh.download.statuses) ||
        !writeIssues(site, refresh.download.issues, progress))
        return false;
    const qint64 queryId = markQuery(site, refresh);
    return queryId >= 0 && writeMembers(queryId, refresh.download.memberKeys);
}

bool FlowStore::writeStatuses(qint64 site, const QList<JiraStatusInfo> &statuses)
{
    // The site's statuses are replaced as a whole by those of the download.
    QSqlQuery forget =
        prepared(mConnection, QStringLiteral("DELETE FROM statuses WHERE site_id = ?"));
    forget.addBindValue(site);
    if (!run(forget))
        return false;
    QSqlQuery status =
        prepared(mConnection, QStringLiteral("INSERT INTO statuses VALUES (?, ?, ?, ?)"));
    for (const JiraStatusInfo &info : statuses) {
        // Positional binds reuse one prepared statement for every row.
        status.bindValue(0, site);
        status.bindValue(1, info.id);
        status.bindValue(2, info.name);
        status.bindValue(3, info.categoryKey);
        if (!run(status))
            return false;
    }
    return true;
}

bool FlowStore::writeIssues(qint64 site, const QList<JiraIssueRecord> &issues,
                            const Progress &progress)
{
    // OR REPLACE overwrites an issue already stored under the same site and key, so a later
    // refresh replaces its whole history blob.
    QSqlQuery issue = prepared(
        mConnection, QStringLiteral("INSERT OR REPLACE INTO issues VALUES (?, ?, ?, ?, ?, ?, ?)"));
    qsizetype written = 0;
    for (const JiraIssueRecord &record : issues) {
        issue.bindValue(0, site);
        issue.bindValue(1, record.key);
        issue.bindValue(2, record.summary);
        issue.bindValue(3, record.statusId);
        issue.bindValue(4, record.createdMsecs);
        issue.bindValue(5, record.updatedMsecs);
        issue.bindValue(6, encoded(record.changes));
        if (!run(issue))
            return false;
        // Called after each issue with the count so far: 1 of 3, 2 of 3, 3 of 3.
        if (progress)
            progress(++written, issues.size());
    }
    return true;
}

qint64 FlowStore::markQuery(qint64 site, const Refresh &refresh)
{
    // The upsert updates an existing row in place, so the query keeps its id and its query_issues
    // rows stay linked to it.
    QSqlQuery mark = prepared(
        mConnection,
        QStringLiteral("INSERT INTO queries (site_id, jql, refreshed_ms, rest_shape) "
                       "VALUES (?, ?, ?, ?) ON CONFLICT (site_id, jql) DO UPDATE SET "
                       "refreshed_ms = excluded.refreshed_ms, rest_shape = excluded.rest_shape"));
    mark.addBindValue(site);
    mark.addBindValue(refresh.query);
    mark.addBindValue(refresh.markMsecs);
    mark.addBindValue(refresh.download.shape == JiraRestShape::Cloud ? QStringLiteral("cloud")
                                                                     : QStringLiteral("server"));
    if (!run(mark))
        return -1;
    // The id is read back by site and text because the upsert may have updated a row instead of
    // inserting one.
    QSqlQuery queryId = prepared(
        mConnection, QStringLiteral("SELECT id FROM queries WHERE site_id = ? AND jql = ?"));
    queryId.addBindValue(site);
    queryId.addBindValue(refresh.query);
    if (!run(queryId) || !queryId.next())
        return -1;
    return queryId.value(0).toLongLong();
}

bool FlowStore::writeMembers(qint64 queryId, const QStringList &keys)
{
    // Membership is replaced as a whole. Issues that left the query are no longer listed, while
    // their rows in issues stay.
    QSqlQuery leave =
        prepared(mConnection, QStringLiteral("DELETE FROM query_issues WHERE query_id = ?"));
    leave.addBindValue(queryId);
    if (!run(leave))
        return false;
    QSqlQuery member =
        prepared(mConnection, QStringLiteral("INSERT OR IGNORE INTO query_issues VALUES (?, ?)"));
    for (const QString &key : keys) {
        member.bindValue(0, queryId);
        member.bindValue(1, key);
        if (!run(member))
            return false;
    }
    return true;
}

QList<JiraIssueRecord> FlowStore::issues(const QString &site, const QString &query) const
{
    QList<JiraIssueRecord> records;
    // Inner joins leave out a member key that has no issue row for the site. Ordering by key gives
    // a steady order.
    QSqlQuery select = prepared(
        mConnection,
        QStringLiteral("SELECT i.issue_key, i.summary, i.status_id, i.created_ms, i.updated_ms, "
                       "i.changes FROM queries q JOIN sites s ON s.id = q.site_id "
                       "JOIN query_issues m ON m.query_id = q.id "
                       "JOIN issues i ON i.site_id = q.site_id AND i.issue_key = m.issue_key "
                       "WHERE s.address = ? AND q.jql = ? ORDER BY i.issue_key"));
    select.addBindValue(site);
    select.addBindValue(query);
    if (!run(select))
        return records;
    while (select.next()) {
        JiraIssueRecord record;
        record.key = select.value(0).toString();
        record.summary = select.value(1).toString();
        record.statusId = select.value(2).toString();
        record.createdMsecs = select.value(3).toLongLong();
        record.updatedMsecs = select.value(4).toLongLong();
        auto changes = decoded(select.value(5).toByteArray());
        if (!changes) {
            // Left out rather than counted with a history it does not have.
            logLine(QStringLiteral("Flow store: the history of %1 cannot be read").arg(record.key));
            continue;
        }
        record.changes = std::move(*changes);
        records.append(std::move(record));
    }
    return records;
}

QList<JiraStatusInfo> FlowStore::statuses(const QString &site) const
{
    QList<JiraStatusInfo> list;
    QSqlQuery select = prepared(
        mConnection, QStringLiteral("SELECT t.status_id, t.name, t.category FROM statuses t "
                                    "JOIN sites s ON s.id = t.site_id WHERE s.address = ? "
                                    "ORDER BY t.name"));
    select.addBindValue(site);
    if (!run(select))
        return list;
    while (select.next())
        list.append(
            {select.value(0).toString(), select.value(1).toString(), select.value(2).toString()});
    return list;
}

StatusRoles FlowStore::roles(const QString &site) const
{
    // Starts from the roles of each status's category, then lays the stored choices of the user
    // over them.
    StatusRoles roles = StatusRoles::byCategory(statuses(site));
    QSqlQuery select = prepared(
        mConnection, QStringLiteral("SELECT r.status_id, r.role FROM status_roles r "
                                    "JOIN sites s ON s.id = r.site_id WHERE s.address = ?"));
    select.addBindValue(site);
    if (!run(select))
        return roles;
    while (select.next()) {
        // A stored role name that roleNamed does not recognise is skipped, and the category's role
        // stays.
        if (const auto role = StatusRoles::roleNamed(select.value(1).toString()))
            roles.setRole(select.value(0).toString(), *role);
    }
    return roles;
}

bool FlowStore::setRole(const QString &site, const QString &statusId, std::optional<WorkRole> role)
{
    // ensureSite may create the site row, so a role can be chosen before any refresh of that site.
    const qint64 id = ensureSite(site);
    if (id < 0)
        return false;
    QSqlQuery change = prepared(
        mConnection, role ? QStringLiteral("INSERT OR REPLACE INTO status_roles VALUES (?, ?, ?)")
                          : QStringLiteral("DELETE FROM status_roles WHERE site_id = ? AND "
                                           "status_id = ?"));
    change.addBindValue(id);
    change.addBindValue(statusId);
    // Three values for the insert, two for the delete, bound in the order of their placeholders.
    if (role)
        change.addBindValue(roleKey(*role));
    return run(change);
}
