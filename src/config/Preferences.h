// The user's choices saved between launches in the program's settings store.
#pragma once

#include "UserChoices.h"

#include <QStringList>

class Preferences final
{
public:
    // Reads the stored choices into choices at launch. What could not be read, down to a store
    // that cannot be read at all, takes its first-launch value; an absent query tab leaves the
    // one in choices. A damaged store is logged and a copy of it kept. Returns the store's file
    // when it was skipped as no regular file to read, for the window to name.
    static QStringList read(UserChoices &choices);

    // Saves choices at termination. None values leave what was stored before; a failure is
    // logged, and a missing home is never made. Nothing is written over a skipped file.
    static void write(const UserChoices &choices);
};
