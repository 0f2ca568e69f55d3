#pragma once

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// What a process holds of the X servers on the machine, read from /proc and from the
// kernel's table of local sockets, and an X server of a test's own to hold on to.
namespace velmora::test
{
// The inodes of the sockets this process holds open.
inline std::set<std::uint32_t> ownSocketInodes()
{
    std::set<std::uint32_t> inodes;
    const std::string prefix = "socket:[";

    for (int fd = 0; fd < 4096; ++fd)
    {
        char target[64] = {};
        const auto length =
            ::readlink (("/proc/self/fd/" + std::to_string (fd)).c_str(), target, sizeof target - 1);
        if (length > (ssize_t) prefix.size() && std::strncmp (target, prefix.c_str(), prefix.size()) == 0)
            inodes.insert ((std::uint32_t) std::stoul (target + prefix.size()));
    }

    return inodes;
}

struct LocalSocket
{
    std::string name; // "@..." for an abstract name, empty for none
    std::uint32_t peer = 0;
};

// Every local socket of the machine's network namespace by inode, with its name and the
// inode of its peer: /proc/net/unix names only the server's end of a connection, the
// kernel's socket diagnostics tell which end is connected to which. A socket accepted
// by a server carries the name the server listens on.
inline std::map<std::uint32_t, LocalSocket> localSockets()
{
    std::map<std::uint32_t, LocalSocket> sockets;
    const int fd = ::socket (AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0)
        return sockets;

    struct
    {
        nlmsghdr header;
        unix_diag_req request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    message.request.sdiag_family = AF_UNIX;
    message.request.udiag_states = ~0u;
    message.request.udiag_show = UDIAG_SHOW_NAME | UDIAG_SHOW_PEER;

    if (::send (fd, &message, sizeof message, 0) != (ssize_t) sizeof message)
    {
        ::close (fd);
        return sockets;
    }

    std::vector<char> buffer (65536);
    for (bool done = false; !done;)
    {
        auto received = ::recv (fd, buffer.data(), buffer.size(), 0);
        if (received <= 0)
            break;

        for (auto* header = reinterpret_cast<nlmsghdr*> (buffer.data());
             NLMSG_OK (header, (unsigned) received); header = NLMSG_NEXT (header, received))
        {
            if (header->nlmsg_type == NLMSG_DONE || header->nlmsg_type == NLMSG_ERROR)
            {
                done = true;
                break;
            }

            const auto* diag = static_cast<const unix_diag_msg*> (NLMSG_DATA (header));
            auto& socket = sockets[diag->udiag_ino];
            auto attributesLength = (int) (header->nlmsg_len - NLMSG_LENGTH (sizeof *diag));

            for (auto* attribute = (rtattr*) (diag + 1); RTA_OK (attribute, attributesLength);
                 attribute = RTA_NEXT (attribute, attributesLength))
            {
                const auto* payload = static_cast<const char*> (RTA_DATA (attribute));
                const auto size = (size_t) RTA_PAYLOAD (attribute);

                if (attribute->rta_type == UNIX_DIAG_NAME && size > 0)
                    socket.name = payload[0] == 0 ? "@" + std::string (payload + 1, size - 1)
                                                  : std::string (payload, strnlen (payload, size));
                else if (attribute->rta_type == UNIX_DIAG_PEER && size >= sizeof (std::uint32_t))
                    std::memcpy (&socket.peer, payload, sizeof (std::uint32_t));
            }
        }
    }

    ::close (fd);
    return sockets;
}

// This process's connections to any X server, each as the name of the server's socket
// (local) or the server's address (TCP ports 6000 and up); empty when it holds none.
inline std::vector<std::string> xServerConnections()
{
    std::vector<std::string> connections;
    const auto own = ownSocketInodes();
    const auto sockets = localSockets();

    for (const auto inode : own)
    {
        const auto socket = sockets.find (inode);
        if (socket == sockets.end() || socket->second.peer == 0)
            continue;

        const auto peer = sockets.find (socket->second.peer);
        if (peer == sockets.end())
            continue;

        const auto& name = peer->second.name;
        const auto path = name.rfind ('@', 0) == 0 ? name.substr (1) : name;
        if (path.rfind ("/tmp/.X11-unix/X", 0) == 0)
            connections.push_back (name);
    }

    for (const auto* table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"})
    {
        std::ifstream file (table);
        std::string line;
        std::getline (file, line); // the heading

        while (std::getline (file, line))
        {
            std::istringstream fields (line);
            std::string slot, local, remote, state, queues, timer, retransmits, user, timeout;
            std::uint32_t inode = 0;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> user >> timeout >>
                inode;

            const auto colon = remote.rfind (':');
            if (colon == std::string::npos || own.count (inode) == 0)
                continue;

            const auto port = std::stoul (remote.substr (colon + 1), nullptr, 16);
            if (port >= 6000 && port < 6064)
                connections.push_back ("TCP " + remote);
        }
    }

    return connections;
}

// An X server of the test's own (Xvfb) on a display no one else uses, ready when made:
// the server says its display number once it accepts connections. `isRunning()` is false
// when none could be started.
class PrivateXServer
{
public:
    PrivateXServer()
    {
        const auto first = 300 + (int) (::getpid() % 500);

        for (int number = first; number < first + 40 && pid <= 0; ++number)
            tryDisplay (number);
    }

    ~PrivateXServer() { stop(); }
    PrivateXServer (const PrivateXServer&) = delete;
    PrivateXServer& operator= (const PrivateXServer&) = delete;

    bool isRunning() const noexcept { return pid > 0; }
    std::string displayName() const { return ":" + std::to_string (display); }
    std::string socketPath() const { return "/tmp/.X11-unix/X" + std::to_string (display); }

    // Ends the server and waits until it is gone.
    void stop()
    {
        if (pid <= 0)
            return;

        ::kill (pid, SIGTERM);
        int status = 0;
        ::waitpid (pid, &status, 0);
        pid = -1;
    }

private:
    void tryDisplay (int number)
    {
        int ready[2];
        if (::pipe (ready) != 0)
            return;

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, ready[1], 3);
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);

        const auto name = ":" + std::to_string (number);
        std::vector<std::string> arguments = {"Xvfb", name,      "-nolisten", "tcp",       "-displayfd",
                                              "3",    "-screen", "0",         "640x480x24"};
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back (argument.data());
        argv.push_back (nullptr);

        pid_t child = -1;
        const auto spawned = posix_spawnp (&child, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy (&actions);
        ::close (ready[1]);

        // The number arrives when the server is ready; the pipe ends without one when it
        // could not take the display (another server holds it).
        std::string answer;
        char byte = 0;
        while (spawned == 0 && ::read (ready[0], &byte, 1) == 1 && byte != '\n')
            answer += byte;
        ::close (ready[0]);

        if (spawned == 0 && answer == std::to_string (number))
        {
            pid = child;
            display = number;
            return;
        }

        if (spawned == 0)
        {
            ::kill (child, SIGTERM);
            int status = 0;
            ::waitpid (child, &status, 0);
        }
    }

    pid_t pid = -1;
    int display = -1;
};

// A listener under the name of display ":0" in a network namespace of this process's own
// (local socket names live in the network namespace), so that any reach of the process
// for ":0" arrives here, whatever the machine runs on its real ":0" or whether it runs
// one at all. Every connection is counted and closed at once, as by a server that turns
// the client away. `isWatching()` is false when the process may not have a namespace of
// its own.
class DisplayZeroWatch
{
public:
    DisplayZeroWatch()
    {
        // Without the right to make one (not root), a user namespace of its own gives it,
        // where the machine lets users have them and the process runs one thread so far.
        if (::unshare (CLONE_NEWNET) != 0 && ::unshare (CLONE_NEWUSER | CLONE_NEWNET) != 0)
            return;

        listener = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const std::string name = "/tmp/.X11-unix/X0";
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy (address.sun_path + 1, name.data(), name.size()); // abstract, as X clients try first
        const auto length = (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + name.size());

        if (listener < 0 || ::bind (listener, reinterpret_cast<const sockaddr*> (&address), length) != 0 ||
            ::listen (listener, 16) != 0 || ::pipe2 (stop, O_CLOEXEC) != 0)
            return;

        watching = true;
        acceptor = std::thread ([this] { acceptUntilStopped(); });
    }

    ~DisplayZeroWatch()
    {
        if (acceptor.joinable())
        {
            // The acceptor hears the pipe's end close.
            ::close (stop[1]);
            stop[1] = -1;
            acceptor.join();
        }

        for (const auto fd : {listener, stop[0], stop[1]})
            if (fd >= 0)
                ::close (fd);
    }

    DisplayZeroWatch (const DisplayZeroWatch&) = delete;
    DisplayZeroWatch& operator= (const DisplayZeroWatch&) = delete;

    bool isWatching() const noexcept { return watching; }

    // Counted before the client hears the connection close: a client that gave up on
    // ":0" has been counted.
    int attempts() const noexcept { return accepted.load(); }

private:
    void acceptUntilStopped()
    {
        for (;;)
        {
            pollfd waiting[2] = {{listener, POLLIN, 0}, {stop[0], POLLIN, 0}};
            if (::poll (waiting, 2, -1) < 0 || waiting[1].revents != 0)
                return;

            const auto client = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0)
            {
                ++accepted;
                ::close (client);
            }
        }
    }

    int listener = -1;
    int stop[2] = {-1, -1};
    bool watching = false;
    std::atomic<int> accepted{0};
    std::thread acceptor;
};

// DISPLAY as the test sets it (unset for nullptr), and as it was again afterwards.
class ScopedDisplayVariable
{
public:
    explicit ScopedDisplayVariable (const char* value)
    {
        if (const char* previous = std::getenv ("DISPLAY"))
            saved = previous;

        if (value != nullptr)
            ::setenv ("DISPLAY", value, 1);
        else
            ::unsetenv ("DISPLAY");
    }

    ~ScopedDisplayVariable()
    {
        if (saved.has_value())
            ::setenv ("DISPLAY", saved->c_str(), 1);
        else
            ::unsetenv ("DISPLAY");
    }

    ScopedDisplayVariable (const ScopedDisplayVariable&) = delete;
    ScopedDisplayVariable& operator= (const ScopedDisplayVariable&) = delete;

private:
    std::optional<std::string> saved;
};

// Connects to the server as an X client would and waits for the server's answer to the
// connection setup (whatever it says): the server has then accepted the connection, and
// xServerConnections() sees it; before that the kernel may not list the server's end.
// The test's proof that the check sees a connection. -1 when it cannot connect.
inline int connectToXServer (const PrivateXServer& server)
{
    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy (address.sun_path, server.socketPath().c_str(), sizeof address.sun_path - 1);

    // Byte order 'l' (least significant first), protocol 11.0, no authorisation.
    const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    pollfd answer{fd, POLLIN, 0};
    char firstByte = 0;

    if (fd >= 0 && ::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof address) == 0 &&
        ::write (fd, setup, sizeof setup) == (ssize_t) sizeof setup && ::poll (&answer, 1, 30000) == 1 &&
        ::read (fd, &firstByte, 1) == 1)
        return fd;

    if (fd >= 0)
        ::close (fd);
    return -1;
}
} // namespace velmora::test
