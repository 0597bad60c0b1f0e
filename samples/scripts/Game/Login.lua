-- The publisher SDK's round as the scripts make it: a login handler, the login, the role
-- report, one payment and a local notification, each step logged. `make demo` runs it on
-- the local edition (build setting "sdkEdition"), which answers as the device's SDK does.
--
--   require("Login").Run()

local Debug = OvyraEngine.Debug

local Login = {}

local function log(text) Debug.Log("login demo: " .. text) end

local server = {id = 7, name = "Demo Server"}
local role = {id = "r9", name = "Hero", level = 12}

local function Report()
  Export2Lua.SDKLogSelectServer(server.id, server.name)
  -- 3: entering the game.
  Export2Lua.SDKLog(3, role.id, role.name, tostring(role.level), server.id, server.name, 100, "1700000000",
                    "1700000000", 0)
  log("role " .. role.id .. " reported")
end

local function PayOnce()
  local sent = GlobalExport.Pay({productId = "gold60", productName = "60 gold", productDesc = "60 gold", price = 600,
                                 buyNum = 1, coinNum = 60, serverId = tostring(server.id), serverName = server.name,
                                 roleId = role.id, roleName = role.name, roleLevel = role.level, vip = 0,
                                 orderNo = "demo-1", orderName = "gold"})
  log("payment sent: " .. tostring(sent))
end

local function RemindLater()
  local scheduled = GlobalExport.RegisterLocalPushNotification({notifyId = 1, title = "Demo", content = "Come back",
                                                                timeInterval = 600, extraData = {act = "daily"}})
  log("notification scheduled: " .. tostring(scheduled))
end

function Login.Run()
  Export2Lua.SDKAddPaySucHandle(function() log("payment confirmed") end)
  Export2Lua.SDKAddLoginSucHandle(function(channel, userId, username, age, idCard, realName)
    log(string.format("logged in as %s (%s) on channel %s, age %d", tostring(userId), tostring(username),
                      tostring(channel), age))
    Export2Lua.SetAccountCharId(userId, role.id)
    Report()
    PayOnce()
    RemindLater()
  end)
  Export2Lua.SDKLogin()
end

return Login
