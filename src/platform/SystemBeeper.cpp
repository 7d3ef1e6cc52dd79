/*
 * Sounds the platform's alert beep through QApplication when beep is called.
 */
#include "SystemBeeper.h"

#include <QApplication>

void SystemBeeper::beep()
{
    QApplication::beep();
}
