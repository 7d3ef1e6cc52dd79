// A small bar in the status line that shows a Jira command is running: a block that sweeps back
// and forth a few times a second. An indeterminate QProgressBar animates at the display's rate,
// and its repaints compete with the command's own timers and page scripts on the main thread.
#pragma once

#include <QBasicTimer>
#include <QWidget>

class BusyIndicator final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BusyIndicator)

public:
    explicit BusyIndicator(QWidget *parent = nullptr);
    ~BusyIndicator() override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QBasicTimer mTimer;
    int mFrame = 0;
};
