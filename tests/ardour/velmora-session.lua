-- Ardour's headless session tool (ardour7-lua) driving the VST3 plug-in as a musician's
-- session would; run by ArdourSessionTest.cpp, which reads what it leaves behind.
--
--   ardour7-lua velmora-session.lua create <session folder> <export folder> <samples>
--     a new session at 48 kHz: a MIDI track with the plug-in, fed by the "Velmora test
--     events" generator (the test writes it: the notes and controllers at fixed session
--     samples); the range [0, samples) exported as controllers.wav; the session saved
--     ("velmora"); then the factory preset "Trampled" loaded from the host's preset list
--     and the session saved as the snapshot "preset".
--   ardour7-lua velmora-session.lua reload <session folder> <export folder> <samples>
--     the saved session "velmora" loaded, exported again as reloaded.wav and saved as the
--     snapshot "reloaded".
--
-- Any failure ends the script with an error, which the tool reports with status 1.

local phase, folder, exports, samples = arg[1], arg[2], arg[3], tonumber (arg[4])
assert (phase and folder and exports and samples, "usage: create|reload <session> <exports> <samples>")

local float_wav = "6b1d5a64-1f3e-4d2a-9a57-3c0c2d8e7a10" -- the test's export preset

-- The preroll Ardour runs before an export only feeds the instrument silence; a second
-- of it is time without use here.
ARDOUR.config ():set_export_preroll (0)

local function export (name)
	local e = Session:simple_export ()
	assert (e:set_preset (float_wav), "no float WAV export preset")
	e:set_folder (exports)
	e:set_name (name)
	e:set_range (0, samples)
	assert (e:run_export (), "export failed: " .. name)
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

if phase == "create" then
	assert (create_session (folder, "velmora", 48000), "cannot create the session")
	local info = ARDOUR.LuaAPI.new_plugin_info ("Velmora", ARDOUR.PluginType.VST3)
	assert (not info:isnil (), "Ardour does not list the VST3 plug-in")
	local tracks = Session:new_midi_track (
		ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1), ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
		true, info, nil, nil, 1, "Velmora", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal,
		false, false)
	assert (tracks:size () == 1, "no MIDI track")
	local track = tracks:front ()
	local events = ARDOUR.LuaAPI.new_luaproc (Session, "Velmora test events")
	assert (not events:isnil (), "no event generator")
	assert (track:add_processor_by_index (events, 0, nil, true) == 0, "cannot add the event generator")

	export ("controllers")
	assert (Session:save_state ("", false, false, false, false, false) == 0, "cannot save")

	local plugin = instrument (track):plugin (0)
	local preset = plugin:preset_by_label ("Trampled")
	assert (preset, "the preset list has no \"Trampled\"")
	assert (plugin:load_preset (preset), "the preset did not load")
	assert (Session:save_state ("preset", false, false, false, false, false) == 0, "cannot save the snapshot")
	close_session ()
elseif phase == "reload" then
	assert (load_session (folder, "velmora"), "cannot load the session")
	export ("reloaded")
	assert (Session:save_state ("reloaded", false, false, false, false, false) == 0, "cannot save the snapshot")
	close_session ()
else
	error ("unknown phase " .. phase)
end
