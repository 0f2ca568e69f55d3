#pragma once

#include "common/Vst3TestHost.h"

#include <pluginterfaces/gui/iplugview.h>

#include <poll.h>

#include <chrono>
#include <functional>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace Vst3TestHost
{
/** The frame a host gives a plug-in's view: it takes the view's size requests, and on
    Linux it is the host's run loop too. The plug-in registers the file descriptors of its
    window system and message queue here, and its messages then run on the thread that
    calls pump(), as they run on a host's GUI thread. */
class PlugFrame : public Steinberg::IPlugFrame, public Steinberg::Linux::IRunLoop
{
public:
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        if (sameId (iid, Steinberg::IPlugFrame_iid) || sameId (iid, Steinberg::FUnknown_iid))
        {
            *object = static_cast<Steinberg::IPlugFrame*> (this);
            return Steinberg::kResultOk;
        }
        if (sameId (iid, Steinberg::Linux::IRunLoop_iid))
        {
            *object = static_cast<Steinberg::Linux::IRunLoop*> (this);
            return Steinberg::kResultOk;
        }
        *object = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view,
                                              Steinberg::ViewRect* newSize) override
    {
        if (view == nullptr || newSize == nullptr)
            return Steinberg::kInvalidArgument;
        lastRequestedSize = *newSize;
        ++resizeRequests;
        return view->onSize (newSize);
    }

    Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                                        Steinberg::Linux::FileDescriptor fd) override
    {
        handlers.push_back ({handler, fd});
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override
    {
        handlers.erase (std::remove_if (handlers.begin(), handlers.end(),
                                        [handler] (const Handler& h) { return h.handler == handler; }),
                        handlers.end());
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler,
                                                 Steinberg::Linux::TimerInterval milliseconds) override
    {
        timers.push_back ({handler, (int) milliseconds, std::chrono::steady_clock::now()});
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override
    {
        timers.erase (std::remove_if (timers.begin(), timers.end(),
                                      [handler] (const Timer& t) { return t.handler == handler; }),
                      timers.end());
        return Steinberg::kResultOk;
    }

    /** Runs what is ready: the handlers of descriptors with input, waiting for input at
        most `waitMs`, and the timers that are due. */
    void pump (int waitMs)
    {
        std::vector<pollfd> fds;
        for (const auto& h : handlers)
            fds.push_back ({h.fd, POLLIN, 0});

        if (!fds.empty() && ::poll (fds.data(), (nfds_t) fds.size(), waitMs) > 0)
        {
            // A handler may register or unregister others: call a copy of the list.
            const auto ready = handlers;
            for (size_t i = 0; i < fds.size() && i < ready.size(); ++i)
                if ((fds[i].revents & POLLIN) != 0)
                    ready[i].handler->onFDIsSet (ready[i].fd);
        }

        const auto now = std::chrono::steady_clock::now();
        auto due = timers;
        for (auto& timer : due)
            if (now - timer.last >= std::chrono::milliseconds (timer.intervalMs))
                timer.handler->onTimer();
        for (auto& timer : timers)
            if (now - timer.last >= std::chrono::milliseconds (timer.intervalMs))
                timer.last = now;
    }

    /** Pumps until `condition` holds or `timeoutMs` of real time has passed; the deadline
        only bounds a wait for the plug-in's own asynchronous work. */
    bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 10000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            pump (10);
        }
        return true;
    }

    bool hasRunLoopClients() const { return !handlers.empty(); }

    Steinberg::ViewRect lastRequestedSize{};
    int resizeRequests = 0;

private:
    struct Handler
    {
        Steinberg::Linux::IEventHandler* handler;
        Steinberg::Linux::FileDescriptor fd;
    };

    struct Timer
    {
        Steinberg::Linux::ITimerHandler* handler;
        int intervalMs;
        std::chrono::steady_clock::time_point last;
    };

    std::vector<Handler> handlers;
    std::vector<Timer> timers;
};
} // namespace Vst3TestHost

#pragma GCC diagnostic pop
