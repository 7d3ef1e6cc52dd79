// A date field whose typed dates take effect on Enter and on leaving the field, and which refuses
// a date the calendar does not have (30 February) out loud instead of quietly making it another.
// Typed over the whole selection, a date is taken as plain text, "2020-02-28", rather than
// section by section, where the year and a day past the month's end change as they are typed.
#pragma once

#include <QDateTimeEdit>

class DateField final : public QDateTimeEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DateField)

public:
    explicit DateField(QWidget *parent = nullptr);

Q_SIGNALS:
    // The typed text was no date; the field went back to the date it had.
    void impossibleDateRefused(const QString &typed);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool typesPlainText(const QKeyEvent &event) const;
    void typePlainText(const QKeyEvent &event);
    void showTyped(const QString &text);
    void finishPlainText();
    void cancelPlainText();

    // The date typed as plain text so far; empty when the field is edited section by section.
    QString mTyped;
    bool mTypingPlainText = false;
};
