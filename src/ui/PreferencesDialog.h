// The settings window: the Jira address, the Jira users and the query templates, edited with
// the checks the files get and saved to the same files, so that hand edits and the window agree.
// A file changed on disk while the window is open shows in the fields the user left alone; OK
// writes only the files the user changed, each as the file is now with the user's changes over it.
#pragma once

#include "BrevantModel.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

class PreferencesDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreferencesDialog)

public:
    explicit PreferencesDialog(BrevantModel &model, QWidget *parent = nullptr);
    ~PreferencesDialog() override;

    // Fills the pages from the settings in effect now.
    void load();
    void accept() override;

private:
    // Which files the user changed, measured against the files as the window last took them.
    struct Changed
    {
        bool sites = false;
        bool users = false;
        bool engineering = false;
        bool individual = false;

        bool any() const { return sites || users || engineering || individual; }
    };

    QWidget *makeSitePage();
    QWidget *makeUsersPage();
    QWidget *makeTemplatesPage();
    QWidget *makeTemplateTable(QTableWidget *&table, const QString &name);
    void addGroup();
    void addUser();
    void removeSelectedUsers();
    void openSiteAddress();

    void takeFileChanges();
    Changed changed() const;
    std::optional<QString> problem(const Changed &changed) const;
    std::optional<QString> usersProblem() const;
    JiraUsersDictionary users() const;
    bool save(const QString &folder, const Changed &changed);

    BrevantModel &bv;
    std::optional<StringDictionary> mTakenSites;
    std::optional<JiraUsersDictionary> mTakenUsers;
    std::optional<StringDictionary> mTakenEngineering;
    std::optional<StringDictionary> mTakenIndividual;
    QTabWidget *mPages = nullptr;
    QLineEdit *mSiteAddress = nullptr;
    QTreeWidget *mUsers = nullptr;
    QTableWidget *mEngineering = nullptr;
    QTableWidget *mIndividual = nullptr;
    QLabel *mProblem = nullptr;
};
