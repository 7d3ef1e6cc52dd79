// The main window's board and sprint pop-ups: choosing a sprint sets the model's end date and
// length; the typed date and length stay for users without boards.
#pragma once

#include <QWidget>

class BrevantModel;
class QComboBox;
class QLabel;
class QToolButton;
class SprintChoice;

class SprintChooser final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SprintChooser)

public:
    explicit SprintChooser(BrevantModel &model, QWidget *parent = nullptr);
    ~SprintChooser() override;

    // Lists the boards with the browser's session, which is only started here: launching does
    // not wait for the web engine.
    void refresh();
    SprintChoice &choice() { return *mChoice; }

private:
    void showChoice();
    void fillBoards();
    void fillSprints();
    void chooseSprint(int index);

    BrevantModel &bv;
    SprintChoice *mChoice = nullptr;
    QComboBox *mBoard = nullptr;
    QComboBox *mSprint = nullptr;
    QToolButton *mRefresh = nullptr;
    QLabel *mHint = nullptr;
};
