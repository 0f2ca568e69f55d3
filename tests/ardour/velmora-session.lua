-- Ardour's headless session tool (ardour7-lua) driving the plug-in, VST3 or LV2, as a
-- musician's session would; run by ArdourSessionTest.cpp, which reads what it leaves behind.
--
--   ardour7-lua velmora-session.lua create <session folder> <samples> <format> <presets> [<control>=<value>...]
--     a new session at 48 kHz: a MIDI track with the plug-in in <format> ("vst3" or
--     "lv2"), fed by the "Velmora test events" generator (the test writes it: the notes and
--     controllers at fixed samples from the start of the roll), and an audio track
--     recording its output; each <control> (Ardour's number of the plug-in's parameter) is
--     set to <value> through its automation control; the transport rolls from the start
--     for <samples> samples and stops; the session is saved ("velmora"); then the factory
--     presets <presets> (names separated by "|") are loaded in turn from the host's preset
--     list and the session saved as the snapshot "preset", holding the last.
--   ardour7-lua velmora-session.lua reload <session folder> <samples>
--     the saved session "velmora" loaded and saved as "reloaded", then played and
--     recorded again the same way.
--   ardour7-lua velmora-session.lua together <session folder> <samples>
--     a new session with two MIDI tracks fed by the generator, the VST3 plug-in on one and
--     the LV2 plug-in on the other; rolled for <samples> samples and saved.
--   ardour7-lua velmora-session.lua one-after-the-other <folder> <samples>
--     in <folder>/vst3 a new session with the VST3 plug-in, rolled, saved and closed; then
--     in <folder>/lv2 the same with the LV2 plug-in, in the same process.
--
-- Played in real time, not exported: Ardour 7.3's session tool corrupts its heap in about
-- one run of eight after an export (seen with no plug-in on the track at all), and fails
-- in the next save.
--
-- Any failure ends the script with an error, which the tool reports with status 1.

local phase, folder, samples = arg[1], arg[2], tonumber (arg[3])
assert (phase and folder and samples,
	"usage: create|reload|together|one-after-the-other <session> <samples> [<format> <preset> [<control>=<value>...]]")

-- How Ardour lists the plug-in in each format: the VST3 by its name, the LV2 by its URI.
local formats = {
	vst3 = { name = "Velmora", type = ARDOUR.PluginType.VST3 },
	lv2 = { name = "https://orvane.example/velmora", type = ARDOUR.PluginType.LV2 },
}

local function track_named (name)
	local route = Session:route_by_name (name)
	assert (not route:isnil (), "no track " .. name)
	return route:to_track ()
end

-- Rolls from the start, recording, until the playhead has passed <samples>, and stops.
local function play ()
	Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
	local waited = 0
	while Session:transport_sample () ~= 0 and waited < 500 do
		ARDOUR.LuaAPI.usleep (10000)
		waited = waited + 1
	end
	Session:maybe_enable_record (false)
	Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	waited = 0
	while Session:transport_sample () < samples + 48000 and waited < 3000 do
		ARDOUR.LuaAPI.usleep (10000)
		waited = waited + 1
	end
	assert (Session:transport_sample () >= samples, "the transport did not roll")
	Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	waited = 0
	while (Session:transport_rolling () or Session:actively_recording ()) and waited < 1000 do
		ARDOUR.LuaAPI.usleep (10000)
		waited = waited + 1
	end
	Session:disable_record (false, false)
	-- The capture is written to its files when the transport has stopped.
	ARDOUR.LuaAPI.usleep (500000)
end

local function instrument (track)
	local i = 0
	while true do
		local p = track:nth_plugin (i)
		assert (not p:isnil (), "no Velmora on the track")
		local insert = p:to_insert ()
		if not insert:isnil () and insert:plugin (0):name () == "Velmora" then
			return insert
		end
		i = i + 1
	end
end

-- A new MIDI track named <name> holding the plug-in in the format named <format_name>
-- ("vst3" or "lv2"), fed by the event generator.
local function new_instrument_track (format_name, name)
	local format = formats[format_name]
	assert (format, "no format " .. tostring (format_name) .. " (vst3 or lv2)")
	local info = ARDOUR.LuaAPI.new_plugin_info (format.name, format.type)
	assert (not info:isnil (), "Ardour does not list the " .. format_name .. " plug-in")
	local tracks = Session:new_midi_track (
		ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1), ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
		true, info, nil, nil, 1, name, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal,
		false, false)
	assert (tracks:size () == 1, "no MIDI track")
	local track = tracks:front ()
	local events = ARDOUR.LuaAPI.new_luaproc (Session, "Velmora test events")
	assert (not events:isnil (), "no event generator")
	assert (track:add_processor_by_index (events, 0, nil, true) == 0, "cannot add the event generator")
	return track
end

-- Every reference to the session's objects goes with the function that made it, and is
-- collected before the session closes: a track still held after close_session would be
-- destroyed after its session, when the interpreter ends.
local function create ()
	local preset_label = arg[5]
	assert (formats[arg[4]] and preset_label, "create needs a format (vst3 or lv2) and a preset")
	assert (create_session (folder, "velmora", 48000), "cannot create the session")
	local track = new_instrument_track (arg[4], "Velmora")

	local captures = Session:new_audio_track (2, 2, nil, 1, "Capture", ARDOUR.PresentationInfo.max_order,
		ARDOUR.TrackMode.Normal, false, false)
	assert (captures:size () == 1, "no audio track")
	local capture = captures:front ()
	for c = 0, 1 do
		local port = capture:input ():audio (c)
		port:disconnect_all ()
		assert (port:connect (track:output ():audio (c):name ()) == 0, "cannot connect the capture")
	end
	capture:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)

	local automatable = instrument (track):to_automatable ()
	for i = 6, #arg do
		local number, value = arg[i]:match ("^(%d+)=(.+)$")
		assert (number and tonumber (value), "not <control>=<value>: " .. arg[i])
		local control = automatable:automation_control (
			Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, tonumber (number)), false)
		assert (not control:isnil (), "no control " .. number)
		control:set_value (tonumber (value), PBD.GroupControlDisposition.NoGroup)
	end
	automatable = nil

	play ()
	assert (Session:save_state ("", false, false, false, false, false) == 0, "cannot save")

	local plugin = instrument (track):plugin (0)
	for label in preset_label:gmatch ("[^|]+") do
		local preset = plugin:preset_by_label (label)
		assert (preset, "the preset list has no \"" .. label .. "\"")
		assert (plugin:load_preset (preset), "the preset did not load")
	end
	assert (Session:save_state ("preset", false, false, false, false, false) == 0, "cannot save the snapshot")
end

local function reload ()
	assert (load_session (folder, "velmora"), "cannot load the session")
	assert (Session:save_state ("reloaded", false, false, false, false, false) == 0, "cannot save the snapshot")
	track_named ("Capture"):rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
	play ()
end

-- A new session at <session_folder> with a track for each format named, rolled and saved.
local function play_formats (session_folder, format_names)
	assert (create_session (session_folder, "velmora", 48000), "cannot create the session")
	for _, format_name in ipairs (format_names) do
		new_instrument_track (format_name, "Velmora " .. format_name)
	end
	play ()
	assert (Session:save_state ("", false, false, false, false, false) == 0, "cannot save")
end

if phase == "create" then
	create ()
elseif phase == "reload" then
	reload ()
elseif phase == "together" then
	play_formats (folder, { "vst3", "lv2" })
elseif phase == "one-after-the-other" then
	play_formats (folder .. "/vst3", { "vst3" })
	collectgarbage ()
	close_session ()
	play_formats (folder .. "/lv2", { "lv2" })
else
	error ("unknown phase " .. phase)
end
collectgarbage ()
close_session ()
