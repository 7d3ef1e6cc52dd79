// The status line's rule: an outcome stays in view for its hold unless the same source replaces
// it; other sources wait, newest per source; every outcome is kept in the recent list.
#include "StatusBoard.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// One outcome from one source, as a row of the data table lists them.
struct Post
{
    QString source;
    QString text;
};

} // namespace

// Registers the list type so that it can serve as a test data column.
Q_DECLARE_METATYPE(QList<Post>)

class StatusBoardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void post_showsAtOnceOrAfterTheHold_data();
    void post_showsAtOnceOrAfterTheHold();
    void recent_keepsTheLastOutcomesInOrder();
};

// Each row gives the line shown right after all posts, and the line shown once every hold has
// ended.
void StatusBoardTest::post_showsAtOnceOrAfterTheHold_data()
{
    QTest::addColumn<QList<Post>>("posts");
    QTest::addColumn<QString>("shownAtOnce");
    QTest::addColumn<QString>("shownAfterHold");
    QTest::newRow("same source replaces at once")
        << QList<Post>{{"jira", "Searching"}, {"jira", "Saved 3 issues"}}
        << QStringLiteral("Saved 3 issues") << QStringLiteral("Saved 3 issues");
    QTest::newRow("another source waits for the hold")
        << QList<Post>{{"jira", "Saved 3 issues"}, {"date", "2020-02-30 is not a date"}}
        << QStringLiteral("Saved 3 issues") << QStringLiteral("2020-02-30 is not a date");
    QTest::newRow("newest waiting outcome of a source wins")
        << QList<Post>{{"jira", "Saved"}, {"date", "first hint"}, {"date", "second hint"}}
        << QStringLiteral("Saved") << QStringLiteral("second hint");
    // Posting an empty text for a source clears the line, so the next source's outcome shows at
    // once instead of waiting.
    QTest::newRow("a cleared line takes the next outcome at once")
        << QList<Post>{{"jira", "Searching"}, {"jira", ""}, {"program", "Kept your edits"}}
        << QStringLiteral("Kept your edits") << QStringLiteral("Kept your edits");
    // An empty text from a waiting source removes its waiting outcome, so once the hold ends the
    // first outcome is still shown.
    QTest::newRow("a source clearing its waiting outcome drops it")
        << QList<Post>{{"jira", "Saved"}, {"date", "hint"}, {"date", ""}} << QStringLiteral("Saved")
        << QStringLiteral("Saved");
}

void StatusBoardTest::post_showsAtOnceOrAfterTheHold()
{
    QFETCH(QList<Post>, posts);
    QFETCH(QString, shownAtOnce);
    QFETCH(QString, shownAfterHold);
    StatusBoard board;
    // A short hold keeps the test quick; the 100 ms wait below is well over twice as long.
    board.setHold(std::chrono::milliseconds(20));
    for (const Post &post : posts)
        board.post(post.source, post.text);
    QCOMPARE(board.shown(), shownAtOnce);
    // Twice the hold and more: whatever waited has had its turn.
    QTest::qWait(100);
    QCOMPARE(board.shown(), shownAfterHold);
}

// The list keeps at most kKept outcomes: after kKept + 5 posts and one record, the oldest kept
// post is "6", whatever kKept is, since the record takes the last place.
void StatusBoardTest::recent_keepsTheLastOutcomesInOrder()
{
    StatusBoard board;
    // Every post with text and the record each emit once, kKept + 6 in all; the empty post adds
    // nothing to the list and so emits nothing.
    QSignalSpy changed(&board, &StatusBoard::recentChanged);
    for (std::size_t i = 0; i < StatusBoard::kKept + 5; ++i)
        board.post(QStringLiteral("jira"), QString::number(i));
    board.post(QStringLiteral("jira"), QString());
    board.record(QStringLiteral("clipboard"), QStringLiteral("Copied the query"));
    QCOMPARE(board.recent().size(), StatusBoard::kKept);
    QCOMPARE(board.recent().front().text, QStringLiteral("6"));
    QCOMPARE(board.recent().back().text, QStringLiteral("Copied the query"));
    QCOMPARE(changed.size(), int(StatusBoard::kKept) + 6);
    // The record lands in the recent list but leaves the line empty after the clearing post.
    QCOMPARE(board.shown(), QString());
}

QTEST_GUILESS_MAIN(StatusBoardTest)
#include "tst_statusboard.moc"
