/*
 * Replaces XML references in UTF-8 bytes. Text is copied up to each '&', and appendReference then
 * consumes one reference: either one of the five predefined names, or a decimal or hexadecimal
 * character reference encoded back to UTF-8. Any other reference stops the copy and returns false.
 */
#include "XmlReferences.h"

#include <QString>

#include <utility>

namespace {

// Appends one XML entity or character reference at text's start to out; false for any other.
bool appendReference(QByteArrayView &text, QByteArray &out)
{
    // The first ';' must leave at least one name byte after '&': "&;" gives end 1, and no ';'
    // gives -1, so both are refused.
    const qsizetype end = text.indexOf(';');
    if (end < 2)
        return false;
    // For "&#x41;", end is 5 and name is "#x41".
    const QByteArrayView name = text.sliced(1, end - 1);
    static const std::pair<const char *, char> named[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto &[entity, character] : named) {
        if (name == QByteArrayView(entity)) {
            out += character;
            text = text.sliced(end + 1);
            return true;
        }
    }
    if (!name.startsWith('#'))
        return false;
    bool ok = false;
    // Only a lowercase "#x" means hexadecimal, so "#X41" is read as decimal and fails, as does the
    // empty number of "&#;".
    const uint code =
        name.startsWith("#x") ? name.sliced(2).toUInt(&ok, 16) : name.sliced(1).toUInt(&ok, 10);
    // XML refuses a reference to a character it does not allow in a document.
    if (!ok || !isXmlCharacter(code))
        return false;
    const char32_t character = code;
    out += QString::fromUcs4(&character, 1).toUtf8();
    text = text.sliced(end + 1);
    return true;
}

} // namespace

bool appendUnescapedXmlText(QByteArrayView text, QByteArray &out)
{
    while (!text.isEmpty()) {
        const qsizetype amp = text.indexOf('&');
        // When no '&' is left, first() takes the whole remainder.
        out += text.first(amp < 0 ? text.size() : amp);
        if (amp < 0)
            return true;
        text = text.sliced(amp);
        if (!appendReference(text, out))
            return false;
    }
    return true;
}

bool isXmlCharacter(uint code)
{
    // Below 0x20 only tab, newline and carriage return are allowed; above it, surrogates, 0xFFFE,
    // 0xFFFF and anything past 0x10FFFF are refused.
    if (code < 0x20)
        return code == '\t' || code == '\n' || code == '\r';
    return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF) && code != 0xFFFE && code != 0xFFFF;
}
