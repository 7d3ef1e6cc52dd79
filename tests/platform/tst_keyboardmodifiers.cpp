// The Option key as the model learns of it: Alt in the modifiers of the event being handled.
#include "KeyboardModifierKeys.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

// Each row presses one key with the given modifiers on a shown window, then checks what a
// KeyboardModifierKeys made before the press reports while the key is down and after it is
// released.
class KeyboardModifiersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isOptionHeld_followsAltOfTheLastEvent_data();
    void isOptionHeld_followsAltOfTheLastEvent();
};

void KeyboardModifiersTest::isOptionHeld_followsAltOfTheLastEvent_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("optionHeld");
    QTest::newRow("alt held") << int(Qt::Key_Alt) << Qt::KeyboardModifiers(Qt::AltModifier) << true;
    // Shift beside Alt still counts, and the key is A rather than Alt itself, so only the Alt
    // modifier carried by the event decides the reading.
    QTest::newRow("alt with shift")
        << int(Qt::Key_A) << (Qt::AltModifier | Qt::ShiftModifier) << true;
    QTest::newRow("control is not option")
        << int(Qt::Key_Control) << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
    QTest::newRow("meta is not option")
        << int(Qt::Key_Meta) << Qt::KeyboardModifiers(Qt::MetaModifier) << false;
}

void KeyboardModifiersTest::isOptionHeld_followsAltOfTheLastEvent()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, optionHeld);

    QWindow window;
    window.show();
    // The test stops here if the window never becomes exposed, so the key events below go to a
    // window that is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const KeyboardModifierKeys keys;
    // Checked before any key event, so the comparison below measures the press and not a state
    // left over from earlier.
    QVERIFY(!keys.isOptionHeld());
    QTest::keyPress(&window, Qt::Key(key), modifiers);
    QCOMPARE(keys.isOptionHeld(), optionHeld);
    // The release carries no modifiers, so the latest event holds no Alt. The reading must drop
    // back to false, which shows it follows the last event and does not stay set after the press.
    QTest::keyRelease(&window, Qt::Key(key), Qt::NoModifier);
    QVERIFY(!keys.isOptionHeld());
}

QTEST_MAIN(KeyboardModifiersTest)
#include "tst_keyboardmodifiers.moc"
