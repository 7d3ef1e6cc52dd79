// The settings window: the Jira address, the Jira users and the query templates, edited with
// the checks the files get and saved to the same files, so that hand edits and the window agree.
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

    // Fills the pages from the settings in effect now.
    void load();
    void accept() override;

private:
    QWidget *makeSitePage();
    QWidget *makeUsersPage();
    QWidget *makeTemplatesPage();
    QWidget *makeTemplateTable(QTableWidget *&table, const QString &name);
    void addGroup();
    void addUser();
    void removeSelectedUsers();
    void openSiteAddress();

    std::optional<QString> problem() const;
    std::optional<QString> usersProblem() const;
    JiraUsersDictionary users() const;
    bool save();

    BrevantModel &bv;
    QTabWidget *mPages = nullptr;
    QLineEdit *mSiteAddress = nullptr;
    QTreeWidget *mUsers = nullptr;
    QTableWidget *mEngineering = nullptr;
    QTableWidget *mIndividual = nullptr;
    QLabel *mProblem = nullptr;
};
