#include "DateField.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

bool isPlainTextKey(const QString &text)
{
    return text.size() == 1 && (text.front().isDigit() || text.front() == u'-');
}

} // namespace

DateField::DateField(QWidget *parent)
    : QDateTimeEdit(parent)
{
}

bool DateField::typesPlainText(const QKeyEvent &event) const
{
    if (event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return false;
    if (isPlainTextKey(event.text())) {
        const bool wholeSelected =
            lineEdit()->hasSelectedText() && lineEdit()->selectedText() == lineEdit()->text();
        return mTypingPlainText || wholeSelected;
    }
    return mTypingPlainText && event.key() == Qt::Key_Backspace;
}

void DateField::typePlainText(const QKeyEvent &event)
{
    mTypingPlainText = true;
    if (event.key() == Qt::Key_Backspace)
        mTyped.chop(1);
    else
        mTyped += event.text();
    showTyped(mTyped);
}

// The text goes past the base class and its validator, which would reshape it section by
// section; the validator only reads, so it is handed back unchanged.
void DateField::showTyped(const QString &text)
{
    const QSignalBlocker blocker(lineEdit());
    const QValidator *validator = lineEdit()->validator();
    lineEdit()->setValidator(nullptr);
    lineEdit()->setText(text);
    lineEdit()->setValidator(validator);
    lineEdit()->setCursorPosition(int(text.size()));
}

void DateField::keyPressEvent(QKeyEvent *event)
{
    if (typesPlainText(*event)) {
        typePlainText(*event);
        event->accept();
        return;
    }
    // Any other key ends the typing: Escape drops it, the rest take it first.
    if (event->key() == Qt::Key_Escape)
        cancelPlainText();
    else
        finishPlainText();
    QDateTimeEdit::keyPressEvent(event);
}

// Tab leaves the field, or moves to its next section, without a key press of its own.
bool DateField::focusNextPrevChild(bool next)
{
    finishPlainText();
    return QDateTimeEdit::focusNextPrevChild(next);
}

void DateField::focusOutEvent(QFocusEvent *event)
{
    finishPlainText();
    QDateTimeEdit::focusOutEvent(event);
}

void DateField::cancelPlainText()
{
    if (!mTypingPlainText)
        return;
    mTypingPlainText = false;
    mTyped.clear();
    showTyped(textFromDateTime(dateTime()));
}

// A typed date keeps the time of day, as the arrows and the calendar do.
void DateField::finishPlainText()
{
    if (!mTypingPlainText)
        return;
    const QString typed = mTyped;
    mTypingPlainText = false;
    mTyped.clear();
    const QDate date = QDate::fromString(typed, displayFormat());
    QDateTime wanted = dateTime();
    wanted.setDate(date);
    if (date.isValid() && wanted >= minimumDateTime() && wanted <= maximumDateTime()) {
        showTyped(textFromDateTime(dateTime()));
        setDateTime(wanted);
        return;
    }
    showTyped(textFromDateTime(dateTime()));
    Q_EMIT impossibleDateRefused(typed);
}
