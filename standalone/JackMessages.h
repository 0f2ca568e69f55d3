#pragma once

namespace OrvStandalone
{
/** Keeps libjack from writing to the terminal while the program looks for a JACK server.

    Where no server runs (a player on ALSA alone) each attempt to reach one prints its
    failure on stderr ("Cannot connect to server socket", "jack server is not running",
    about ten lines at every start) through libjack's error and info handlers, before the
    framework falls back to another output: noise that reads like a fault. The framework
    installs a handler of its own only once a client is open. Call before the audio
    devices are scanned; does nothing where libjack is not installed. Message thread. */
void quietenJackLibrary();
} // namespace OrvStandalone
