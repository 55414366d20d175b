-- A session in Ardour, run headless by ardour7-lua (ArdourSessionTests.cpp runs it): a stereo
-- track of the dummy backend's noise through the plug-in, rolled; the output gain turned to its
-- lowest, -12 dB, as a user or automation would turn it; the session saved, closed, loaded again
-- and rolled. Prints the track's output peak (dBFS) after each of the three, as
--   levels <default> <turned down> <reloaded>
-- Read from the environment:
--   SAROVIN_SESSION  folder for the session (created; must not exist)
--   SAROVIN_FORMAT   "lv2" or "vst3"
--   SAROVIN_PLUGIN   the plug-in's LV2 URI or VST3 class ID, as Ardour names it

local folder = assert (os.getenv ("SAROVIN_SESSION"), "SAROVIN_SESSION is not set")
local lv2 = os.getenv ("SAROVIN_FORMAT") == "lv2"
local id = assert (os.getenv ("SAROVIN_PLUGIN"), "SAROVIN_PLUGIN is not set")

AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:set_device_name ("Gaussian White Noise")
assert (create_session (folder, "session", 48000), "no session")

local track = Session:new_audio_track (2, 2, nil, 1, "Sarovin", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true, false):front ()
track:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
local plugin = ARDOUR.LuaAPI.new_plugin (Session, id, lv2 and ARDOUR.PluginType.LV2 or ARDOUR.PluginType.VST3, "")
assert (not plugin:isnil (), "plug-in not found: " .. id)
track:add_processor_by_index (plugin, 0, nil, true)

-- The louder channel's peak after two seconds of rolling: Ardour's meters fall back by about 13 dB
-- a second, so a drop of 12 dB shows by then.
local function rolledPeak (route)
    Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
    ARDOUR.LuaAPI.usleep (2000000)
    local meter = route:peak_meter ()
    local peak = math.max (meter:meter_level (0, ARDOUR.MeterType.MeterPeak), meter:meter_level (1, ARDOUR.MeterType.MeterPeak))
    Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
    ARDOUR.LuaAPI.usleep (200000)
    return peak
end

-- The output gain ("Global_Gain", named "Amplitude"): an LV2 property of the plug-in in Ardour, or
-- a VST3 parameter, whose normalised 0 is the bottom of its range.
local function turnOutputDown (processor)
    if lv2 then
        local automatable = processor:to_automatable ()
        for parameter in automatable:all_automatable_params ():iter () do
            local control = automatable:automation_control (parameter, false)
            if string.find (control:name (), ":Global_Gain", 1, true) then
                control:set_value (-12, PBD.GroupControlDisposition.NoGroup)
                return
            end
        end
    else
        local vst3 = processor:to_plugininsert ():plugin (0)
        local index = 0
        for port = 0, vst3:parameter_count () - 1 do
            if vst3:parameter_is_input (port) then
                if vst3:parameter_label (port) == "Amplitude" then
                    ARDOUR.LuaAPI.set_processor_param (processor, index, 0)
                    return
                end
                index = index + 1
            end
        end
    end
    error ("no output gain")
end

local default = rolledPeak (track)
turnOutputDown (plugin)
local turnedDown = rolledPeak (track)
Session:save_state ("", false, false, false, false, false)
close_session ()

assert (load_session (folder, "session"), "the saved session does not load")
local reloaded
for route in Session:get_routes ():iter () do
    if not route:nth_plugin (0):isnil () then
        reloaded = rolledPeak (route)
    end
end
close_session ()

print (string.format ("levels %.2f %.2f %.2f", default, turnedDown, assert (reloaded, "the reloaded session has no plug-in")))
