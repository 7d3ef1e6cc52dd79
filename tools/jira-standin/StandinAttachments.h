// Files attached to the stand-in's issues, served as Jira serves attachments: for download.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace StandinAttachments {

struct Attachment
{
    int id = 0;
    QString issueKey;
    QString fileName;
    QByteArray contentType;
    QByteArray content;
};

QList<Attachment> all();
QList<Attachment> ofIssue(const QString &key);
std::optional<Attachment> withId(int id);
std::optional<Attachment> named(const QString &fileName);
// Its address on the server, "/secure/attachment/<id>/<file name>", the name percent-encoded.
QString path(const Attachment &attachment);

} // namespace StandinAttachments
