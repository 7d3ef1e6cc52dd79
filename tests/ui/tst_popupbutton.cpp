// Filling the pop-up menus with the titles of configuration dictionaries: in one go, and in the
// order of the user's locale.
#include "MenuTitles.h"
#include "PopUpButton.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

namespace {

// Groups of the given size with distinct names throughout, and one name shared by two groups.
JiraUsersDictionary manyUsers(int groups, int perGroup)
{
    // Group names are padded to two digits and members to four, so "Group 03" and "Person 3-0000"
    // are predictable keys; manyUsers(10, 500) gives ten groups of 501 names each.
    JiraUsersDictionary users;
    for (int group = 0; group < groups; ++group) {
        StringDictionary members{{QStringLiteral("Shared Name"), QStringLiteral("shared")}};
        for (int member = 0; member < perGroup; ++member)
            members.insert(
                QStringLiteral("Person %1-%2").arg(group).arg(member, 4, 10, QLatin1Char('0')),
                QStringLiteral("p%1").arg(member));
        users.insert(QStringLiteral("Group %1").arg(group, 2, 10, QLatin1Char('0')), members);
    }
    return users;
}

} // namespace

// cleanup restores the system locale after every test, since the sorting test changes the default.
class PopUpButtonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fill_largeDictionary_goesInAsOneReset_data();
    void fill_largeDictionary_goesInAsOneReset();
    void fillTemplates_locale_sortsIgnoringCase_data();
    void fillTemplates_locale_sortsIgnoringCase();
    void usersTitles_nameInSeveralGroups_listedOnceInTheLast_data();
    void usersTitles_nameInSeveralGroups_listedOnceInTheLast();
    void cleanup();
};

void PopUpButtonTest::cleanup()
{
    // Undoes the QLocale::setDefault of the sorting test so later tests sort as usual.
    QLocale::setDefault(QLocale::system());
}

void PopUpButtonTest::fill_largeDictionary_goesInAsOneReset_data()
{
    // True fills from the whole users dictionary; false fills templates from the single group
    // "Group 03".
    QTest::addColumn<bool>("users");
    QTest::newRow("users") << true;
    QTest::newRow("templates") << false;
}

// Item by item, every insertion reworks the menu; with thousands of names that held up the
// launch for many seconds.
void PopUpButtonTest::fill_largeDictionary_goesInAsOneReset()
{
    QFETCH(bool, users);
    QComboBox popUp;
    const JiraUsersDictionary groups = manyUsers(10, 500);
    const auto titles = std::make_shared<const MenuTitles>(
        users ? MenuTitles::ofUsers(groups)
              : MenuTitles::ofTemplates(groups.value(QStringLiteral("Group 03"))));
    const auto fill = [&] { PopUpButton::fillPopUp(popUp, titles); };
    popUp.addItem(QStringLiteral("left from before"));
    // A leftover item and a first fill come before the spies, so only a refill over existing items
    // is measured.
    fill();
    const QSignalSpy insertions(popUp.model(), &QAbstractItemModel::rowsInserted);
    const QSignalSpy resets(popUp.model(), &QAbstractItemModel::modelReset);
    fill();

    // The refill must use no row insertions and exactly one model reset.
    QCOMPARE(insertions.count(), 0);
    QCOMPARE(resets.count(), 1);
    if (users) {
        // 5000 people, the shared name once, in the last group, and ten separators.
        QCOMPARE(popUp.count(), 5011);
        // The first nine groups take 9 × 501 = 4509 rows, the last group's people take rows 4509
        // to 5008, so the shared name lands at 5009.
        QCOMPARE(popUp.findText(QStringLiteral("Shared Name")), 5009);
        QCOMPARE(popUp.currentText(), QStringLiteral("Person 0-0000"));
    } else {
        // 501 names, a separator where "Pers" gives way to "Shar".
        QCOMPARE(popUp.count(), 502);
        QCOMPARE(popUp.currentText(), QStringLiteral("Person 3-0000"));
    }
}

void PopUpButtonTest::fillTemplates_locale_sortsIgnoringCase_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("titles");
    const QStringList ascii{"b2 x", "B1 y", "a-b", "ab", "AB", "A_c", "10 ten", "9 nine", "b1 z"};
    const QStringList accented{"Ärger", "apfel", "Zebra", "öl", "Straße", "strasse"};
    const QLocale c = QLocale::c();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The dictionary holds "AB" before "ab", so equal names keep that order.
    QTest::newRow("C, names in ASCII")
        << c << ascii
        << QStringList{"10 ten", "9 nine", "a-b", "A_c", "AB", "ab", "B1 y", "b1 z", "b2 x"};
    // The only change from the C row is that A_c comes before a-b.
    QTest::newRow("English, names in ASCII")
        << english << ascii
        << QStringList{"10 ten", "9 nine", "A_c", "a-b", "AB", "ab", "B1 y", "b1 z", "b2 x"};
    QTest::newRow("C, names with accents")
        << c << accented << QStringList{"apfel", "strasse", "Straße", "Zebra", "Ärger", "öl"};
    QTest::newRow("English, names with accents")
        << english << accented << QStringList{"apfel", "Ärger", "öl", "strasse", "Straße", "Zebra"};
}

void PopUpButtonTest::fillTemplates_locale_sortsIgnoringCase()
{
    QFETCH(QLocale, locale);
    QFETCH(QStringList, names);
    QFETCH(QStringList, titles);
    // ofTemplates sorts by the default locale; cleanup restores it afterwards.
    QLocale::setDefault(locale);
    StringDictionary templates;
    for (const QString &name : names)
        templates.insert(name, QStringLiteral("query"));

    QStringList listed;
    for (const MenuTitles::Row &row : MenuTitles::ofTemplates(templates).rows) {
        // Separator rows carry no title and are left out of the comparison.
        if (row)
            listed.append(*row);
    }
    QCOMPARE(listed, titles);
}

void PopUpButtonTest::usersTitles_nameInSeveralGroups_listedOnceInTheLast_data()
{
    QTest::addColumn<JiraUsersDictionary>("users");
    // Titles as listed, "|" for a separator.
    QTest::addColumn<QStringList>("titles");
    const auto group = [](const QStringList &names) {
        StringDictionary members;
        for (const QString &name : names)
            members.insert(name, QStringLiteral("id"));
        return members;
    };
    // x, present in A, B and C, is kept only in C: A keeps y, B is left with nothing but its
    // separator, and C lists x and z.
    QTest::newRow("in three groups") << JiraUsersDictionary{{"A", group({"x", "y"})},
                                                            {"B", group({"x"})},
                                                            {"C", group({"x", "z"})}}
                                     << QStringList{"y", "|", "|", "x", "z", "|"};
    // Names that differ only in letter case count as different, so both are listed.
    QTest::newRow("differing in letter case alone")
        << JiraUsersDictionary{{"A", group({"Ann"})}, {"B", group({"ann"})}}
        << QStringList{"Ann", "|", "ann", "|"};
    // An empty name is treated as a name, listed once in B, and is still told apart from a
    // separator because separators print as "|".
    QTest::newRow("empty names") << JiraUsersDictionary{{"A", group({""})}, {"B", group({""})}}
                                 << QStringList{"|", "", "|"};
    // An empty title list makes the test fall through to the count checks below.
    QTest::newRow("one of many shared") << manyUsers(3, 400) << QStringList();
}

void PopUpButtonTest::usersTitles_nameInSeveralGroups_listedOnceInTheLast()
{
    QFETCH(JiraUsersDictionary, users);
    QFETCH(QStringList, titles);
    const MenuTitles menu = MenuTitles::ofUsers(users);

    QStringList listed;
    qsizetype longest = 0;
    for (const MenuTitles::Row &row : menu.rows) {
        listed.append(row.value_or(QStringLiteral("|")));
        // Separators count as length 0, and longestTitle must match the longest real title.
        longest = std::max(longest, row ? row->size() : 0);
    }
    QCOMPARE(menu.longestTitle, longest);
    if (!titles.isEmpty()) {
        QCOMPARE(listed, titles);
        return;
    }
    // 1,200 people, the shared name once, after the last group's people, and three separators.
    QCOMPARE(listed.size(), 1204);
    QCOMPARE(listed.count(QStringLiteral("Shared Name")), 1);
    // Groups 0 and 1 take 401 rows each (802), the last group's people fill rows 802 to 1201, so
    // the shared name sits at 1202 before the final separator.
    QCOMPARE(listed.indexOf(QStringLiteral("Shared Name")), 1202);
}

QTEST_MAIN(PopUpButtonTest)
#include "tst_popupbutton.moc"
