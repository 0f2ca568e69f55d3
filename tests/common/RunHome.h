#pragma once

#include "TemporaryFolder.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

namespace velmora::test
{
/** A home of the run's own, made HOME for the run and whatever it starts: a hosted
    plug-in finds its settings folder through it, so no test touches the real one. Null,
    with the reason printed, when none could be made. */
inline std::unique_ptr<TemporaryFolder> makeRunHome (const std::string& prefix)
{
    try
    {
        auto home = std::make_unique<TemporaryFolder> (prefix);
        setenv ("HOME", home->path.c_str(), 1);
        return home;
    }
    catch (const std::exception& failure)
    {
        std::fprintf (stderr, "%s\n", failure.what());
        return nullptr;
    }
}
} // namespace velmora::test
