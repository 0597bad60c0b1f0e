-- A login against the gate: declare the protocols and a protobuf schema, connect, send a
-- protobuf-typed hello and the login as remote calls once the gate's packet key is in, log
-- the gate's answers, stay for the world the gate sends after the login, then disconnect. Every
-- way it can end is logged, and a gate that never answers ends it at the time-out.
--
--   require("NetDemo").Run("127.0.0.1:7001")   -- or the address in DEMO_GATE

local Debug = OvyraEngine.Debug

local NetDemo = {}

-- The connection events Network.OnSocket hears of.
local CONNECTED, CONNECT_FAILURE, DISCONNECTED, INIT_KEY, SERVER_NOT_READY = 101, 102, 103, 104, 105

NetDemo.defaultTimeoutMs = 3000
-- After an accepted login the gate may send the world, ending with the notice "world sent";
-- the connection stays this long for it.
NetDemo.worldWaitMs = 5000
-- How long the connection stays after "world sent", for a script whose packets the gate
-- answers once its world is out.
NetDemo.lingerMs = 0
-- How the last run ended: nil while it runs (or never ran), else "answered", "refused",
-- "unreachable", "dropped" or "timeout". `closed` turns true once the connection is gone.
NetDemo.result = nil
NetDemo.closed = false
-- Called with a function that ends the connection once the world is in; unset, the
-- connection ends right away.
NetDemo.onWorld = nil
-- Called with each notice text the gate sends; unset, notices are only logged.
NetDemo.onNotice = nil

local net, host, port, timer
local registered = false
local hasSchema = false

-- The schema of the protobuf-typed call, declared at run time as the game's scripts do.
local HELLO_PROTO = [[
syntax = "proto3";
package netdemo;
message Hello { string text = 1; uint32 build = 2; }
]]

local function log(text) Debug.Log("network demo: " .. text) end
local function fail(text) Debug.LogError("network demo: " .. text) end

local function stopTimer()
  if timer then
    LuaTimer.Delete(timer)
    timer = nil
  end
end

local function finish(result)
  if NetDemo.result then return end
  NetDemo.result = result
  stopTimer()
  if not NetDemo.closed then net:Disconnect() end
end

-- The login was accepted: stay for the world, or until the wait ends.
local function awaitWorld()
  NetDemo.result = "answered"
  stopTimer()
  timer = LuaTimer.Add(NetDemo.worldWaitMs, function()
    timer = nil
    if not NetDemo.closed then net:Disconnect() end
  end)
end

Network = Network or {}

function Network.OnSocket(ev, conn)
  if not host then return end  -- not a connection of this demo
  if ev == CONNECTED then
    log("connected to the gate at " .. host .. ":" .. port .. " (connection " .. conn .. ")")
  elseif ev == INIT_KEY then
    -- Frames sent before the packet key arrives would be scrambled with the wrong key.
    if NetDemo.result then return end
    log("packet key received, logging in")
    if hasSchema then
      local ok, err = pcall(C2S.Hello, conn, { ["netdemo.Hello"] = { text = "hello over protobuf", build = 1 } })
      if ok then log("sent a protobuf hello") else fail("the protobuf hello was not sent: " .. tostring(err)) end
    end
    C2S.Login(conn, "demo", "demo-token", 1)
  elseif ev == SERVER_NOT_READY then
    log("the gate is not ready yet; still waiting for the login answer")
  elseif ev == CONNECT_FAILURE then
    NetDemo.closed = true
    if not NetDemo.result then fail("could not connect to the gate at " .. host .. ":" .. port) end
    finish("unreachable")
  elseif ev == DISCONNECTED then
    NetDemo.closed = true
    if NetDemo.result then
      log("disconnected from the gate")
    else
      fail("the gate closed the connection before answering the login")
      finish("dropped")
    end
  end
end

local function onLoginAck(conn, ok, text, level)
  if NetDemo.result then
    log("a late login answer is ignored")
  elseif ok then
    log(string.format("login answered: accepted, \"%s\", level %d", text, level))
    awaitWorld()
  else
    fail(string.format("login answered: refused, \"%s\"", text))
    finish("refused")
  end
end

local function onNotice(conn, text)
  log("notice from the gate: " .. text)
  if NetDemo.onNotice then NetDemo.onNotice(text) end
  if text == "world sent" and NetDemo.result == "answered" and not NetDemo.closed then
    stopTimer()
    local function close()
      if not NetDemo.closed then net:Disconnect() end
    end
    -- The gate's last answers arrive while the connection lingers; then the world's own tour.
    local function after()
      if NetDemo.onWorld then NetDemo.onWorld(close) else close() end
    end
    if NetDemo.lingerMs > 0 then
      timer = LuaTimer.Add(NetDemo.lingerMs, function()
        timer = nil
        after()
      end)
    else
      after()
    end
  end
end

-- Protocol tables are fixed for the life of the script state, so they are declared once.
local function registerProtocols()
  if registered then return end
  registered = true
  Export2Lua.SetPackName("C2S")
  Export2Lua.SetUnPackName("S2C")
  -- account (short text), token (long text), client version
  Export2Lua.AddPackProtocol(10, "Login", "sSH")
  -- one protobuf message {type name = message table}
  Export2Lua.AddPackProtocol(11, "Hello", "P")
  -- receive ids are the order of declaration, from 1
  Export2Lua.AddUnPackProtocol(1, "LoginAck", "bsI")  -- accepted, text, level
  Export2Lua.AddUnPackProtocol(2, "Notice", "S")      -- a text from the gate
  S2C.LoginAck = onLoginAck
  S2C.Notice = onNotice
  if parser then
    local ok, err = pcall(parser.register_text, HELLO_PROTO, "netdemo.proto")
    if ok then hasSchema = true else fail("the hello schema was refused: " .. tostring(err)) end
  else
    log("no protobuf library; the protobuf hello is left out")
  end
  log(string.format("protocols declared, keys %08x (send) %08x (receive)", Export2Lua.GetPackKey(),
    Export2Lua.GetUnpackKey()))
end

-- Starts the login; false (logged) when it cannot start. address is "host:port".
function NetDemo.Run(address, timeoutMs)
  address = address or os.getenv("DEMO_GATE")
  if not address or address == "" then
    log("no gate address given (DEMO_GATE), nothing to do")
    return false
  end
  local h, p = string.match(address, "^([^:]+):(%d+)$")
  p = tonumber(p)
  if not h or p < 1 or p > 65535 then
    fail("bad gate address \"" .. address .. "\", expected host:port")
    return false
  end
  net = LuaHelper.GetNetManager()
  if not net then
    fail("there is no network manager")
    return false
  end
  host, port = h, p
  registerProtocols()
  NetDemo.result = nil
  NetDemo.closed = false
  timeoutMs = timeoutMs or NetDemo.defaultTimeoutMs
  timer = LuaTimer.Add(timeoutMs, function()
    timer = nil
    if NetDemo.result then return end
    fail("no login answer from the gate within " .. timeoutMs .. " ms")
    finish("timeout")
  end)
  log("connecting to the gate at " .. host .. ":" .. port)
  net:Connect(host, port)
  return true
end

return NetDemo
