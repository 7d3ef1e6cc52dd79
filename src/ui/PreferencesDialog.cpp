/*
 * Edits four configuration files in a tabbed dialog: the Jira site address, the groups of Jira
 * users and the engineering and individual query templates. load copies the model's dictionaries
 * into the widgets and keeps each as a taken copy; takeFileChanges, run when the model reports a
 * configuration change, brings a file edited elsewhere into the lists while the dialog is open. On
 * OK, accept reloads the files, compares the widgets with the taken copies to learn which settings
 * changed, checks only those, writes only those and reloads the model. The taken copies are the
 * state that load, takeFileChanges, changed and save all share.
 */
#include "PreferencesDialog.h"

#include "ChangeKeys.h"
#include "ConfigurationRows.h"
#include "JiraSiteAddress.h"
#include "PathOperations.h"
#include "PropertyListWriter.h"
#include "SupportFolder.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

using ConfigurationRows::Groups;
using ConfigurationRows::Rows;

// Groups and people alike can be renamed in place by double-click.
QTreeWidgetItem *editableItem(const QStringList &texts)
{
    auto *item = new QTreeWidgetItem(texts);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

// Rebuilds the table from nothing, so earlier rows and the selection are lost; column 0 takes the
// name and column 1 the value.
void fillTable(QTableWidget &table, const Rows &rows)
{
    table.setRowCount(0);
    for (const ConfigurationRows::Row &entry : rows) {
        const int row = table.rowCount();
        table.insertRow(row);
        table.setItem(row, 0, new QTableWidgetItem(entry.name));
        table.setItem(row, 1, new QTableWidgetItem(entry.value));
    }
}

// Groups become top-level items and their people children, with name in column 0 and Jira user in
// column 1; expanding all shows every person at once.
void fillTree(QTreeWidget &tree, const Groups &groups)
{
    tree.clear();
    for (const ConfigurationRows::Group &group : groups) {
        QTreeWidgetItem *groupItem = editableItem({group.name});
        for (const ConfigurationRows::Row &person : group.rows)
            groupItem->addChild(editableItem({person.name, person.value}));
        tree.addTopLevelItem(groupItem);
    }
    tree.expandAll();
}

// A cell in a row inserted by Add Template has no item until it is edited, so a missing item reads
// as empty text.
QString rawCellText(const QTableWidget &table, int row, int column)
{
    const QTableWidgetItem *item = table.item(row, column);
    return item ? item->text() : QString();
}

// The trimmed form is what is checked and what is written.
QString cellText(const QTableWidget &table, int row, int column)
{
    return rawCellText(table, row, column).trimmed();
}

// The texts untrimmed, so that a file's own blanks do not count as the user's change.
Rows rowsOf(const QTableWidget &table)
{
    Rows rows;
    for (int row = 0; row < table.rowCount(); ++row)
        rows.append({rawCellText(table, row, 0), rawCellText(table, row, 1)});
    return rows;
}

// Untrimmed for the same reason as rowsOf, in the order the tree shows.
Groups groupsOf(const QTreeWidget &tree)
{
    Groups groups;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem *group = tree.topLevelItem(i);
        Rows people;
        for (int j = 0; j < group->childCount(); ++j)
            people.append({group->child(j)->text(0), group->child(j)->text(1)});
        groups.append({group->text(0), people});
    }
    return groups;
}

template<typename Dictionary>
bool differs(const Dictionary &shown, const std::optional<Dictionary> &taken)
{
    // A file that was never read counts as an empty dictionary, so an empty list shown for a
    // missing file is no change.
    return shown != taken.value_or(Dictionary());
}

// Refills a list only when the file's change reaches it, so that a list the change leaves alone
// keeps its selection.
template<typename List, typename Dictionary, typename Fill>
void refresh(const List &shown, std::optional<Dictionary> &taken,
             const std::optional<Dictionary> &now, Fill fill)
{
    // When the file is as it was last taken there is nothing to merge, and the user's unsaved
    // edits stay as they are.
    if (now == taken)
        return;
    // The merged list is worked out from three states: what the list shows, what was taken and
    // what the file holds now.
    const List refreshed = ConfigurationRows::refreshed(shown, taken.value_or(Dictionary()),
                                                        now.value_or(Dictionary()));
    // The taken copy moves on even when the merged list equals the shown one, so the same change
    // is not merged again on the next notification.
    taken = now;
    if (refreshed != shown)
        fill(refreshed);
}

StringDictionary templatesOf(const QTableWidget &table)
{
    // Names and queries go in trimmed; accept runs templatesProblem first, so by the time this is
    // written no name or query is empty and no name repeats.
    StringDictionary templates;
    for (int row = 0; row < table.rowCount(); ++row)
        templates.insert(cellText(table, row, 0), cellText(table, row, 1));
    return templates;
}

// Scans rows top to bottom and returns the first problem; names are compared trimmed, so rows
// named "Bugs" and "Bugs " clash as two templates with the same name.
std::optional<QString> templatesProblem(const QTableWidget &table, const QString &family)
{
    QSet<QString> names;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString name = cellText(table, row, 0);
        if (name.isEmpty() || cellText(table, row, 1).isEmpty())
            return PreferencesDialog::tr("Each %1 template needs a name and a query.").arg(family);
        if (names.contains(name))
            return PreferencesDialog::tr("Two %1 templates are named \"%2\".").arg(family, name);
        names.insert(name);
    }
    return std::nullopt;
}

} // namespace

PreferencesDialog::PreferencesDialog(BrevantModel &model, QWidget *parent)
    : QDialog(parent)
    , bv(model)
    , mPages(new QTabWidget(this))
    , mProblem(new QLabel(this))
{
    setObjectName(QStringLiteral("preferencesDialog"));
    setWindowTitle(tr("Brevant Preferences"));
    // The pages create the widgets that load later fills, so load can only be called after
    // construction.
    mPages->addTab(makeSitePage(), tr("Jira Site"));
    mPages->addTab(makeUsersPage(), tr("Jira Users"));
    mPages->addTab(makeTemplatesPage(), tr("Templates"));
    mProblem->setObjectName(QStringLiteral("preferencesProblem"));
    mProblem->setWordWrap(true);
    mProblem->setStyleSheet(QStringLiteral("color: #b00020"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &PreferencesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PreferencesDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mPages);
    layout->addWidget(mProblem);
    layout->addWidget(buttons);
    resize(720, 520);
    // Only notifications whose user info carries the configuration key are taken, so the open
    // dialog follows configuration files changed elsewhere and ignores other model changes.
    bv.addObserver(this, [this](const ModelNotification &notification) {
        if (notification.name == kModelNotificationName &&
            notification.userInfo.contains(ChangeKey::configuration))
            takeFileChanges();
    });
}

PreferencesDialog::~PreferencesDialog()
{
    // The observer captures this, so it is removed before the dialog is gone.
    bv.removeObserver(this);
}

QWidget *PreferencesDialog::makeSitePage()
{
    auto *page = new QWidget(this);
    mSiteAddress = new QLineEdit(page);
    mSiteAddress->setObjectName(QStringLiteral("siteAddressField"));
    mSiteAddress->setPlaceholderText(QStringLiteral("https://jira.example.com"));
    auto *open = new QPushButton(tr("&Open"), page);
    open->setObjectName(QStringLiteral("openSiteAddressButton"));
    open->setToolTip(tr("Open this address in your web browser"));
    connect(open, &QPushButton::clicked, this, &PreferencesDialog::openSiteAddress);
    auto *row = new QHBoxLayout;
    row->addWidget(mSiteAddress, 1);
    row->addWidget(open);
    // A row of a field and a button has no buddy of its own: Alt+A would show as a literal "&".
    auto *label = new QLabel(tr("Jira &address:"), page);
    label->setBuddy(mSiteAddress);
    auto *layout = new QFormLayout(page);
    layout->addRow(label, row);
    auto *note = new QLabel(tr("The address of your Jira, as you open it in a web browser. The "
                               "login, search and export pages keep their paths below it."),
                            page);
    note->setWordWrap(true);
    layout->addRow(note);
    return page;
}

QWidget *PreferencesDialog::makeUsersPage()
{
    auto *page = new QWidget(this);
    mUsers = new QTreeWidget(page);
    mUsers->setObjectName(QStringLiteral("usersTree"));
    mUsers->setHeaderLabels({tr("Group / name"), tr("Jira user")});
    // Extended selection lets Remove take several groups and people at once.
    mUsers->setSelectionMode(QAbstractItemView::ExtendedSelection);
    mUsers->header()->setSectionResizeMode(QHeaderView::Stretch);
    auto *addGroup = new QPushButton(tr("Add &Group"), page);
    addGroup->setObjectName(QStringLiteral("addGroupButton"));
    connect(addGroup, &QPushButton::clicked, this, &PreferencesDialog::addGroup);
    auto *addUser = new QPushButton(tr("Add &User"), page);
    addUser->setObjectName(QStringLiteral("addUserButton"));
    connect(addUser, &QPushButton::clicked, this, &PreferencesDialog::addUser);
    auto *remove = new QPushButton(tr("&Remove"), page);
    remove->setObjectName(QStringLiteral("removeUsersButton"));
    connect(remove, &QPushButton::clicked, this, &PreferencesDialog::removeSelectedUsers);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(addGroup);
    buttons->addWidget(addUser);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto *note = new QLabel(tr("Double-click a name to rename it. The window lists groups and "
                               "names in alphabetical order."),
                            page);
    note->setWordWrap(true);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(mUsers);
    layout->addLayout(buttons);
    layout->addWidget(note);
    return page;
}

QWidget *PreferencesDialog::makeTemplatesPage()
{
    auto *families = new QTabWidget(this);
    families->addTab(makeTemplateTable(mEngineering, QStringLiteral("engineeringTemplates")),
                     tr("Engineering"));
    families->addTab(makeTemplateTable(mIndividual, QStringLiteral("individualTemplates")),
                     tr("Individual"));
    return families;
}

QWidget *PreferencesDialog::makeTemplateTable(QTableWidget *&table, const QString &name)
{
    auto *page = new QWidget(this);
    // table refers to the caller's member pointer, so the field is set here; target holds a copy
    // for the button lambdas, which run long after this call returns.
    table = new QTableWidget(0, 2, page);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels({tr("Name"), tr("Query")});
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    QTableWidget *const target = table;
    auto *add = new QPushButton(tr("&Add Template"), page);
    connect(add, &QPushButton::clicked, this, [target] {
        const int row = target->rowCount();
        target->insertRow(row);
        // Makes the new row current, so Remove takes it away if the user changes their mind.
        target->setCurrentCell(row, 0);
        target->editItem(target->item(row, 0));
    });
    auto *remove = new QPushButton(tr("&Remove"), page);
    connect(remove, &QPushButton::clicked, this, [target] {
        // With no current row currentRow is -1, and nothing is removed.
        if (target->currentRow() >= 0)
            target->removeRow(target->currentRow());
    });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto *note = new QLabel(tr("Placeholders: {created}, {during}, {startDate}, {endDate} and "
                               "currentUser(). Names that begin with the same four characters "
                               "form a group in the window's list."),
                            page);
    note->setWordWrap(true);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(table);
    layout->addLayout(buttons);
    layout->addWidget(note);
    return page;
}

void PreferencesDialog::load()
{
    // These copies are the baseline that changed and takeFileChanges compare against; a file that
    // is missing stays an empty optional rather than an empty dictionary.
    mTakenSites = bv.siteURLD();
    mTakenUsers = bv.jiraUsersD();
    mTakenEngineering = bv.engineeringQueryTextD();
    mTakenIndividual = bv.individualQueryTextD();
    // The field shows the address worked out from the whole site dictionary, not a raw entry.
    mSiteAddress->setText(JiraSiteAddress::of(mTakenSites.value_or(StringDictionary())));
    fillTree(*mUsers, ConfigurationRows::groupsOf(mTakenUsers.value_or(JiraUsersDictionary())));
    fillTable(*mEngineering,
              ConfigurationRows::rowsOf(mTakenEngineering.value_or(StringDictionary())));
    fillTable(*mIndividual,
              ConfigurationRows::rowsOf(mTakenIndividual.value_or(StringDictionary())));
    mProblem->clear();
}

void PreferencesDialog::takeFileChanges()
{
    const std::optional<StringDictionary> sites = bv.siteURLD();
    // The field follows the file only while it still shows the address of what was last taken,
    // that is while the user has not typed over it; otherwise the user's text stays and only the
    // taken copy moves on.
    if (sites != mTakenSites) {
        const StringDictionary none;
        if (mSiteAddress->text() == JiraSiteAddress::of(mTakenSites.value_or(none)))
            mSiteAddress->setText(JiraSiteAddress::of(sites.value_or(none)));
        mTakenSites = sites;
    }
    // Each list is merged with its own taken copy and file, so a change to the templates file does
    // not disturb the users tree.
    refresh(groupsOf(*mUsers), mTakenUsers, bv.jiraUsersD(),
            [this](const Groups &groups) { fillTree(*mUsers, groups); });
    refresh(rowsOf(*mEngineering), mTakenEngineering, bv.engineeringQueryTextD(),
            [this](const Rows &rows) { fillTable(*mEngineering, rows); });
    refresh(rowsOf(*mIndividual), mTakenIndividual, bv.individualQueryTextD(),
            [this](const Rows &rows) { fillTable(*mIndividual, rows); });
}

void PreferencesDialog::addGroup()
{
    QTreeWidgetItem *group = editableItem({tr("New group")});
    mUsers->addTopLevelItem(group);
    mUsers->setCurrentItem(group);
    mUsers->editItem(group, 0);
}

void PreferencesDialog::addUser()
{
    QTreeWidgetItem *current = mUsers->currentItem();
    // A selected person stands for its group and a selected group for itself; with nothing
    // selected a new group is made first and becomes current, so the person always gets a parent.
    QTreeWidgetItem *group = current && current->parent() ? current->parent() : current;
    if (!group) {
        addGroup();
        group = mUsers->currentItem();
    }
    QTreeWidgetItem *person = editableItem({tr("New person"), QString()});
    group->addChild(person);
    group->setExpanded(true);
    mUsers->setCurrentItem(person);
    mUsers->editItem(person, 0);
}

void PreferencesDialog::removeSelectedUsers()
{
    const QList<QTreeWidgetItem *> selected = mUsers->selectedItems();
    for (QTreeWidgetItem *item : selected) {
        // A group removed first has taken its people with it.
        if (mUsers->indexOfTopLevelItem(item) >= 0 || item->parent())
            delete item;
    }
}

void PreferencesDialog::openSiteAddress()
{
    // A bad address puts its problem in the dialog's message line and opens nothing.
    if (const std::optional<QString> problem = JiraSiteAddress::problemWith(mSiteAddress->text())) {
        mProblem->setText(*problem);
        return;
    }
    // Trimmed, as save writes it, so the page opened is the address that would be saved.
    QDesktopServices::openUrl(QUrl(mSiteAddress->text().trimmed()));
}

JiraUsersDictionary PreferencesDialog::users() const
{
    // Every group, name and Jira user is trimmed here, unlike groupsOf, because this is the
    // dictionary that gets written.
    JiraUsersDictionary users;
    for (int i = 0; i < mUsers->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *group = mUsers->topLevelItem(i);
        StringDictionary people;
        for (int j = 0; j < group->childCount(); ++j)
            people.insert(group->child(j)->text(0).trimmed(), group->child(j)->text(1).trimmed());
        users.insert(group->text(0).trimmed(), people);
    }
    return users;
}

// Checks groups in order and the people of each in order, and stops at the first problem; group
// and person names are compared trimmed, so "QA" and "QA " count as the same name.
std::optional<QString> PreferencesDialog::usersProblem() const
{
    QSet<QString> groups;
    for (int i = 0; i < mUsers->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *group = mUsers->topLevelItem(i);
        const QString name = group->text(0).trimmed();
        if (name.isEmpty())
            return tr("Each group of Jira users needs a name.");
        if (groups.contains(name))
            return tr("Two groups are named \"%1\".").arg(name);
        groups.insert(name);
        QSet<QString> people;
        for (int j = 0; j < group->childCount(); ++j) {
            const QString person = group->child(j)->text(0).trimmed();
            if (person.isEmpty() || group->child(j)->text(1).trimmed().isEmpty())
                return tr("Each person in \"%1\" needs a name and a Jira user.").arg(name);
            if (people.contains(person))
                return tr("\"%1\" holds two people named \"%2\".").arg(name, person);
            people.insert(person);
        }
    }
    return std::nullopt;
}

PreferencesDialog::Changed PreferencesDialog::changed() const
{
    Changed changed;
    // The site text is compared untrimmed with the address of the taken dictionary, so a trailing
    // blank typed into the field counts as a change; the other three compare a dictionary built
    // from the widgets with the taken one.
    changed.sites =
        mSiteAddress->text() != JiraSiteAddress::of(mTakenSites.value_or(StringDictionary()));
    changed.users = differs(ConfigurationRows::dictionaryOf(groupsOf(*mUsers)), mTakenUsers);
    changed.engineering =
        differs(ConfigurationRows::dictionaryOf(rowsOf(*mEngineering)), mTakenEngineering);
    changed.individual =
        differs(ConfigurationRows::dictionaryOf(rowsOf(*mIndividual)), mTakenIndividual);
    return changed;
}

// Only what is written is checked: a file the user left alone is no concern of this window, even
// when its hand edit would not pass.
std::optional<QString> PreferencesDialog::problem(const Changed &changed) const
{
    if (changed.sites) {
        if (const std::optional<QString> site = JiraSiteAddress::problemWith(mSiteAddress->text()))
            return site;
    }
    if (changed.users) {
        if (const std::optional<QString> users = usersProblem())
            return users;
    }
    if (changed.engineering) {
        if (const std::optional<QString> engineering =
                templatesProblem(*mEngineering, tr("Engineering")))
            return engineering;
    }
    // The last check returns its result as it is, none when the individual templates pass.
    if (changed.individual)
        return templatesProblem(*mIndividual, tr("Individual"));
    return std::nullopt;
}

// Only files whose settings changed are written, so a file left alone keeps its comments and any
// hand edit the window has not shown.
bool PreferencesDialog::save(const QString &folder, const Changed &changed)
{
    const auto path = [&folder](const char *name) {
        return appendingPathComponent(folder, QLatin1String(name));
    };
    // The &= keeps going after a failed write, so every changed file is still tried and the result
    // is false if any one failed.
    bool written = true;
    if (changed.sites)
        written &= writeStringDictionary(
            path("SiteURL.plist"), JiraSiteAddress::moved(mTakenSites.value_or(StringDictionary()),
                                                          mSiteAddress->text().trimmed()));
    if (changed.users)
        written &= writeJiraUsersDictionary(path("JiraUsers.plist"), users());
    if (changed.engineering)
        written &=
            writeStringDictionary(path("EngineeringQueryText.plist"), templatesOf(*mEngineering));
    if (changed.individual)
        written &=
            writeStringDictionary(path("IndividualQueryText.plist"), templatesOf(*mIndividual));
    // The model is reloaded whether or not every write succeeded, so it holds whatever reached the
    // disk.
    bv.reloadConfiguration(folder);
    return written;
}

void PreferencesDialog::accept()
{
    const QString folder = appSupportFolder();
    // A file saved by hand a moment ago may not have been read yet; read it now, so that what is
    // written goes over the file as it is.
    bv.reloadConfiguration(folder);
    // Measured after the reload, against taken copies that the observer may just have updated from
    // the files.
    const Changed edits = changed();
    if (const std::optional<QString> found = problem(edits)) {
        mProblem->setText(*found);
        return;
    }
    // With nothing changed, nothing is written and the dialog simply closes.
    if (edits.any() && !save(folder, edits)) {
        // The dialog stays open, so the user can try again or cancel.
        mProblem->setText(tr("Some settings could not be saved; the log names the file and why."));
        return;
    }
    QDialog::accept();
}
