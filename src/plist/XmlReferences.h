// XML's own entities and character references, the only ones a property list may hold without
// declaring its own.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

// A character XML allows in a document, by its code point.
bool isXmlCharacter(uint code);

// Appends text to out with its references replaced; false at the first reference that is not
// XML's own or names no character, which leaves out incomplete.
bool appendUnescapedXmlText(QByteArrayView text, QByteArray &out);
