#pragma once

#include <functional>

/** A maker of something a library cannot build itself because it lives in a library that
    depends on it: the library above installs the maker when it starts, and this library
    asks for it when it needs one. One maker per `Signature` (what it is given, what it
    makes); none until one is installed.

    Message thread: installing and asking happen there, never at once.
*/
template<typename Signature>
class InstalledMaker
{
public:
    using Maker = std::function<Signature>;

    /** An empty maker removes the installed one. */
    static void install (Maker maker) { slot() = std::move (maker); }

    /** The installed maker; empty when none is. */
    static const Maker& get() { return slot(); }

private:
    static Maker& slot()
    {
        static Maker maker;
        return maker;
    }
};
