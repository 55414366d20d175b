-- Sarovin against the swh-lv2 peer chain inside Ardour, run headless by ardour7-lua: one session,
-- two stereo tracks fed by the dummy backend's noise, one with Sarovin (LV2, default settings) and
-- one with amPitchshift, comb_l and svf as a low-pass (mono plug-ins, which Ardour runs once per
-- channel). Ardour times every plug-in insert in each process cycle (in whole microseconds); this
-- prints the mean of the timed cycles, per stereo frame.
-- tools/benchmarks/ardour-benchmark.sh runs it; it reads from the environment:
--   SAROVIN_SESSION  folder for the session (created; must not exist)
--   SAROVIN_BLOCK    frames per process cycle
--   SAROVIN_SECONDS  seconds of rolling that are timed, after one second that is not
--   SAROVIN_ORDER    "peers-first" to give the peers' track the first place in each cycle

local folder = assert (os.getenv ("SAROVIN_SESSION"), "SAROVIN_SESSION is not set")
local block = tonumber (os.getenv ("SAROVIN_BLOCK") or "256")
local seconds = tonumber (os.getenv ("SAROVIN_SECONDS") or "8")
local peersFirst = os.getenv ("SAROVIN_ORDER") == "peers-first"

-- One process thread, so that the two tracks take turns on one core rather than run side by side.
ARDOUR.config ():set_processor_usage (1)
AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:set_device_name ("Gaussian White Noise")
AudioEngine:set_buffer_size (block)

assert (create_session (folder, "benchmark", 48000), "no session")
local cycle = Session:get_block_size ()

local function newTrack (name)
    local track = Session:new_audio_track (2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
                                           ARDOUR.TrackMode.Normal, true, false):front ()
    -- Heard from its input, the live noise, as the transport rolls.
    track:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
    return track
end

local function insert (track, uri, position)
    local plugin = ARDOUR.LuaAPI.new_plugin (Session, uri, ARDOUR.PluginType.LV2, "")
    assert (not plugin:isnil (), "plug-in not found: " .. uri)
    track:add_processor_by_index (plugin, position, nil, true)
    return plugin
end

local sarovin, peers = {}, {}
local function addSarovin ()
    sarovin.track = newTrack ("Sarovin")
    sarovin.plugin = insert (sarovin.track, "http://corvalis-omber.com/plugins/sarovin", 0)
end
local function addPeers ()
    peers.track = newTrack ("Peers")
    peers.plugins = {}
    for i, uri in ipairs ({ "http://plugin.org.uk/swh-plugins/amPitchshift", "http://plugin.org.uk/swh-plugins/comb_l",
                            "http://plugin.org.uk/swh-plugins/svf" }) do
        peers.plugins[i] = insert (peers.track, uri, i - 1)
    end

    -- The filter's type control (its default is off) set to low-pass, as the LV2 benchmark sets it.
    local filter = peers.plugins[3]:to_plugininsert ():plugin (0)
    local control = 0
    for port = 0, filter:parameter_count () - 1 do
        if filter:parameter_is_input (port) then
            if string.find (filter:parameter_label (port), "Filter type", 1, true) then
                ARDOUR.LuaAPI.set_processor_param (peers.plugins[3], control, 1)
            end
            control = control + 1
        end
    end
end

if peersFirst then
    addPeers ()
    addSarovin ()
else
    addSarovin ()
    addPeers ()
end

-- Mean microseconds per cycle of an insert, over every cycle since it was added.
local function meanTime (plugin)
    local _, stats = plugin:to_plugininsert ():get_stats (0, 0, 0, 0)
    return stats[3]
end

Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (1000000)

-- Ardour's statistics run from an insert's first cycle, so the mean of the timed cycles comes from
-- the means and cycle counts before and after them (the transport moves one cycle's frames a
-- cycle; the few cycles before it started rolling are left out of the counts).
local inserts = { sarovin.plugin, peers.plugins[1], peers.plugins[2], peers.plugins[3] }
local before = {}
for i, plugin in ipairs (inserts) do
    before[i] = meanTime (plugin)
end
local cyclesBefore = Session:transport_sample () / cycle
ARDOUR.LuaAPI.usleep (math.floor (seconds * 1000000))
local cyclesAfter = Session:transport_sample () / cycle
local after = {}
for i, plugin in ipairs (inserts) do
    after[i] = meanTime (plugin)
end

local function timedMean (i)
    return (after[i] * cyclesAfter - before[i] * cyclesBefore) / (cyclesAfter - cyclesBefore)
end

local ours = timedMean (1)
local theirs = timedMean (2) + timedMean (3) + timedMean (4)
Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (200000)
close_session ()

-- One line for the runner: cycle, and Sarovin's and the peers' ns per stereo frame.
print (string.format ("result %d %.2f %.2f", cycle, ours * 1000 / cycle, theirs * 1000 / cycle))
