-- A voice message: recorded from the microphone (its stand-in voice), uploaded to the voice
-- service, played back from there, and recognised. Every step is logged.
--
--   require("VoiceDemo").Run("http://127.0.0.1:7002")   -- or the origin in DEMO_VOICE

local Debug = OvyraEngine.Debug

local VoiceDemo = {}

local function log(text) Debug.Log("voice demo: " .. text) end

-- The voice states the service reports.
local Undefined, Uploading, Playing, Error = 0, 4, 7, 1

function VoiceDemo.Run(origin)
  origin = origin or os.getenv("DEMO_VOICE")
  if not origin then
    log("no voice service given (DEMO_VOICE), nothing to do")
    return
  end
  Export2Lua.SetVoiceUploadURL(origin .. "/upload")
  Export2Lua.SetVoiceDownloadURL(origin .. "/voice/")
  Export2Lua.SetVoiceServerId("1")
  Export2Lua.SetVoiceRecognitionAPIId("demo-client")
  Export2Lua.SetVoiceRecognitionAPIKey("voice-key")
  Export2Lua.SetVoiceRecognitionSecretKey("voice-secret")
  local recorded, uploaded, played
  Export2Lua.RegisteVoiceRecordEnd(function(voiceId, seconds)
    recorded = voiceId
    log(string.format("recorded %.1f s as %s", seconds, voiceId))
    return true
  end)
  Export2Lua.RegisteVoiceStateChanged(function(voiceId, state)
    if voiceId ~= recorded then return end
    log("state " .. state)
    if state == Uploading then
      uploaded = true
    elseif state == Undefined and uploaded and not played then
      -- Uploaded and forgotten here: the playback fetches it from the service.
      played = true
      Export2Lua.QueueVoicePlay(voiceId)
    elseif state == Playing then
      log("playing it back from the voice service")
    elseif state == Error then
      Debug.LogError("voice demo: the voice message failed")
    end
  end)
  Export2Lua.RegisteVoiceRecognitonEnd(function(text, voiceId)
    log("recognised \"" .. tostring(text) .. "\"")
  end)
  if not Export2Lua.LaunchRecord(5) then
    Debug.LogError("voice demo: the recording did not start")
    return
  end
  log("speaking " .. DemoStage.SpeakIntoMicrophone(1) .. " samples")
  LuaTimer.Add(200, 0, function()
    Export2Lua.StopRecord(false)
    return false
  end)
end

return VoiceDemo
