// The program's own help window, for a desktop with no web browser: the packaged help pages in a
// text browser with Back, Forward and Contents.
#pragma once

#include <QMainWindow>
#include <QUrl>

class QTextBrowser;

class HelpWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpWindow)

public:
    // helpFolder holds the pages, index.html first.
    explicit HelpWindow(const QString &helpFolder, QWidget *parent = nullptr);

    // Shows HelpFolder/<pageName>.html, or says where the pages were looked for.
    void showPage(const QString &pageName);
    QUrl currentPage() const;

private:
    void addNavigation();

    QString mHelpFolder;
    QTextBrowser *mBrowser = nullptr;
};
