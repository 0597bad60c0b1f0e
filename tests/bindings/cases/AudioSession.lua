-- One sound's session: the blank one the class table makes (known to no manager), the
-- start-up grace of its play state, the fields written as they stand, and a session a
-- script kept after its sound ended, which answers false and nil and steers no later sound.
local NULL_REF = "Object reference not set"

return {
  fixtures = { "sounds" },
  setup = [[ b = AudioSession() ]],
  cases = {
    { "a blank session plays nothing and has no id or name",
      [[ return b:IsPlaying(), b:Is3DSound(), b:IsLoadExpire(), b.Id, b.Name, b.Obj, b.Source, b.Parent ]],
      results = { n = 8, false, false, false, 0, nil, nil, nil, nil } },
    { "a blank session's validity wants its audio source", [[ return b:IsValid() ]], error = NULL_REF },
    { "the base object's members", [[ return type(b.ToString), type(b.GetHashCode), type(b.Equals), type(b.GetType) ]],
      results = { "function", "function", "function", "function" } },
    { "a session from the manager is of this class",
      [[ return rawequal(getmetatable(snd:Play2DSound(2, "hit")), getmetatable(b)) ]], results = { true } },
    { "any sound type is kept as its number", [[ b.Type = 9 return b.Type ]], results = { 9 } },
    { "the play state opens a grace of 0.3 s", [[ b.bPlayState = true return b.bPlayState, b:IsValid() ]],
      results = { true, true } },
    { "still valid within the grace", [[ sounds.frame(0.2) return b:IsValid() ]], results = { true } },
    { "past the grace the audio source is wanted again", [[ sounds.frame(0.2) return b:IsValid() ]], error = NULL_REF },
    { "a destroyed blank session is no longer valid", [[ b.Destroyed = true return b:IsValid() ]], results = { false } },
    { "an unmanaged blank session is valid", [[ local u = AudioSession() u.IsUnmanaged = true return u:IsValid() ]],
      results = { true } },
    { "the offset reads as a new value",
      [[ b.offset = OvyraEngine.Vector3(1, 2, 3) local o = b.offset o[1] = 9 return b.offset[1], o[1] ]], results = { 1, 9 } },
    { "the fields read back what was written",
      [[ b.Name = "step" b.Handle = 7 b.Id = 12 b.ExpireTime = 2.5 b.LoadError = true b.IsLoading = true b.bInitBy3DSound = true
         return b.Name, b.Handle, b.Id, b.ExpireTime, b.LoadError, b.IsLoading, b.bInitBy3DSound ]],
      results = { "step", 7, 12, 2.5, true, true, true } },
    { "a scene object is no audio source", [[ b.Source = speakerObject ]], error = "is not type of" },
    { "an audio source is no transform", [[ b.Parent = src ]], error = "is not type of" },
    { "the engine objects take their own kind or nil",
      [[ b.Source = src b.Obj = speakerObject b.Parent = nil return rawequal(b.Source, src), rawequal(b.Obj, speakerObject), b.Parent ]],
      results = { n = 3, true, true, nil } },
    { "the load deadline is counted from now",
      [[ local u = AudioSession() u.IsLoading = true u:SetLoadExpireTime(0.05) local set = u.LoadExpireTime > 0 local early = u:IsLoadExpire()
         sounds.frame(0.1) return set, early, u:IsLoadExpire() ]], results = { true, false, true } },

    -- A kept session after its sound ended.
    { "a kept session is playing while its sound plays",
      [[ old = snd:Play2DSound(2, "hit") oldId = old.Id return old:IsPlaying(), old:IsValid() ]], results = { true, true } },
    { "once ended it is left with no source", [[ old.Destroyed = true sounds.update() return old.Source, old:IsPlaying() ]],
      results = { n = 2, nil, false } },
    { "a later sound gets another session",
      [[ new = snd:Play2DSound(2, "hit") return rawequal(old, new), old.Id == oldId, new.Id ~= oldId ]],
      results = { false, true, true } },
    { "the kept one is not valid during the grace its write opens",
      [[ old.bPlayState = true old.Destroyed = false return old:IsValid(), old:IsPlaying() ]], results = { false, false } },
    { "nor after it", [[ sounds.frame(0.4) return old:IsValid(), old:IsPlaying() ]], results = { false, false } },
    { "what it writes steers no later sound",
      [[ local n = snd:GetCurrentPlayCount() old.Destroyed = true sounds.update()
         return new:IsPlaying(), new:IsValid(), snd:GetCurrentPlayCount() == n ]], results = { true, true, true } },
    { "a name written nil reads nil", [[ local u = AudioSession() u.Name = "x" u.Name = nil return u.Name ]],
      results = { n = 1, nil } },
  },
}
