-- The resource manager: which loader form a call takes, the arguments every form needs,
-- what each callback form receives when nothing can be loaded, the script-chosen paths it
-- refuses, and the switches on their own side.
local NO_MATCH = "No matched override function to call"
local function refused(name, call, text) return { name, call, error = text or NO_MATCH } end
local function taken(name, call) return { name, call } end
-- `call` runs with rec as the script callback; the case reads what rec and the callback
-- objects saw.
local function heard(name, call, script, nativeSaw)
  return { name, "got, native = {}, {} " .. call .. " return table.concat(got, ','), table.concat(native, ',')",
           results = { script, nativeSaw } }
end

return {
  fixtures = { "resources" },
  setup = [[
    got = {}
    rec = function(...) got[#got + 1] = select('#', ...) .. ':' .. tostring((...)) end
  ]],
  cases = {
    -- Forms chosen by count, then by the types of the names and the callback.
    refused("a template load without its callback", [[ rm:LoadPrefab('ab', 'hero') ]]),
    refused("a template load with a fifth value", [[ rm:LoadPrefab('ab', 'hero', nil, 1) ]]),
    refused("a number is no name", [[ rm:LoadPrefab('ab', 12, nil) ]]),
    refused("a number is no texture name", [[ rm:LoadTexture('ab', 12, function() end) ]]),
    refused("a number is no atlas name", [[ rm:LoadAtlasPrefab('ab', 12, nil) ]]),
    refused("a boolean is no atlas name", [[ rm:LoadAtlasPrefabSync('ab', true, nil) ]]),
    refused("a number is no clip name", [[ rm:LoadAnima('ab', 12, rec) ]]),
    refused("an array callback is no icon callback", [[ rm:LoadIcon('icons/1.png', arrayCb) ]]),
    refused("an array callback is no atlas callback", [[ rm:LoadAtlasPrefab('ab', 'sheet', arrayCb) ]]),
    taken("one name and no callback", [[ rm:LoadPrefab('ab', 'hero', nil) ]]),
    taken("a table of names and a function", [[ rm:LoadPrefab('ab', {'a', 'b'}, function() end) ]]),
    taken("nil names: the whole bundle", [[ rm:LoadPrefab('ab', nil, nil) ]]),
    taken("a nil bundle name", [[ rm:LoadTexture(nil, 'tex', nil) ]]),
    taken("the atlas takes nil as one name", [[ rm:LoadAtlasPrefab('ab', nil, nil) ]]),
    taken("the atlas takes a table of names", [[ rm:LoadAtlasPrefabSync('ab', {'a'}, nil) ]]),
    taken("a number path is read as text", [[ rm:LoadRes(12, nil) ]]),

    -- Arguments with declared defaults are still required.
    refused("the bundle release needs isThorough", [[ rm:UnloadAssetBundle('ab') ]], "Exception: arg 3 expect boolean, got no value\n  at ResourceManager.UnloadAssetBundle"),
    refused("the counted release needs its count", [[ rm:UnloadAssetBundleByRefCount('ab', false) ]],
            "Exception: arg 4 expect number, got no value\n  at ResourceManager.UnloadAssetBundleByRefCount"),
    refused("a UI scene load needs both functions", [[ rm:LoadUIScene(3, 'ab', 'Bag') ]], "Exception: arg 5 expect function, got no value\n  at ResourceManager.LoadUIScene"),
    refused("a scene load needs its progress function", [[ rm:LoadScene('ab', 1, 'City01', 'City01', 0, 0, nil) ]],
            "Exception: arg 9 expect function, got no value\n  at ResourceManager.LoadScene"),
    refused("the audio switch is a boolean", [[ rm:LoadAudio('sound/hit.wav', 1, rec) ]], "Exception: arg 3 expect boolean, got number\n  at ResourceManager.LoadAudio"),
    refused("no view a script holds is a loading view", [[ rm:StartNotify(12) ]], "Exception: arg 2 is not type of ViewLoader\n  at ResourceManager.StartNotify"),
    refused("the members are on handles only", [[ ResourceManager.LoadScene('ab', 1, 'City01', 'City01', 0, 0, nil, nil) ]],
            "attempt to call"),
    refused("the step is on handles only", [[ ResourceManager.Update() ]], "attempt to call"),
    taken("a loading view detached and the notices ended", [[ rm:StartNotify(nil) rm:EndNotify() rm:Update() ]]),

    -- Nothing loads here: each form calls back at once with what a failed load gives.
    heard("the clip loader adapts a function, nil names", [[ rm:LoadAnima('ab', nil, rec) ]], "1:nil", ""),
    heard("the clip loader with names", [[ rm:LoadAnima('ab', {'run', 'walk'}, rec) ]], "1:nil", ""),
    heard("the clip loader with one name", [[ rm:LoadAnima('ab', 'run', rec) ]], "1:nil", ""),
    heard("the icon loader adapts a function", [[ rm:LoadIcon('icons/1.png', rec) ]], "1:nil", ""),
    heard("the audio loader adapts a function", [[ rm:LoadAudio('sound/hit.wav', true, rec) ]], "1:nil", ""),
    heard("a template array callback with one name", [[ rm:LoadPrefab('ab', 'hero', arrayCb) ]], "", "array:null"),
    heard("a template array callback with nil names", [[ rm:LoadPrefab('ab', nil, arrayCb) ]], "", "array:null"),
    heard("a template array callback with names", [[ rm:LoadPrefab('ab', {'a', 'b'}, arrayCb) ]], "", "array:null"),
    heard("a texture array callback with one name", [[ rm:LoadTexture('ab', 'tex', arrayCb) ]], "", "array:null"),
    heard("a texture array callback with names", [[ rm:LoadTexture('ab', {'tex'}, arrayCb) ]], "", "array:null"),
    heard("a clip array callback", [[ rm:LoadAnima('ab', 'run', arrayCb) ]], "", "array:null"),
    heard("an atlas list callback with one name", [[ rm:LoadAtlasPrefab('ab', 'sheet', listCb) ]], "", "list:null"),
    heard("an atlas list callback with names", [[ rm:LoadAtlasPrefab('ab', {'sheet'}, listCb) ]], "", "list:null"),
    heard("a sync atlas list callback with nil", [[ rm:LoadAtlasPrefabSync('ab', nil, listCb) ]], "", "list:null"),
    heard("a sync atlas list callback with names", [[ rm:LoadAtlasPrefabSync('ab', {'sheet'}, listCb) ]], "", "list:null"),
    heard("an icon object callback", [[ rm:LoadIcon('icons/1.png', anyCb) ]], "", "object:null"),
    heard("an audio object callback", [[ rm:LoadAudio('sound/hit.wav', false, anyCb) ]], "", "object:null"),
    { "a function held as the array callback is no icon callback",
      [[ HELD = AsArrayAction(rec) rm:LoadIcon('icons/1.png', rec) ]], error = "InvalidCastException: type mismatch: expect Action<Object>, got Action<Object[]>\n  at ResourceManager.LoadIcon",
      check = [[ HELD = nil collectgarbage() return true ]] },
    { "a failing script callback is reported and the caller carries on",
      [[ rm:LoadIcon('icons/1.png', function() error('icon handler broke') end) ]], log = "icon handler broke" },

    -- Script-chosen paths stay inside the package.
    refused("an absolute icon path", [[ rm:LoadIcon('/etc/passwd', rec) ]], "ArgumentException: icon path refused: /etc/passwd\n  at ResourceManager.LoadIcon"),
    refused("an icon path climbing out", [[ rm:LoadIcon('icons/../../secret.png', anyCb) ]], "ArgumentException: icon path refused: icons/../../secret.png\n  at ResourceManager.LoadIcon"),
    refused("an absolute audio path", [[ rm:LoadAudio('/tmp/a.wav', true, rec) ]], "ArgumentException: audio path refused: /tmp/a.wav\n  at ResourceManager.LoadAudio"),
    refused("an audio path climbing out", [[ rm:LoadAudio('../a.wav', false, anyCb) ]], "ArgumentException: audio path refused: ../a.wav\n  at ResourceManager.LoadAudio"),
    refused("an absolute resource path", [[ rm:LoadRes('/etc/hosts', function() end) ]], "ArgumentException: resource path refused: /etc/hosts\n  at ResourceManager.LoadRes"),
    refused("a resource path climbing out", [[ rm:LoadRes('a/../../b', nil) ]], "ArgumentException: resource path refused: a/../../b\n  at ResourceManager.LoadRes"),
    { "a refused path calls nothing back",
      [[ got = {} pcall(rm.LoadIcon, rm, '/etc/passwd', rec) pcall(rm.LoadAudio, rm, '../x.wav', true, rec) return #got ]],
      results = { 0 } },

    -- The switches: Running on the class table, the others per manager.
    { "Running switched off on the class table",
      [[ ResourceManager.Running = false return ResourceManager.Running, rm.Running ]], results = { n = 2, false, nil } },
    { "an assignment to Running on a handle is dropped",
      [[ rm.Running = true return ResourceManager.Running ]], results = { false },
      check = [[ ResourceManager.Running = true return ResourceManager.Running ]] },
    { "the bundle simulation is the manager's", [[ rm.SimulateAssetBundle = true return rm.SimulateAssetBundle ]],
      results = { true } },
    { "the per-manager switches are not on the class table", [[ return ResourceManager.StartLoad, ResourceManager.ToggleWifi ]],
      results = { n = 2, nil, nil } },
    { "the wifi switch is a boolean", [[ rm.ToggleWifi = 1 ]], error = "Exception: arg 2 expect boolean, got number\n  at ResourceManager.set_ToggleWifi" },
    { "the switches and the scene-switch answer read as booleans",
      [[ return type(rm.ToggleWifi), type(rm.StartLoad), type(rm:NeedFreeMemoryWhenSwitchScene()) ]],
      results = { "boolean", "boolean", "boolean" } },
    { "the watched size with nothing watched", [[ return rm:GetWatchFileTotalSize(), rm:GetWatchFileDownloadedSize() ]],
      results = { 0, 0 } },

    -- Scene loads: the routine is only made; the started form loads and calls back with 1.
    { "the asynchronous scene load loads nothing by itself",
      [[ app = nil ROUTINE = rm:AppAsyncLoadScene('Login', function(v) app = v end) Frames(5) return type(ROUTINE), app ]],
      results = { n = 2, "userdata", nil }, check = [[ ROUTINE = nil collectgarbage() return true ]] },
    { "the scene load calls back with 1",
      [[ app = nil rm:AppLoadScene('Login', function(v) app = v end) for i = 1, 10 do if app then break end Frames(1) end
         return app ]], results = { 1 } },
    { "the class table never gives the facade's manager", [[ return ResourceManager(), rawequal(ResourceManager(), rm) ]],
      results = { n = 2, nil, false } },
  },
}
