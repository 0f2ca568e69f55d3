#include "ManualPages.h"

#include <stdexcept>

namespace velmora::manual
{
namespace
{
// What every platform's pages share, and what each says of its own. The Linux pages are
// the pieces joined in order; the Windows pages swap in their own pieces.
const char* const manualBody = R"htm(<h1><font color="#D6CF92">Velmora</font></h1>
<b>The user's manual.</b> Drag the page up and down to read on. The arrows above
the page go back to the page you came from and on to the next search hit, the
magnifier searches this page, and the cross returns to the instrument.
</p><p>
Velmora is an electromechanical clavinet built from a physical model: sixty
strings, each struck from below by the metal tangent of its key, damped by a
strip of felt at one end and heard through two electromagnetic pickups. Four tone
tabs and two pickup tabs shape what the pickups hear; a wah-wah, a phaser, an
amplifier, a stereo delay and a reverb follow. Nothing is a recording of another
instrument: every note is computed while you play it.
</p><p>
<a href="help_eula.htm">Licence, warranty and the parts Velmora is built with</a>
</p><br>
<h3><font color="#D6CF92">Playing</font></h3>
<b>Keys.</b> MIDI notes 41 to 100 play the sixty strings, one string per key.
Each string sounds an octave below the note number that plays it: note 41 gives
about 43.7 Hz with A tuned to 440 Hz. The Octave Shift setting moves the whole
keyboard by an octave. A key struck again while its string still rings adds to
the vibration instead of starting afresh, and a string that is let go drops in
pitch as its tangent leaves it and the note dies away, as on the instrument.
</p><p>
Three notes below the strings do something else: note 0 plays a short metallic
bell, and notes 1 and 2 bend every string up while they are held (note 2 further
than note 1), gliding back when they are let go.
</p><p>
<b>Velocity.</b> A harder strike is louder, its attack is sharper, the string
rings a little longer and the wooden knock of the key is louder with it. On the
lower 23 strings velocity matters more than on the upper ones.
</p><p>
<b>Pitch bend.</b> The wheel raises the pitch of every string by up to about two
semitones and lowers it by less than half a semitone, like pushing a string
sideways. <b>Aftertouch</b> (channel pressure) raises the pitch slightly, by up to
a sixth of a semitone, as pressing a tangent harder into its string does. Both can
be switched off on the settings page.
</p><p>
<b>Wah pedal.</b> With the wah on and its type set to Manual, a MIDI controller
moves the wah: controller 11 (expression pedal) unless the settings page chooses
controller 4 (foot controller) or 1 (modulation wheel). The pedal is smoothed, so
even a coarse controller sweeps without steps.
</p><p>
<b>Controllers.</b> Every control of the main page answers to a MIDI controller
of its own. A switch is on for any value above 0.
<pre>
   7 Volume            81 Wah on/off        88 Phaser rate
   8 Damper            82 Wah type          89 Phaser depth
  12 Brilliant         83 Wah rate/sens     93 Delay level
  13 Treble            84 Amp on/off        20 Delay time
  14 Medium            85 Amp type          21 Delay repeat
  15 Soft              86 Drive             22 Delay spread
  16 C/D               87 Phaser on/off     91 Reverb level
  17 A/B                                    23 Reverb decay
                                            24 Reverb damp
                                            25 Reverb size
</pre>
<p>
<b>Program change</b> selects the program of that number (0 for the first of the
list) when Receive Program Change is on; numbers beyond the list are ignored.
</p><p>
The model runs at 44,100 or 48,000 samples per second. At 88,200 or 96,000 and
other multiples it computes one sample and holds it for the others, so it costs no
more at high rates.</p><br>
<h3><font color="#D6CF92">The main page</font></h3>
<h4>Tone and pickup tabs</h4>
<img src="clavi_tabs.jpg">
A tab is on when its face is light and its lamp glows; click it to change it.
</p><p>
The four tone tabs each add one filtered copy of the pickups' signal to what you
hear. <b>Brilliant</b> passes only the highs above about 1,100 Hz: thin and
cutting. <b>Treble</b> passes from about 760 Hz up, with more body. <b>Medium</b>
passes everything below about 2,800 Hz: full and round. <b>Soft</b> passes below
about 1,200 Hz: dark and mellow. All four together give the full sound; any other
combination is lifted in level so that it does not fall away, and with all four
off the strings are silent.
</p><p>
The two pickup tabs choose what is heard:
<li><b>C/D on, A/B on:</b> the neck pickup alone, round and full.
<li><b>C/D on, A/B off:</b> the bridge pickup alone, thin and biting.
<li><b>C/D off, A/B on:</b> both pickups in phase, at half level each.
<li><b>C/D off, A/B off:</b> both pickups against each other, hollow and nasal.
</ul><br>
<img src="clavi_pickups.jpg">
The pickups sit under the strings near the bridge. Where each one lies along the
strings decides which overtones it hears; both can be moved on the settings page.</p><br>
<h4>Damper</h4>
The fader beside the tabs brings the felt down onto the strings. At the bottom the
strings ring freely; towards the top notes are shorter and more muted. A new
setting takes effect from the next note of each string.</p><br>
<h4>Volume</h4>
The VOL knob sets the output level. Like every knob and slider, a double click
returns it to its resting value, which for VOL is silence.</p><br>
<h4>Wah-wah</h4>
<img src="help_wah.jpg">
<b>SWITCH</b> puts the wah in or out. <b>TYPE</b> chooses what moves it:
<b>LFO</b> swings it between two positions in a smooth square wave, <b>Dynamic</b>
opens it as you play harder, and <b>Manual</b> leaves it to the wah pedal
controller. <b>RATE / SENS</b> is the speed of the LFO (up to ten times a second)
and the sensitivity of Dynamic. The wah sweeps from 640 Hz to 2,600 Hz.</p><br>
<h4>Amplifier</h4>
<img src="help_amp.jpg">
<b>SWITCH</b> puts the amplifier in or out. <b>TYPE</b> chooses one of five
voicings, each colouring the sound with its own filters: TWIN, JCM, AC, RJC and
BASS, from the bright JCM to the dark BASS. <b>DRIVE</b> goes from clean to heavily
saturated, and the level is evened out as the drive rises.
</p><p>
Switching an effect in or out, and changing the amplifier's type, never clicks:
the sound fades out for a twentieth of a second, the change is made in silence
and the sound fades back in.</p><br>
<h4>Phaser, delay and reverb</h4>
<img src="help_fx.jpg">
<b>PHASER</b> switches the phaser in or out; <b>RATE</b> sets its sweep from a
standstill up to twenty sweeps a second and <b>DEPTH</b> how deep it sweeps.
</p><p>
The delay echoes left and right in turn. <b>DELAY LEVEL</b> is the level of the
echoes, <b>TIME</b> the time to the first echo (up to half a second),
<b>REPEAT</b> how many echoes follow and <b>SPREAD</b> the time of the right echo
as a share of the left one's: at the left both come together, at the right they
alternate evenly.
</p><p>
<b>REVERB LEVEL</b> is the level of the room, <b>DECAY</b> how long it rings,
<b>DAMP</b> how quickly its highs die away and <b>SIZE</b> how large it is.</p><br>
<h4>Programs and the top bar</h4>
The name in the middle of the top bar is the current program: click it to choose
another from the list (favourites are shown in yellow), or step through the list
with the two arrows beside it. A program holds every control of the main page and
the sound parameters of the settings page.
</p><p>
The plus saves: <img src="add_w64.png" width="32">
Type a name and press Return. Keep the current name to overwrite the program; a
new name adds a program to the list. Before every save the program file is copied
to a backup.
</p><p>
The three bars open the menu: <img src="menu.png" width="32">
<li><b>Initialize Program</b> sets every sound control back to its default: full
volume, all tone tabs on, effects off, a little reverb. Nothing is saved until you
save.
<li><b>Delete Program</b> removes the current program from the list, after asking.
<li><b>Reload Factory Bank</b> replaces all programs by the eleven that come with
Velmora, after asking; your programs go to the backup file first.
<li><b>User's Manual</b> opens this page, <b>About Velmora</b> the about screen.
</ul><br>
The logo at the top right glows with the output level; a click on it opens the
about screen as well. The page icon opens this manual and the gears open the
settings page.</p><br>
<h3><font color="#D6CF92">The settings page</font></h3>
<img src="gears_w128.png" width="32">
The settings on the left belong to you, not to a program: they stay as they are
when programs change, and the plug-in and the standalone program share them.
<li><b>Global Tuning</b> tunes A from 430 Hz to 450 Hz. Every string is retuned,
which takes a few seconds; the result is kept, so the next start is quick.
<li><b>MIDI Channel</b> listens to one channel, or to all of them (OMNI).
<li><b>Manual Wah-Wah Controller</b> chooses the controller of the wah pedal.
<li><b>Octave Shift</b> moves the keyboard an octave down or up; notes held at
that moment are let go.
<li><b>Receive Program Change</b>, <b>Respond to Aftertouch</b> and
<b>Whammy Bar (Pitch Bend)</b> switch those messages on or off. Switching
aftertouch or pitch bend off returns a bent pitch at once.
</ul><br>
The sound parameters on the right are part of each program:
<li><b>Strings Quality</b> colours the noise of the tangent striking the string,
from dull to bright.
<li><b>Hammer Tips Hardness</b> changes the tone of the strike, from soft to hard.
<li><b>Release Length</b> shapes how a note ends when its key is let go: to the
left the string rings on for a moment, to the right the felt chokes it quickly
and darkly.
<li><b>Wood Noise</b> sets the level of the wooden knock of each key.
<li><b>Bridge Pickup Position</b> and <b>Neck Pickup Position</b> move each pickup
along the strings, which changes the overtones it hears.
<li><b>Pickup Feedback</b> feeds the output back into the strings, as a guitar held
close to its amplifier: notes sustain and may start to howl. Turn it up slowly,
with the volume down.
</ul><br>
)htm";

const char* const manualStandaloneLinux = R"htm(<h3><font color="#D6CF92">The standalone program</font></h3>
The program Velmora plays the instrument without a host: through an audio output
(ALSA, or JACK when it is running) and any MIDI inputs you enable. It shows a
splash screen while it starts, and its window has a minimise and a close button.
</p><p>
<b>Device Settings</b> on the settings page opens its audio and MIDI page: the
output device, its sample rate and buffer size, the pair of outputs to use and
the MIDI inputs to listen to. Velmora takes no audio input. <b>CLOSE</b> returns to
the main page.
</p><p>
Closing the window, logging out or stopping the program with Ctrl+C in a terminal
saves the devices, the window's position and the sound as you left it, edits not
yet saved in a program included; the next start brings them back. Several copies
may run at once; they share the same files.</p><br>
)htm";

const char* const manualFilesLinux = R"htm(<h3><font color="#D6CF92">Where the files are</font></h3>
In your home folder, under <b>~/.config</b> (or under $XDG_CONFIG_HOME when that is
set):
<li><b>~/.config/Orvane/Velmora/Velmora.programs</b>: your programs, and
<b>Velmora.programs.bak</b> beside it, the backup made before each save or
restore.
<li><b>~/.config/Orvane/Velmora/Velmora.globals</b>: the settings of the settings
page.
<li><b>~/.config/Orvane/Velmora/ClaviTuning.bin</b>: the strings' tuning for the
last reference pitch; deleting it only makes the next start slower.
<li><b>~/.config/Orvane/Velmora/CrashLog.txt</b>: written by the standalone program
should it ever fail.
<li><b>~/.config/Velmora/Velmora.settings</b>: the standalone program's devices,
window position and last sound.
</ul><br>
)htm";

const char* const manualEnd =
    R"htm(These files are shared by the plug-in and the standalone program. In a plug-in
host the current program and the state of every control are saved with your
project; the host sees Velmora as an instrument with one program.
</p><p>
Velmora is free software under the GNU General Public License; see
<a href="help_eula.htm">the licence page</a>.
)htm";

const char* const licenceStart = R"htm(<h1><font color="#D6CF92">Licence</font></h1>
<a href="help.htm">Back to the manual</a>
</p><p>
Velmora, the plug-in and the standalone program, is Copyright (C) Orvane.
</p><p>
Velmora is free software: you can redistribute it and/or modify it under the terms
of the GNU General Public License as published by the Free Software Foundation,
either version 3 of the License, or (at your option) any later version.
</p><p>
)htm";

const char* const licenceTextLinux =
    R"htm(The full text of the licence comes with Velmora's source code as the file LICENSE;
on a Debian system it is also in /usr/share/common-licenses/GPL-3, and it is
published at <a href="https://www.gnu.org/licenses/gpl-3.0.html">https://www.gnu.org/licenses/gpl-3.0.html</a>.
Whoever passes Velmora on to you must also let you have its complete source code,
under the same licence.</p><br>
)htm";

const char* const licenceMiddle = R"htm(<h3><font color="#D6CF92">No warranty</font></h3>
Velmora is given to you as it is, in the hope that it will be useful, but without
any warranty: not that it works, not that it suits any purpose, not that it is free
of faults. You use it at your own risk. As far as the law allows, nobody who wrote
it or passed it on is liable for any damage it causes, lost recordings, programs or
work included. Sections 15 and 16 of the licence say this in full.</p><br>
<h3><font color="#D6CF92">What Velmora is built with</font></h3>
The sound model, the effects, the window, the pictures, this manual and the factory
programs are Velmora's own and under its licence; the pictures and the factory
programs are made by programs that come with the source code.
</p><p>
Both the plug-in and the standalone program contain:
<li>the JUCE application framework's modules, Copyright (C) Raw Material Software
Limited, under the GNU General Public License version 3 in the form used here
(its core, events, audio basics and audio devices modules under the ISC licence);
<li>the VST3 SDK, Copyright (C) Steinberg Media Technologies GmbH, under the GNU
General Public License version 3 as distributed with the framework, its base library
under the BSD 3-clause licence. VST is a registered trademark of Steinberg Media
Technologies GmbH.
</ul><br>
Because these parts are under version 3 of the GNU General Public License, so is
Velmora as a whole.
</p><p>
)htm";

const char* const librariesLinux = R"htm(On Linux they use these libraries of the system they run on:
<li>FreeType, under the FreeType License (or the GNU GPL version 2);
<li>zlib, under the zlib licence; libpng, under the PNG Reference Library licence;
libjpeg-turbo, under the IJG and BSD 3-clause licences;
<li>the ALSA library and, when it is running, the JACK library, both under the GNU
Lesser General Public License version 2.1 or later;
<li>the X11 client libraries, under the MIT/X11 licence;
<li>the GNU C++ library, under the GNU GPL version 3 with the GCC Runtime Library
Exception.
</ul><br>
)htm";

const char* const licenceFonts =
    R"htm(The lettering in Velmora's pictures is drawn with the DejaVu fonts (Bitstream Vera
licence, DejaVu changes in the public domain); the fonts themselves are not part of
Velmora.
)htm";

const char* const licenceEnd = R"htm(</p><p>
<a href="help.htm">Back to the manual</a>
)htm";

const char* const manualStandaloneWindows = R"htm(<h3><font color="#D6CF92">The standalone program</font></h3>
The program Velmora plays the instrument without a host: through an audio output
and any MIDI inputs you enable. The installer puts it in the Start menu. It shows a
splash screen while it starts, and its window has a minimise and a close button.
</p><p>
<b>Device Settings</b> on the settings page opens its audio and MIDI page: the kind
of audio output (Windows Audio, first; its Exclusive Mode; its Low Latency Mode, on
Windows 10 and later; or DirectSound), the output device, its sample rate and buffer
size, the pair of outputs to use and the MIDI inputs to listen to. ASIO drivers are
not offered. Velmora takes no audio input. <b>CLOSE</b> returns to the main page.
</p><p>
Closing the window, signing out or shutting down Windows, or asking the program to
end from a command prompt (taskkill without /F) saves the devices, the window's
position and the sound as you left it, edits not yet saved in a program included;
the next start brings them back. Several copies may run at once; they share the same
files.</p><br>
)htm";

const char* const manualFilesWindows = R"htm(<h3><font color="#D6CF92">Where the files are</font></h3>
In your application data folder, <b>%APPDATA%</b> (AppData\Roaming in your user
folder; typing %APPDATA% in the address bar of File Explorer opens it):
<li><b>%APPDATA%\Orvane\Velmora\Velmora.programs</b>: your programs, and
<b>Velmora.programs.bak</b> beside it, the backup made before each save or
restore.
<li><b>%APPDATA%\Orvane\Velmora\Velmora.globals</b>: the settings of the settings
page.
<li><b>%APPDATA%\Orvane\Velmora\ClaviTuning.bin</b>: the strings' tuning for the
last reference pitch; deleting it only makes the next start slower.
<li><b>%APPDATA%\Orvane\Velmora\CrashLog.txt</b>: written by the standalone program
should it ever fail.
<li><b>%APPDATA%\Velmora\Velmora.settings</b>: the standalone program's devices,
window position and last sound.
</ul><br>
The installer puts the factory programs, as presets for your plug-in host, in
<b>C:\ProgramData\VST3 Presets\Orvane\Velmora</b>. Removing Velmora leaves the files
in %APPDATA% as they are.
</p><p>
)htm";

const char* const licenceTextWindows =
    R"htm(The full text of the licence comes with Velmora's source code as the file LICENSE;
the installer puts a copy beside the program, as LICENSE.txt in
C:\Program Files\Orvane\Velmora, and it is published at
<a href="https://www.gnu.org/licenses/gpl-3.0.html">https://www.gnu.org/licenses/gpl-3.0.html</a>.
Whoever passes Velmora on to you must also let you have its complete source code,
under the same licence.</p><br>
)htm";

const char* const librariesWindowsStart =
    R"htm(On Windows the program and the plug-in use Windows' own libraries and carry these,
built into their files:
)htm";

const char* const librariesWindowsEnd = R"htm(</ul><br>
The notices of these libraries follow, as their licences ask; the installer also
puts them beside the program, as Licences.txt.
</p><p>
)htm";

// libjpeg-turbo's IJG licence asks for this sentence in the documentation of every
// program that carries the library without its source.
const char* const ijgStatement = "This software is based in part on the work of the Independent JPEG Group.";

const char* const zlibLicence = R"txt(This software is provided 'as-is', without any express or implied
warranty.  In no event will the authors be held liable for any damages
arising from the use of this software.

Permission is granted to anyone to use this software for any purpose,
including commercial applications, and to alter it and redistribute it
freely, subject to the following restrictions:

1. The origin of this software must not be misrepresented; you must not
claim that you wrote the original software. If you use this software
in a product, an acknowledgment in the product documentation would be
appreciated but is not required.
2. Altered source versions must be plainly marked as such, and must not be
misrepresented as being the original software.
3. This notice may not be removed or altered from any source distribution.)txt";

const char* const ijgLicence =
    R"txt(The authors make NO WARRANTY or representation, either express or implied,
with respect to this software, its quality, accuracy, merchantability, or
fitness for a particular purpose.  This software is provided "AS IS", and you,
its user, assume the entire risk as to its quality and accuracy.

This software is copyright (C) 1991-2010, Thomas G. Lane, Guido Vollbeding.
All Rights Reserved except as specified below.

Permission is hereby granted to use, copy, modify, and distribute this
software (or portions thereof) for any purpose, without fee, subject to these
conditions:
(1) If any part of the source code for this software is distributed, then this
README file must be included, with this copyright and no-warranty notice
unaltered; and any additions, deletions, or changes to the original files
must be clearly indicated in accompanying documentation.
(2) If only executable code is distributed, then the accompanying
documentation must state that "this software is based in part on the work of
the Independent JPEG Group".
(3) Permission for use of this software is granted only if the user accepts
full responsibility for any undesirable consequences; the authors accept
NO LIABILITY for damages of any kind.

These conditions apply to any software derived from or based on the IJG code,
not just to the unmodified library.  If you use our work, you ought to
acknowledge us.

Permission is NOT granted for the use of any IJG author's name or company name
in advertising or publicity relating to this software or products derived from
it.  This software may be referred to only as "the Independent JPEG Group's
software".

We specifically permit and encourage the use of this software as the basis of
commercial products, provided that all warranty or liability claims are
assumed by the product vendor.)txt";

const char* const libjpegTurboBsdLicence =
    R"txt(Redistribution and use in source and binary forms, with or without
modification, are permitted provided that the following conditions are met:

- Redistributions of source code must retain the above copyright notice,
  this list of conditions and the following disclaimer.
- Redistributions in binary form must reproduce the above copyright notice,
  this list of conditions and the following disclaimer in the documentation
  and/or other materials provided with the distribution.
- Neither the name of the libjpeg-turbo Project nor the names of its
  contributors may be used to endorse or promote products derived from this
  software without specific prior written permission.

THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS "AS IS",
AND ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE
IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE
ARE DISCLAIMED.  IN NO EVENT SHALL THE COPYRIGHT HOLDERS OR CONTRIBUTORS BE
LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR
CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF
SUBSTITUTE GOODS OR SERVICES; LOSS OF USE, DATA, OR PROFITS; OR BUSINESS
INTERRUPTION) HOWEVER CAUSED AND ON ANY THEORY OF LIABILITY, WHETHER IN
CONTRACT, STRICT LIABILITY, OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE)
ARISING IN ANY WAY OUT OF THE USE OF THIS SOFTWARE, EVEN IF ADVISED OF THE
POSSIBILITY OF SUCH DAMAGE.)txt";

const char* const zplLicence = R"txt(Redistribution and use in source and binary forms, with or without
modification, are permitted provided that the following conditions
are met:

   1. Redistributions in source code must retain the accompanying
      copyright notice, this list of conditions, and the following
      disclaimer.
   2. Redistributions in binary form must reproduce the accompanying
      copyright notice, this list of conditions, and the following
      disclaimer in the documentation and/or other materials provided
      with the distribution.
   3. Names of the copyright holders must not be used to endorse or
      promote products derived from this software without prior
      written permission from the copyright holders.
   4. The right to distribute this software or to use it for any
      purpose does not give you the right to use Servicemarks (sm) or
      Trademarks (tm) of the copyright holders.  Use of them is
      covered by separate agreement with the copyright holders.
   5. If any files are modified, you must cause the modified files to
      carry prominent notices stating that you changed the files and
      the date of any change.

Disclaimer

THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS ``AS IS'' AND ANY
EXPRESSED OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE
IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR
PURPOSE ARE DISCLAIMED. IN NO EVENT SHALL THE COPYRIGHT HOLDERS BE
LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR
CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF
SUBSTITUTE GOODS OR SERVICES; LOSS OF USE, DATA, OR PROFITS; OR
BUSINESS INTERRUPTION) HOWEVER CAUSED AND ON ANY THEORY OF LIABILITY,
WHETHER IN CONTRACT, STRICT LIABILITY, OR TORT (INCLUDING NEGLIGENCE
OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE OF THIS SOFTWARE,
EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.)txt";

const char* const locklessLicence = R"txt(Redistribution and use in source and binary forms, with or without
modification, are permitted provided that the following conditions
are met:

 * Redistributions of source code must retain the above copyright
   notice, this list of conditions and the following disclaimer.
 * Redistributions in binary form must reproduce the above copyright
   notice, this list of conditions and the following disclaimer in
   the documentation and/or other materials provided with the
   distribution.
 * Neither the name of Lockless Inc. nor the names of its
   contributors may be used to endorse or promote products derived
   from this software without specific prior written permission.

THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS
"AS IS" AN ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT
LIMITED TO, THE IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR
A PARTICULAR PURPOSE ARE DISCLAIMED. IN NO EVENT SHALL THE COPYRIGHT
HOLDER OR CONTRIBUTORS BE LIABLE FOR ANY DIRECT, INDIRECT,
INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL DAMAGES (INCLUDING,
BUT NOT LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS
OF USE, DATA, OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED
AND ON ANY THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT
LIABILITY, OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY
WAY OUT OF THE USE OF THIS SOFTWARE, EVEN IF ADVISED OF THE
POSSIBILITY OF SUCH DAMAGE.)txt";

const char* const lucentLicence = R"txt(Permission to use, copy, modify, and distribute this software and
its documentation for any purpose and without fee is hereby
granted, provided that the above copyright notice appear in all
copies and that both that the copyright notice and this
permission notice and warranty disclaimer appear in supporting
documentation, and that the name of Lucent or any of its entities
not be used in advertising or publicity pertaining to
distribution of the software without specific, written prior
permission.

LUCENT DISCLAIMS ALL WARRANTIES WITH REGARD TO THIS SOFTWARE,
INCLUDING ALL IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS.
IN NO EVENT SHALL LUCENT OR ANY OF ITS ENTITIES BE LIABLE FOR ANY
SPECIAL, INDIRECT OR CONSEQUENTIAL DAMAGES OR ANY DAMAGES
WHATSOEVER RESULTING FROM LOSS OF USE, DATA OR PROFITS, WHETHER
IN AN ACTION OF CONTRACT, NEGLIGENCE OR OTHER TORTIOUS ACTION,
ARISING OUT OF OR IN CONNECTION WITH THE USE OR PERFORMANCE OF
THIS SOFTWARE.)txt";

const char* const expatLicence = R"txt(Permission is hereby granted, free of charge, to any person obtaining
a copy of this software and associated documentation files (the
"Software"), to deal in the Software without restriction, including
without limitation the rights to use, copy, modify, merge, publish,
distribute, sublicense, and/or sell copies of the Software, and to
permit persons to whom the Software is furnished to do so, subject to
the following conditions:

The above copyright notice and this permission notice shall be
included in all copies or substantial portions of the Software.

THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND,
EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF
MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND
NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS
BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN AN
ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN
CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE
SOFTWARE.)txt";

const char* const libpngLicence = R"txt(The software is supplied "as is", without warranty of any kind,
express or implied, including, without limitation, the warranties
of merchantability, fitness for a particular purpose, title, and
non-infringement.  In no event shall the Copyright owners, or
anyone distributing the software, be liable for any damages or
other liability, whether in contract, tort or otherwise, arising
from, out of, or in connection with the software, or the use or
other dealings in the software, even if advised of the possibility
of such damage.

Permission is hereby granted to use, copy, modify, and distribute
this software, or portions hereof, for any purpose, without fee,
subject to the following restrictions:

 1. The origin of this software must not be misrepresented; you
    must not claim that you wrote the original software.  If you
    use this software in a product, an acknowledgment in the product
    documentation would be appreciated, but is not required.

 2. Altered source versions must be plainly marked as such, and must
    not be misrepresented as being the original software.

 3. This Copyright notice may not be removed or altered from any
    source or altered source distribution.)txt";

const char* const gccExceptionNote = R"txt(Copyright (C) Free Software Foundation, Inc.

Under the GNU General Public License version 3 with the GCC Runtime Library Exception,
version 3.1, which lets a program compiled with GCC carry these parts under the
program's own terms; it asks for no notice. Both texts are published at
https://www.gnu.org/licenses/gpl-3.0.html and
https://www.gnu.org/licenses/gcc-exception-3.1.html.)txt";

std::string joined (std::initializer_list<std::string> parts)
{
    std::string text;
    for (const auto& part : parts)
    {
        if (!text.empty())
            text += "\n\n";
        text += part;
    }
    return text;
}

std::vector<BundledLibrary> makeWindowsLibraries()
{
    // Debian's packages that the Windows build links statically, at the versions the
    // binaries report (a check of the Windows build compares them).
    return {
        {"zlib", "1.2.13", "the zlib licence",
         joined ({"Copyright (C) 1995-2022 Jean-loup Gailly and Mark Adler", zlibLicence})},
        {"libpng", "1.6.39", "the PNG Reference Library License version 2",
         joined ({"Copyright (c) 1995-2022 The PNG Reference Library Authors.\n"
                  "Copyright (c) 2018-2022 Cosmin Truta.\n"
                  "Copyright (c) 2000-2002, 2004, 2006-2018 Glenn Randers-Pehrson.\n"
                  "Copyright (c) 1996-1997 Andreas Dilger.\n"
                  "Copyright (c) 1995-1996 Guy Eric Schalnat, Group 42, Inc.",
                  libpngLicence})},
        {"libjpeg-turbo", "2.1.5", "the IJG licence and the BSD 3-clause licence",
         joined ({ijgStatement, ijgLicence, "Copyright (C) 2009-2023 D. R. Commander. All Rights Reserved.",
                  libjpegTurboBsdLicence})},
        {"the MinGW-w64 runtime", "10.0.0",
         "the ZPL 2.1, the MIT licence and the BSD 3-clause licence (its threads library, winpthreads) and "
         "the "
         "Lucent licence",
         joined ({"Copyright (c) 2009-2016 the mingw-w64 project", zplLicence,
                  "winpthreads: Copyright (c) 2011-2016 mingw-w64 project", expatLicence,
                  "winpthreads' pthread.h: Copyright (c) 2010 Lockless Inc.", locklessLicence,
                  "gdtoa and the formatted output: Copyright (c) 1997-2001 Lucent Technologies",
                  lucentLicence})},
        {"the GCC runtime (libgcc and the GNU C++ library)", "12",
         "the GNU GPL version 3 with the GCC Runtime Library Exception", gccExceptionNote},
    };
}

// A notice as the help view shows it: line for line, as its licence was written. The view
// reads markup characters as markup, and the notices hold none.
std::string noticeAsHtml (const std::string& notice)
{
    if (notice.find_first_of ("<>&") != std::string::npos)
        throw std::logic_error ("a notice holds a markup character");
    return "<pre>" + notice + "\n</pre><br>\n";
}

std::string windowsLibraryList()
{
    std::string list;
    const auto& libraries = windowsLibraries();
    for (size_t i = 0; i < libraries.size(); ++i)
        list += "<li>" + libraries[i].name + ", version " + libraries[i].version + ", under " +
                libraries[i].licenceName + (i + 1 < libraries.size() ? ";\n" : ".\n");
    return list;
}

std::string windowsNoticesHtml()
{
    std::string html = "<h3><font color=\"#D6CF92\">Notices of the libraries</font></h3>\n";
    for (const auto& library : windowsLibraries())
        html += "<h4>" + library.name + ", version " + library.version + "</h4>\n" +
                noticeAsHtml (library.notice);
    return html;
}
} // namespace

const std::vector<BundledLibrary>& windowsLibraries()
{
    static const auto libraries = makeWindowsLibraries();
    return libraries;
}

std::string manualPage (Platform platform)
{
    if (platform == Platform::Linux)
        return std::string (manualBody) + manualStandaloneLinux + manualFilesLinux + manualEnd;
    return std::string (manualBody) + manualStandaloneWindows + manualFilesWindows + manualEnd;
}

std::string licencePage (Platform platform)
{
    if (platform == Platform::Linux)
        return std::string (licenceStart) + licenceTextLinux + licenceMiddle + librariesLinux + licenceFonts +
               licenceEnd;
    return std::string (licenceStart) + licenceTextWindows + licenceMiddle + librariesWindowsStart +
           windowsLibraryList() + librariesWindowsEnd + licenceFonts + "</p><br>\n" + windowsNoticesHtml() +
           licenceEnd;
}

std::string windowsNoticesText()
{
    // Windows' own editor shows a file with CR LF line ends as lines.
    std::string text =
        "Velmora, the plug-in and the standalone program, is Copyright (C) Orvane, and is free\n"
        "software under the GNU General Public License version 3 or later (LICENSE.txt).\n"
        "\n"
        "Its Windows files carry these libraries, built in:\n";
    for (const auto& library : windowsLibraries())
        text +=
            "- " + library.name + ", version " + library.version + ", under " + library.licenceName + "\n";

    for (const auto& library : windowsLibraries())
    {
        const auto title = library.name + ", version " + library.version;
        text += "\n\n" + title + "\n" + std::string (title.size(), '=') + "\n\n" + library.notice + "\n";
    }

    std::string crlf;
    for (const auto c : text)
    {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

std::vector<GeneratedFile> generatedFiles()
{
    return {
        {"resources/help.htm", manualPage (Platform::Linux)},
        {"resources/help_eula.htm", licencePage (Platform::Linux)},
        {"resources/windows/help.htm", manualPage (Platform::Windows)},
        {"resources/windows/help_eula.htm", licencePage (Platform::Windows)},
        {"packaging/windows/Licences.txt", windowsNoticesText()},
    };
}
} // namespace velmora::manual
