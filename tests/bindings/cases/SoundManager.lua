-- The sound manager: the class-wide deadlines on the class table, the counts on handles,
-- external sources chosen by count before the handle is checked, every argument of the
-- music and sound calls required, and what the empty and the missing name give.
local NO_MATCH = "No matched override function to call"
local V0 = "OvyraEngine.Vector3(0, 0, 0)"

return {
  fixtures = { "sounds" },
  cases = {
    { "the class table gives nil, never the running manager", [[ return SoundManager(), rawequal(SoundManager(), snd) ]],
      results = { n = 2, nil, false } },
    { "the sound deadline is 30 on the class table and absent on a handle",
      [[ return SoundManager.ExpireLimitTime, snd.ExpireLimitTime ]], results = { n = 2, 30, nil } },
    { "the sound deadline is read only", [[ SoundManager.ExpireLimitTime = 1 ]], error = "property ExpireLimitTime is read only",
      check = [[ return SoundManager.ExpireLimitTime == 30 ]] },
    { "the load deadline is written on the class table", [[ SoundManager.CommonLoadExpireTime = 5 return SoundManager.CommonLoadExpireTime ]],
      results = { 5 } },
    { "the hurt counts are on handles only", [[ return SoundManager.nMaxPlayHurtCount, SoundManager.nPlayHurtTimeTick ]],
      results = { n = 2, nil, nil } },
    { "the hurt count is read only", [[ snd.nMaxPlayHurtCount = 1 ]], error = "property nMaxPlayHurtCount is read only" },
    { "the hurt tick is read only", [[ snd.nPlayHurtTimeTick = 1 ]], error = "property nPlayHurtTimeTick is read only" },
    { "no parent chain: none of the base object's members", [[ return snd.ToString, snd.GetHashCode, snd.Equals, snd.GetType ]],
      results = { n = 4, nil, nil, nil, nil } },
    { "a member called with the dot needs its self", [[ snd.GetMaxPlayCount() ]], error = "expect self, but get null" },
    { "the session limit", [[ snd:SetMaxPlayCount(3) return snd:GetMaxPlayCount() ]], results = { 3 } },

    -- External sources: 3 or 4 values, counted before the handle is looked at.
    { "two values are no form, even without a handle", [[ snd.AddExtSource(2, src) ]], error = NO_MATCH },
    { "five values are no form", [[ snd:AddExtSource(2, src, true, 1) ]], error = NO_MATCH },
    { "three and four values give consecutive handles",
      [[ local a = snd:AddExtSource(2, src) local b = snd:AddExtSource(2, src, true) return b - a ]], results = { 1 } },
    { "the source is required", [[ snd:AddExtSource(2, nil) ]], error = "source" },
    { "a removed source is forgotten", [[ local h = snd:AddExtSource(2, src) snd:RemoveExtSource(2, h) ]] },
    { "any sound type passes: 9 answers for the effects",
      [[ snd:SetEffectMute(true) local m9 = snd:IsSoundMute(9) snd:SetEffectMute(false)
         return m9, snd:IsSoundMute(9), snd:IsSoundMute(9) == snd:IsSoundMute(2) ]], results = { true, false, true } },
    { "the volumes per side", [[ snd:SetMusicVolume(0.25) snd:SetEffectVolume(0.5) return snd:GetSoundVolume(0), snd:GetSoundVolume(7) ]],
      results = { 0.25, 0.5 } },

    -- Music: both arguments, once per name.
    { "the music needs its volume switch", [[ snd:PlayBGM("bgm") ]], error = "expect boolean" },
    { "the music needs its name", [[ snd:PlayBGM(nil, false) ]], error = "name" },
    { "the music starts", [[ snd:PlayBGM("bgm", false) ]], log = "sound: music bgm starts" },
    { "the same music again changes nothing",
      [[ local n = snd:GetCurrentPlayCount() snd:PlayBGM("bgm", false) return snd:GetCurrentPlayCount() - n ]], results = { 0 } },
    { "the music stops", [[ snd:StopBGM() sounds.update() ]] },

    -- Sounds: all nine arguments; nil is no name, the empty name plays nothing.
    { "nine arguments play as the 2D form does",
      [[ local a = snd:PlaySound(2, "hit", false, nil, ]] .. V0 .. [[, 0, false, false, 0) local b = snd:Play2DSound(2, "hit")
         return a.Type == b.Type, a.Name == b.Name, a:Is3DSound() == b:Is3DSound(), a.IsUnmanaged == b.IsUnmanaged,
                a:IsPlaying(), b:IsPlaying(), a.Id ~= b.Id ]], results = { true, true, true, true, true, true, true } },
    { "eight arguments are too few", [[ snd:PlaySound(2, "hit", false, nil, ]] .. V0 .. [[, 0, false, false) ]],
      error = "expect number" },
    { "a nil sound name fails", [[ snd:PlaySound(2, nil, false, nil, ]] .. V0 .. [[, 0, false, false, 0) ]], error = "name" },
    { "a nil 2D sound name fails", [[ snd:Play2DSound(2, nil) ]], error = "name" },
    { "the empty name gives nil",
      [[ return snd:PlaySound(2, "", false, nil, ]] .. V0 .. [[, 0, false, false, 0), snd:Play2DSound(2, "") ]],
      results = { n = 2, nil, nil } },
    { "muted effects play nothing, the music still plays",
      [[ snd:SetEffectMute(true) local e = snd:Play2DSound(2, "hit") local m = snd:Play2DSound(0, "theme") snd:SetEffectMute(false)
         return e, m ~= nil ]], results = { n = 2, nil, true } },
    { "a sound destroyed ends within one update",
      [[ S = snd:Play2DSound(2, "hit") S.Destroyed = true sounds.frame(0.11) return S:IsPlaying(), S.Source ]],
      results = { n = 2, false, nil } },
    { "a sound stopped by its id ends", [[ local s = snd:Play2DSound(2, "hit") snd:StopSoundById(s.Id) sounds.update()
         return s:IsPlaying() ]], results = { false } },
  },
}
