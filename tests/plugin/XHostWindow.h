#pragma once

#include <memory>

/** A plain top-level X window, made with Xlib as a host makes the window it embeds a
    plug-in's view in. Kept apart from the framework and the SDK headers, whose names
    Xlib's macros would clash with. */
class XHostWindow
{
public:
    /** Opens the display named by DISPLAY; isValid() tells whether that worked. */
    XHostWindow (int width, int height);
    ~XHostWindow();

    bool isValid() const noexcept;
    unsigned long getId() const noexcept;
    void setSize (int width, int height);

    XHostWindow (const XHostWindow&) = delete;
    XHostWindow& operator= (const XHostWindow&) = delete;

private:
    struct State;
    std::unique_ptr<State> state;
};
