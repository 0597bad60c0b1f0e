-- What scripts reach of the bound classes, one section per area; each section logs what it
-- did, so the demo's log shows every step.
local Debug = OvyraEngine.Debug

local BindDemo = {}

-- The script API: Export2Lua's members, raw functions and properties.
local function ScriptApiSection()
  -- An object reaches the raw functions; through it the first raw result is the flag.
  local api = Export2Lua()
  local viaGlobal = GlobalExport.EscapeURL("bind demo")
  local ok = pcall(api.AFRigLog, true)
  Debug.Log("bind demo: EscapeURL through GlobalExport gives " .. tostring(viaGlobal) ..
            ", AFRigLog through an object " .. (ok and "succeeds with no value" or "fails"))
  Debug.Log("bind demo: smapShow is " .. tostring(Export2Lua.smapShow))
  -- The key comes from the build settings: used, never shown.
  local key = Export2Lua.AesKey
  if key then
    local text = "bind demo text"
    local back = Export2Lua.DecryptAes(Export2Lua.EncryptAes(text, key), key)
    Debug.Log("bind demo: AES round trip " .. (back == text and "gives the text back" or "differs"))
  else
    Debug.Log("bind demo: no AES key in the build settings")
  end
  local heroes = GlobalExport.LoadCSVObject("configs/herosample.csv", "nId")
  local found, row = GlobalExport.GetCSVRow(heroes, 1002)
  Debug.Log("bind demo: CSV row 1002 " .. tostring(found) .. ", " .. tostring(row and row.sName))
  Export2Lua.TrackNpc(1)
  Debug.Log("bind demo: TrackNpc(1) asked")
end




-- The managers and utilities.
local function ManagersSection()
  Debug.Log("bind demo: managers section")
  local res, snd = LuaHelper.GetResManager(), LuaHelper.GetSoundManager()
  local quality, timers = LuaHelper.GetQualityManager(), LuaHelper.GetTimerManager()
  Debug.Log(string.format("bind demo: managers through LuaHelper: resource %s, sound %s, quality %s, timer %s",
                          tostring(res ~= nil), tostring(snd ~= nil), tostring(quality ~= nil), tostring(timers ~= nil)))
  Debug.Log("bind demo: LogicManager.PlaneDistance reads " .. LogicManager.PlaneDistance)
  if snd then
    local session = snd:Play2DSound(2, "click")
    if session then
      local id, polls = session.Id, 0
      LuaTimer.Add(100, 100, function()
        polls = polls + 1
        Debug.Log(string.format("bind demo: sound session %d poll %d playing %s", id, polls, tostring(session:IsPlaying())))
        return polls < 3
      end)
    else
      Debug.Log("bind demo: the 2D sound gave no session (effects muted)")
    end
  end
  if res then
    res:LoadPrefab("model/hero", "Hero", function(hero)
      Debug.Log("bind demo: the prefab load called back with " .. tostring(hero))
    end)
  end
  if quality then
    local before = quality.level
    quality:AddChangeCallback(function()
      Debug.Log(string.format("bind demo: quality changed to %d, Oldlevel %d", quality.level, quality.Oldlevel))
    end)
    quality.level = before == 1 and 2 or 1
    quality.level = before
  end
  local pools = DemoStage.PoolManager()
  if pools then
    pools:CreatePool("bind demo tips", 1, 1, DemoStage.MakeObject("BindDemoTip"))
    local tip = pools:Get("bind demo tips")
    Debug.Log("bind demo: pool instance taken " .. tostring(tip ~= nil) .. ", a second gives " .. tostring(pools:Get("bind demo tips")))
    pools:Release("bind demo tips", tip)
    Debug.Log("bind demo: released, taken again " .. tostring(pools:Get("bind demo tips") ~= nil))
  end
  local late, frames = DemoStage.AddLateUpdate("BindDemoLate"), 0
  late.OnLuaUpdateHandle = function()
    frames = frames + 1
    Debug.Log("bind demo: late frame " .. frames)
    if frames == 3 then late.OnLuaUpdateHandle = nil end
  end
end




-- Util and its extension methods on engine types.
local function UtilSection()
  Debug.Log("bind demo: util section")
  Debug.Log("util: md5 of abc is " .. Util.md5("abc") .. ", 125 seconds read " .. Util.BuildMinuteSecondsString(125))
  local marker = OvyraEngine.GameObject("util marker").transform
  marker:SetInvalidPos()
  Debug.Log("util: a hidden marker is at a valid position: " .. tostring(marker:IsValidPos()))
  -- A script timer of the timer manager, stopped from its third beat.
  local timers = LuaHelper.GetTimerManager()
  if timers then
    local beats = 0
    timers:StartLuaTimer(0.5, function()
      beats = beats + 1
      Debug.Log("util: timer beat " .. beats)
      if beats == 3 then
        timers:StopLuaTimer()
        Debug.Log("util: timer stopped after three beats")
      end
    end)
  end
  -- A handler added beside the framework's own for three frames; the third takes it off
  -- again. It also ends a sample effect at its end time.
  local updater = DemoStage and DemoStage.FrameUpdater()
  local effect = Export2Lua.PlayEffectCommon(104, true, nil, OvyraEngine.Vector3(0, 0, 0), 0, nil)
  if effect then
    effect:SetScale(1.5)
    effect:SetEndTime(0.5)
    Debug.Log("util: effect 104 plays at scale " .. effect.scale)
  end
  if updater then
    local frames = 0
    local handler
    handler = function()
      frames = frames + 1
      Debug.Log("util: update handler frame " .. frames)
      if frames == 3 then updater.OnUpdateHandle = { "-=", handler } end
    end
    updater.OnUpdateHandle = { "+=", handler }
    updater.OnLuaUpdateHandle = function()
      -- Whichever comes first at the end time discards it: this call or the effect manager.
      if effect and (effect:IsPassEndTime(OvyraEngine.Time.time) or effect.state == 3) then
        Debug.Log("util: effect 104 discarded at its end time")
        updater.OnLuaUpdateHandle = nil
      end
    end
  end
end




-- The UI components: a script list, a rich text's link, a float tip and a floating number,
-- and a sprite player.
local function UiComponentsSection()
  Debug.Log("bind demo: UI components section")
  local log = function(text) Debug.Log("bind demo: " .. text) end
  -- The items are made over the next frames; once they are, to an index.
  local list = DemoStage.OpenUiDemoList()
  list:SetItemSize(400, 40)
  local created = 0
  list:SetItemCreateHandle(function(item)
    created = created + 1
    item:SetUpdateHandle(function(_, index, entry) entry.shown = index end)
  end)
  local data = ListData()
  for i = 1, 30 do data:Add({n = i}) end
  list:Data(data)
  log("list given " .. data.Count .. " entries")
  LuaTimer.Add(300, function()
    list:setFirstItemIndex(20)
    log(string.format("list made %d items, scrolled to index 20, at the end: %s", created, tostring(list:IsEnd())))
  end)
  -- A link in a rich text, clicked through the event system's press, release and click.
  local text = DemoStage.MakeRichText("BindDemoText")
  text:SetLinkHandle(function(arg) log("rich text link clicked: " .. arg) end)
  text.text = "see <url=bind_demo_item>the sword</url> here"
  -- Its lines are laid out once it has started.
  LuaTimer.Add(100, function() log("rich text click: " .. DemoStage.ClickFirstLink(text)) end)
  -- A float tip and a floating number over a point in the world.
  local at, up = OvyraEngine.Vector3(0, 0, 5), OvyraEngine.Vector3(0, 1, 0)
  local tip = FloatTip.Show(FloatTipType.eNum, at, up, 128, NumTextType.eRed)
  log("float tip shown: " .. tostring(tip ~= nil))
  local num = NumText.Show(NumTextType.eGreen, nil, OvyraEngine.Vector2(0, 0), 256)
  log("floating number 256 shown, " .. num:getSize().x .. " wide")
  -- A sprite player runs a few frames of the sheet's "run_" sprites.
  local player = DemoStage.MakeSpritePlayer("BindDemoSprites")
  player:SetAtlas(DemoStage.SpriteSheet("run_", 4), "run_")
  player.FPS = 20
  player.autoPlay = true  -- it plays from its start, on the next frame
  log("sprite player has " .. player.frameCount .. " frames")
  LuaTimer.Add(250, function()
    log("sprite player shows " .. DemoStage.FrameShown(player) .. " after a few frames, playing " ..
        tostring(player.isPlaying))
    player:Stop()
  end)
end




-- The map and model components.
local function MapModelSection()
  Debug.Log("bind demo: map and model section")
  local Vector3 = OvyraEngine.Vector3
  -- A UI stage model through the facade: turned at once, its idle played once it has loaded.
  local stage = UISceneModelUitl.CreateUISceneModel(0, 21, -1, -1, -1, -1, nil, Vector3.New(0, 0, 0), 1, "RestIdle",
    function(go)
      UISceneModelUitl.PlayAnimation(go, "Idle", 1, true)
      Debug.Log("bind demo: stage model " .. tostring(go.name) .. " loaded, playing Idle")
    end, 23)
  UISceneModelUitl.SetModelRotation(stage, 90)
  Debug.Log("bind demo: stage model made and turned to 90, UISceneModel.pos_y now " .. UISceneModel.pos_y)
  -- A show image from the raw function's option table.
  local image = ImageUtilExport.CreateImage({nModelId = 1, nBodyId = 1, nWeaponId = 1, width = 128, height = 128,
                                             tShowIdInfo = {}})
  Debug.Log("bind demo: ImageUtilExport.CreateImage gives " .. tostring(image and image.name) ..
            ", ActorShowImage.pos_y now " .. ActorShowImage.pos_y)
  -- An object carried from one object to another, its finish function called once.
  local from, to = OvyraEngine.GameObject("BindDemoFrom"), OvyraEngine.GameObject("BindDemoTo")
  to.transform.position = Vector3.New(0, 0, 4)
  local mover = DemoStage.MakeMover("BindDemoMover")
  mover:SetMoveInfo(from, to, 0.5, function(...)
    Debug.Log(string.format("bind demo: the move reached %s, finish called with %d values", to.name, select("#", ...)))
  end)
  Debug.Log("bind demo: moving BindDemoMover from BindDemoFrom to BindDemoTo in 0.5 s")
  Debug.Log("bind demo: MapComponent.cameraAngle reads " .. MapComponent.cameraAngle)
end




function BindDemo.Run()
  ScriptApiSection()
  ManagersSection()
  UtilSection()
  UiComponentsSection()
  MapModelSection()
end

return BindDemo
