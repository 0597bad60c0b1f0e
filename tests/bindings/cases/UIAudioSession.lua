-- What scripts see of a UI sound handle: one end, its callbacks cleared by it, and the
-- members that cannot be read back.
return {
  fixtures = { "utilSounds" },
  cases = {
    { "an empty handle made by a script", [[ return UIAudioSession() ]], results = { "<handle>" } },
    { "IsPlaying without a session is a null reference", [[ return UIAudioSession():IsPlaying() ]], error = "NullReferenceException: Object reference not set to an instance of an object: the UI sound has no session\n  at UIAudioSession.IsPlaying" },
    { "a handed session is asked", [[ local h = UIAudioSession() h.session = sounds.session() return h:IsPlaying() ]], results = { false } },
    { "a session of another class is refused", [[ UIAudioSession().session = UIAudioSession() ]], error = "Exception: arg 2 is not type of AudioSession\n  at UIAudioSession.set_session" },
    { "Destroy twice only warns",
      [[ local h = sounds.live() local ends = 0 h:SetLuaDestroyCallback(function() ends = ends + 1 end)
         h:Destroy() h:Destroy() return ends ]], results = { 1 }, log = "UIAudioSession DestroyFromManager again" },
    { "DestroyFromManager takes nil for the manager",
      [[ local h = sounds.live() local ended = false h.luaDestroyCallback = function() ended = true end
         h:DestroyFromManager(nil) return ended ]], results = { true } },
    { "the native callbacks: replace, add, remove",
      [[ local h = sounds.live() local got = {}
         local f = function(s) got[#got + 1] = "f" end
         local g = function(s) got[#got + 1] = "g" end
         h.destroyCallback = g
         h.destroyCallback = f
         h.destroyCallback = { "+=", g }
         h.destroyCallback = { "+=", g }
         h.destroyCallback = { "-=", g }
         h:Destroy() return table.concat(got, ",") ]], results = { "f,g" } },
    { "the native callback gets the handle",
      [[ local h = sounds.live() local arg h.destroyCallback = function(s) arg = s end h:Destroy() return arg == h ]], results = { true } },
    { "nil clears every native callback",
      [[ local h = sounds.live() local hits = 0
         h.destroyCallback = function() hits = hits + 1 end
         h.destroyCallback = { "+=", function() hits = hits + 10 end }
         h.destroyCallback = nil h:Destroy() return hits ]], results = { 0 } },
    { "destroyCallback cannot be read", [[ return sounds.live().destroyCallback ]], error = "property destroyCallback is write only" },
    { "session cannot be read", [[ return sounds.live().session ]], error = "property session is write only" },
    { "a value that is no callable is refused", [[ sounds.live().destroyCallback = 5 ]], error = "Exception: expect valid Delegate\n  at UIAudioSession.set_destroyCallback" },
    { "luaDestroyCallback before and after the end",
      [[ local h = sounds.live() local f = function() end h:SetLuaDestroyCallback(f)
         local before = h.luaDestroyCallback == f h:Destroy() return before, h.luaDestroyCallback ]], results = { n = 2, true, nil } },
  },
}
