#include "XHostWindow.h"

#include <X11/Xlib.h>

struct XHostWindow::State
{
    Display* display = nullptr;
    Window window = 0;
};

namespace
{
// Hosts answer X errors themselves rather than let Xlib end the process. On a display
// without a window manager the window-manager atoms a plug-in's window sets do not exist,
// and Xlib's default handler would end the host over the first of them.
int tolerateXErrors (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

XHostWindow::XHostWindow (int width, int height) : state (std::make_unique<State>())
{
    XSetErrorHandler (tolerateXErrors);
    state->display = XOpenDisplay (nullptr);
    if (state->display == nullptr)
        return;

    const auto screen = DefaultScreen (state->display);
    state->window = XCreateSimpleWindow (
        state->display, RootWindow (state->display, screen), 0, 0, (unsigned) width, (unsigned) height, 0,
        BlackPixel (state->display, screen), BlackPixel (state->display, screen));
    XMapWindow (state->display, state->window);
    XSync (state->display, False);
}

XHostWindow::~XHostWindow()
{
    if (state->display == nullptr)
        return;

    if (state->window != 0)
        XDestroyWindow (state->display, state->window);
    XCloseDisplay (state->display);
}

bool XHostWindow::isValid() const noexcept
{
    return state->display != nullptr && state->window != 0;
}

unsigned long XHostWindow::getId() const noexcept
{
    return state->window;
}

void XHostWindow::setSize (int width, int height)
{
    if (!isValid())
        return;

    XResizeWindow (state->display, state->window, (unsigned) width, (unsigned) height);
    XSync (state->display, False);
}
