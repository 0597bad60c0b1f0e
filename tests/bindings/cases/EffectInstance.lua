-- What scripts see of effects: an instance made bare or by native code, its fields without
-- checks, the load callback, the UI wrapper around a destroyed instance, fades and masks.
return {
  fixtures = { "utilValueTypes", "utilFrames", "utilEffects" },
  -- A callback field given g, then f (replacing g), then g added twice and taken once.
  setup = [[
    function ReplaceAddRemove(target, field, f, g)
      target[field] = g
      target[field] = f
      target[field] = { "+=", g }
      target[field] = { "+=", g }
      target[field] = { "-=", g }
    end
  ]],
  cases = {
    -- instances
    { "a bare instance", [[ local e = EffectInstance() return e.state, e.obj, e.scale, e:IsPlaying(), e:__IsValid() ]],
      results = { n = 5, 0, nil, 0, false, false } },
    { "an instance from native code has this class's members", [[ return effects.native():IsPlaying() ]], results = { false } },
    { "state takes any integer",
      [[ local e = EffectInstance() e.IsUnmanaged = true local before = e:__IsValid() e.state = 7
         return e.state, before, e:__IsValid(), e:IsPlaying() ]], results = { 7, true, false, false } },
    { "particle_system_path keeps texts and a number's text only",
      [[ local e = EffectInstance() local r = {}
         e.particle_system_path = 5 r[1] = e.particle_system_path
         e.particle_system_path = "core" r[2] = e.particle_system_path
         e.particle_system_path = {} r[3] = e.particle_system_path
         e.particle_system_path = "core" e.particle_system_path = true r[4] = e.particle_system_path
         e.particle_system_path = "core" e.particle_system_path = nil r[5] = e.particle_system_path
         return r[1], r[2], r[3], r[4], r[5] ]], results = { n = 5, "5", "core", nil, nil, nil } },
    { "particle_system_all takes a table or nothing",
      [[ local e = EffectInstance() e.particle_system_all = {} local t = e.particle_system_all
         e.particle_system_all = 5 return t ~= nil, e.particle_system_all ]], results = { n = 2, true, nil } },
    { "GetPosition without an object is zero", [[ local p = EffectInstance():GetPosition() return p.x, p.y, p.z ]], results = { 0, 0, 0 } },
    { "speed reads back", [[ local e = EffectInstance() e.speed = 1.5 return e.speed ]], results = { 1.5 } },
    { "IsPassEndTime once past a set end time",
      [[ local e = EffectInstance() local none = e:IsPassEndTime(100)
         e.endTime = 5 local early = e:IsPassEndTime(4) local past = e:IsPassEndTime(6) local again = e:IsPassEndTime(7)
         return none, early, past, again, e.state, e.endTime ]], results = { false, false, true, false, 3, 0 } },
    { "discarding twice changes nothing",
      [[ local e = EffectInstance() e:__Discard() e.endTime = 3 e.scale = 2 e:Destory() e:__Discard() return e.state, e.endTime, e.scale ]],
      results = { 3, 3, 2 } },
    { "InitEffectObject without an effect", [[ EffectInstance():InitEffectObject(nil) ]], error = "NullReferenceException: InitEffectObject: no effect\n  at EffectInstance.InitEffectObject" },
    { "PreLoad without an effect", [[ EffectInstance():PreLoad(false) ]], error = "NullReferenceException: PreLoad: the instance has no effect\n  at EffectInstance.PreLoad" },
    { "OnLoadCallBack cannot be read", [[ return EffectInstance().OnLoadCallBack ]], error = "property OnLoadCallBack is write only" },
    { "the load callbacks: replace, add, remove, then once",
      [[ local e = effects.requested() local got = {}
         local f = function(i) got[#got + 1] = i == e and "f" or "other" end
         ReplaceAddRemove(e, "OnLoadCallBack", f, function() got[#got + 1] = "g" end)
         local fx = effects.loaded() e:InitEffectObject(fx) e:InitEffectObject(fx)
         return table.concat(got, ","), e.obj ~= nil ]], results = { "f,g", true } },
    { "nil clears the load callbacks",
      [[ local e = effects.requested() local n = 0 e.OnLoadCallBack = function() n = n + 1 end
         e.OnLoadCallBack = nil e:InitEffectObject(effects.loaded()) return n ]], results = { 0 } },
    { "a set-up instance plays and scales",
      [[ local e = effects.requested() e:InitEffectObject(effects.loaded()) e:__Setup() e:SetScale(2)
         return e:IsPlaying(), e.scale, e.obj.transform.localScale.x ]], results = { true, 2, 2 } },

    -- UI wrappers
    { "a wrapper made by a script", [[ local w = UIEffectInstance() local a = w:AutoDestroy() w:SetAutoDestroy(false)
         return a, w:AutoDestroy(), w:IsPlaying(), w:GetId() ]], results = { true, false, false, 0 } },
    { "Destroy on an empty wrapper only warns", [[ UIEffectInstance():Destroy() ]], log = "UIEffectManager DestroyFromManager again" },
    { "a wrapper whose instance was destroyed stays usable",
      [[ local w = effects.wrapper() local before = w:GetId() local t = w:GetTransform() ~= nil
         w:DestroyFromManager(nil)
         w:SetUIParent(nil) w:SetSortOrder(3) w:SetIncrSortOrder(2) w:SetUIScale(2) w:SetEfxRootScale(2)
         return before, t, w:GetId(), w:GetTransform(), w:GetRectTransform(), w:IsPlaying() ]],
      results = { n = 6, 9, true, 0, nil, nil, false } },
    { "the destroy callbacks: replace, add, remove, and the script's last",
      [[ local w = effects.wrapper() local got = {}
         local f = function(i) got[#got + 1] = i ~= nil and "f" or "none" end
         ReplaceAddRemove(w, "destroyCallback", f, function() got[#got + 1] = "g" end)
         w.luaDestroyCallback = function() got[#got + 1] = "script" end
         w:DestroyFromManager(nil) w:DestroyFromManager(nil)
         return table.concat(got, ","), w.luaDestroyCallback ]], results = { n = 2, "f,g,script", nil },
      log = "UIEffectManager DestroyFromManager again" },
    { "destroyCallback cannot be read", [[ return UIEffectInstance().destroyCallback ]], error = "property destroyCallback is write only" },
    { "effectInstance is handed over", [[ local w = UIEffectInstance() w.effectInstance = effects.requested() return w:GetId() ]],
      results = { 9 } },
    { "effectInstance cannot be read", [[ return UIEffectInstance().effectInstance ]], error = "property effectInstance is write only" },

    -- fades and masks
    { "a fade cannot be made by a script", [[ return EffectFade() ]], error = "Exception: Can't new this object" },
    { "SetFade takes the function of an add table as its finish",
      [[ local fade = effects.fade() local n = 0 fade:SetFade(1, 0, 0.2, { "+=", function() n = n + 1 end })
         caseFrames(6) return n ]], results = { 1 } },
    { "a mask made by a script belongs to no object", [[ return UIParticleMask() ]], results = { n = 1, nil } },
    { "a mask from native code has its own and the UI mask's members",
      [[ local m = effects.mask() m:SetMask() m.enabled = false return m.gameObject.name, m.enabled ]],
      results = { "masked", false } },
  },
}
