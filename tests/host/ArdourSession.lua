-- A session in Ardour, run headless by ardour7-lua (ArdourSessionTests.cpp runs it): a stereo
-- track of the dummy backend's noise through the plug-in, rolled; the output gain turned to its
-- lowest, -12 dB, as a user would turn it; the session saved, closed, loaded again and rolled; then
-- an automation lane that holds the gain at its top, +12 dB, played. Prints the track's output
-- peak (dBFS) after each of the four, as
--   levels <default> <turned down> <reloaded> <automated>
-- Read from the environment:
--   SAROVIN_SESSION  folder for the session (created; must not exist)
--   SAROVIN_FORMAT   "lv2", "vst3" or "vst" (Linux VST 2)
--   SAROVIN_PLUGIN   the plug-in's name, or its LV2 URI, VST3 class ID or VST 2 ID

local folder = assert (os.getenv ("SAROVIN_SESSION"), "SAROVIN_SESSION is not set")
local format = os.getenv ("SAROVIN_FORMAT")
local lv2 = format == "lv2"
local types = { lv2 = ARDOUR.PluginType.LV2, vst3 = ARDOUR.PluginType.VST3, vst = ARDOUR.PluginType.LXVST }
local id = assert (os.getenv ("SAROVIN_PLUGIN"), "SAROVIN_PLUGIN is not set")

AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:set_device_name ("Gaussian White Noise")
assert (create_session (folder, "session", 48000), "no session")

local track = Session:new_audio_track (2, 2, nil, 1, "Sarovin", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true, false):front ()
track:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
local plugin = ARDOUR.LuaAPI.new_plugin (Session, id, assert (types[format], "unknown format"), "")
assert (not plugin:isnil (), "plug-in not found: " .. id)
track:add_processor_by_index (plugin, 0, nil, true)

-- The louder channel's peak after two seconds of rolling: Ardour's meters fall back by about 13 dB
-- a second, so a drop of 12 dB shows by then.
local function rolledPeak (route)
    Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
    ARDOUR.LuaAPI.usleep (2000000)
    local meter = route:peak_meter ()
    local peak = math.max (meter:meter_level (0, ARDOUR.MeterType.MeterPeak),
                           meter:meter_level (1, ARDOUR.MeterType.MeterPeak))
    Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
    ARDOUR.LuaAPI.usleep (200000)
    return peak
end

-- The output gain ("Global_Gain", named "Amplitude"), with the values of the bottom and the top of
-- its range, -12 and +12 dB: in Ardour an LV2 property of the plug-in, in the plug-in's own units,
-- or a VST3 or VST 2 parameter, normalised.
local function outputGain (processor)
    local automatable = processor:to_automatable ()
    if lv2 then
        for parameter in automatable:all_automatable_params ():iter () do
            local control = automatable:automation_control (parameter, false)
            if string.find (control:name (), ":Global_Gain", 1, true) then
                return control, -12, 12
            end
        end
    else
        local vst = processor:to_plugininsert ():plugin (0)
        for port = 0, vst:parameter_count () - 1 do
            if vst:parameter_label (port) == "Amplitude" then
                local parameter = Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, port)
                return automatable:automation_control (parameter, false), 0, 1
            end
        end
    end
    error ("no output gain")
end

local default = rolledPeak (track)
local gain, lowest = outputGain (plugin)
gain:set_value (lowest, PBD.GroupControlDisposition.NoGroup)
local turnedDown = rolledPeak (track)
Session:save_state ("", false, false, false, false, false)
close_session ()

assert (load_session (folder, "session"), "the saved session does not load")
local reloaded, automated
for route in Session:get_routes ():iter () do
    local processor = route:nth_plugin (0)
    if not processor:isnil () then
        reloaded = rolledPeak (route)

        -- An automation lane that holds the gain at the top of its range, played back from the start.
        local control, _, highest = outputGain (processor)
        local lane = control:alist ()
        lane:add (Temporal.timepos_t (0), highest, false, true)
        lane:add (Temporal.timepos_t (48000 * 60), highest, false, true)
        control:set_automation_state (ARDOUR.AutoState.Play)
        Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop,
                                ARDOUR.TransportRequestSource.TRS_UI)
        ARDOUR.LuaAPI.usleep (200000)
        automated = rolledPeak (route)
    end
end
close_session ()

assert (reloaded and automated, "the reloaded session has no plug-in")
print (string.format ("levels %.2f %.2f %.2f %.2f", default, turnedDown, reloaded, automated))
