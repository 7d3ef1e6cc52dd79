/*
 * Builds a main window around a text browser that shows HTML help pages from one folder, with a
 * toolbar for Back, Forward and Contents and a Close action on the window itself. showPage turns a
 * page name into <folder>/<name>.html, loads that file when it exists and otherwise writes a short
 * notice naming the folder, then brings the window forward either way. The browser's own history
 * decides when Back and Forward are enabled, and currentPage reports the browser's source.
 */
#include "HelpWindow.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QTextBrowser>
#include <QToolBar>

HelpWindow::HelpWindow(const QString &helpFolder, QWidget *parent)
    : QMainWindow(parent)
    , mHelpFolder(helpFolder)
    , mBrowser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("helpWindow"));
    // Help left open does not keep the program running once its main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(tr("Brevant Help"));
    mBrowser->setObjectName(QStringLiteral("helpText"));
    // Pages on the web open in whatever the desktop has for them; the packaged pages open here.
    mBrowser->setOpenExternalLinks(true);
    // Relative links and images inside a page are looked up in the help folder, so pages can refer
    // to each other by file name.
    mBrowser->setSearchPaths({helpFolder});
    setCentralWidget(mBrowser);
    addNavigation();
    resize(760, 640);
}

void HelpWindow::addNavigation()
{
    QToolBar *bar = addToolBar(tr("Navigation"));
    bar->setMovable(false);
    QAction *back = bar->addAction(tr("Back"), mBrowser, &QTextBrowser::backward);
    back->setShortcut(QKeySequence::Back);
    // Starts disabled; from here on the browser's backwardAvailable signal keeps it in step with
    // the history.
    back->setEnabled(false);
    connect(mBrowser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    QAction *forward = bar->addAction(tr("Forward"), mBrowser, &QTextBrowser::forward);
    forward->setShortcut(QKeySequence::Forward);
    forward->setEnabled(false);
    connect(mBrowser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    // Contents loads index.html, so without that file it shows the not-installed notice.
    bar->addAction(tr("Contents"), this, [this] { showPage(QStringLiteral("index")); });
    auto *close = new QAction(tr("Close"), this);
    close->setShortcuts({QKeySequence::Close, QKeySequence(Qt::Key_Escape)});
    connect(close, &QAction::triggered, this, &QWidget::close);
    // Added to the window rather than the toolbar, so it has no button but its shortcuts, the
    // platform's Close key and Escape, still close the window.
    addAction(close);
}

void HelpWindow::showPage(const QString &pageName)
{
    const QString path = QDir(mHelpFolder).filePath(pageName + QStringLiteral(".html"));
    if (QFileInfo(path).isFile()) {
        // The absolute path makes the source URL independent of the working directory, so
        // currentPage names the same file wherever the program was started.
        mBrowser->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    } else {
        // The folder is escaped because it is placed into HTML.
        mBrowser->setHtml(tr("<h1>Help is not installed</h1><p>The help pages were looked for "
                             "in %1, and they are not there. Reinstalling Brevant puts them "
                             "back.</p>")
                              .arg(mHelpFolder.toHtmlEscaped()));
    }
    show();
    raise();
    activateWindow();
}

QUrl HelpWindow::currentPage() const
{
    return mBrowser->source();
}
