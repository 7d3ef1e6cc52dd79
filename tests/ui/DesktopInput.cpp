/*
 * Drives the program's windows from outside over the X display. findWindow and pressKeys run the
 * xdotool command, while requestClose speaks the X protocol over a connection of its own. A caller
 * finds the window first and then passes its number to the other two.
 */
#include "DesktopInput.h"

#include <QProcess>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {

constexpr int kToolTimeoutMs = 30000;

// Gives output only for a run that finished within the timeout, exited normally and returned 0.
// Anything else gives nullopt.
std::optional<QByteArray> xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(kToolTimeoutMs) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0)
        return std::nullopt;
    return tool.readAllStandardOutput();
}

// With only_if_exists set to 0, the server creates the atom if it does not exist yet. A missing
// reply gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

} // namespace

namespace DesktopInput {

std::optional<quint32> findWindow(qint64 processId, const QString &title)
{
    // --sync waits until a visible window of that process exists. The ^ and $ make the whole title
    // match. Only the first window listed is taken, and an empty or non-numeric line gives
    // nullopt.
    const std::optional<QByteArray> found = xdotool(
        {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
         QStringLiteral("--pid"), QString::number(processId), QStringLiteral("--name"),
         QLatin1Char('^') + title + QLatin1Char('$')});
    if (!found)
        return std::nullopt;
    bool ok = false;
    const quint32 window = found->split('\n').constFirst().trimmed().toUInt(&ok);
    return ok ? std::optional<quint32>(window) : std::nullopt;
}

bool pressKeys(quint32 window, const QStringList &chords)
{
    // A menu opened by one chord needs a moment to take the next one.
    QStringList arguments{QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                          QString::number(window),       QStringLiteral("key"),
                          QStringLiteral("--delay"),     QStringLiteral("400")};
    // Focuses the window, then presses each chord in turn.
    return xdotool(arguments + chords).has_value();
}

// True only says that the display was reached, not that the program obeyed the request.
bool requestClose(quint32 window)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool connected = xcb_connection_has_error(connection) == 0;
    if (connected) {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom(connection, "WM_PROTOCOLS");
        event.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&event));
        // A round trip before the connection closes: closed at once, the connection could take
        // its unread request with it, and the program never got the close request at all.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    // Disconnects even after a failed connect, because xcb_connect returns an object that must be
    // freed either way.
    xcb_disconnect(connection);
    return connected;
}

} // namespace DesktopInput
