/*
 * Draws a rounded track with a highlighted block that a coarse timer moves back and forth while
 * the widget is shown. Showing restarts the animation from frame 0 and hiding stops the timer, so
 * a hidden indicator causes no repaints. Each tick advances the frame and asks for a repaint.
 */
#include "BusyIndicator.h"

#include <QPainter>
#include <QTimerEvent>

namespace {

// Eight frames a second reads as motion without keeping the main thread painting.
constexpr int kFrameIntervalMs = 125;
// Frames for one sweep from one end to the other.
constexpr int kFramesPerSweep = 12;

} // namespace

BusyIndicator::BusyIndicator(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

BusyIndicator::~BusyIndicator() = default;

QSize BusyIndicator::sizeHint() const
{
    // Fixed at 90 pixels wide, and half a line of the widget's font tall plus 4.
    return {90, fontMetrics().height() / 2 + 4};
}

void BusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(track, radius, radius);

    // Back and forth: frames 0..N go right, N..2N come back.
    const int step = mFrame % (2 * kFramesPerSweep);
    // With 12 frames per sweep, frame 15 gives step 15 and position 24 − 15 = 9: three quarters of
    // the way right, on the way back.
    const int position = step <= kFramesPerSweep ? step : 2 * kFramesPerSweep - step;
    const qreal blockWidth = track.width() / 3;
    const qreal left = track.left() + (track.width() - blockWidth) * position / kFramesPerSweep;
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Highlight));
    painter.drawRoundedRect(QRectF(left, track.top(), blockWidth, track.height()), radius, radius);
}

void BusyIndicator::timerEvent(QTimerEvent *event)
{
    // Other timers of the widget go to the base class.
    if (event->timerId() != mTimer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    ++mFrame;
    update();
}

void BusyIndicator::showEvent(QShowEvent *event)
{
    mFrame = 0;
    mTimer.start(kFrameIntervalMs, Qt::CoarseTimer, this);
    QWidget::showEvent(event);
}

void BusyIndicator::hideEvent(QHideEvent *event)
{
    mTimer.stop();
    QWidget::hideEvent(event);
}
