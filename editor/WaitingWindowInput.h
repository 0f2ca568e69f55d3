#pragma once

/** Input from the window system that has arrived but waits unseen.

    On X11 the framework runs its reader of the display connection when the connection has
    data to read. The client library reads that connection too, whenever the message thread
    talks to the server (a paint, a completion check, a pointer query), and moves whatever
    input has arrived by then into its own queue. That input then waits there, with nothing
    left on the connection to start the reader, until more arrives: a click made with a
    still hand is answered only when the pointer moves again, and a window's own mapping
    and focus news wait the same way.

    `deliver` runs the framework's reader when input waits. On other systems it does
    nothing. Message thread only. */
namespace WaitingWindowInput
{
/** Whether input waits in the client library's queue. */
bool isWaiting();

/** Hands waiting input to the windows now; true when there was some. */
bool deliver();
} // namespace WaitingWindowInput
