-- Scenarios of the script API's UI functions as the game's panels call them: a ray target's
-- button, child searches, rect sizes and corner visibility, sprite frames, the direction
-- guide and the fade. Objects come in as arguments; answers are objects or texts.
UiCalls = {}

-- A tap the ray hit on the button's place; the place itself is not used.
function UiCalls.Tap(go)
  Export2Lua.OnPointerClickRayTargetButton(Vector3(0, 0, 0), go)
end

-- The include-inactive search and the deep one, as two results.
function UiCalls.Find(root, name)
  return Export2Lua.FindIncludeInactive(root, name), Export2Lua.DeepFindChild(root, name)
end

-- "width x height" of a UI object's rect.
function UiCalls.Size(go)
  return string.format("%gx%g", Export2Lua.GetRectTransformWidth(go), Export2Lua.GetRectTransformHeight(go))
end

-- "true" or "false": whether a list item shows inside its view.
function UiCalls.Shows(view, item)
  return tostring(Export2Lua.ChildIsVisibleForRectTransform(view, item))
end

function UiCalls.Frames(ani, sprites)
  Export2Lua.SetAniSpriteArray(ani, sprites)
end

-- The arrow toward a place on the ground; (0, 0) takes it away.
function UiCalls.Guide(x, z, keep)
  Export2Lua.SetTargetTip(x, z, keep or false)
end

-- "ok" or the error text of a class-table call.
function UiCalls.Try(f, ...)
  local ok, err = pcall(Export2Lua[f], ...)
  return ok and "ok" or tostring(err)
end

-- A fade that darkens over `time`, runs `work` and lightens again over `time`; `fades` records
-- the two ends.
fades = {}
function UiCalls.Cover(time, work)
  Export2Lua.FadeIn(time, function()
    fades[#fades + 1] = "dark"
    if work then work() end
    Export2Lua.FadeOut(time, function() fades[#fades + 1] = "light" end)
  end)
end

function UiCalls.Fades()
  local t = table.concat(fades, ";")
  fades = {}
  return t
end
