-- The chat panel: fifty rich-text lines (a coloured name, a link, an emote) in a script
-- list, which then goes to its end. Logs the entries of the lines in view and the link that
-- a tap on the last line reaches.
--
--   require("ChatDemo").Run()

local Debug = OvyraEngine.Debug

local ChatDemo = {lines = 50}

local function log(text) Debug.Log("chat demo: " .. text) end

function ChatDemo.Run()
  -- Still emotes are the preloaded sprites "emote" of the bundles "ui/emote/i<n>".
  QenRichText.emotePngPathFormat = "ui/emote/i{0},emote,"
  local list = DemoStage.OpenChat()
  list:SetItemSize(600, 40)
  list:SetItemCreateHandle(function(item)
    local text = DemoStage.AddChatText(item)
    text:SetLinkHandle(function(arg) log("link clicked: " .. arg) end)
    item:SetUpdateHandle(function(_, index, entry) text.text = entry.text end)
  end)
  local data = ListData()
  for i = 0, ChatDemo.lines - 1 do
    data:Add({text = string.format("<color=#FFAA00>Player%d</color>: meet at <url=item%d><u>the gate</u></url> <emote=%d>",
                                   i, i, i % 2 == 0 and 5 or 12)})
  end
  list:Data(data)
  log(ChatDemo.lines .. " lines given")
  -- The lines are made over the next frames; then to the end, and a tap on its link.
  LuaTimer.Add(500, function()
    list:setFirstItemIndex(ChatDemo.lines - 1)
    LuaTimer.Add(200, function()
      log("lines in view: " .. DemoStage.ChatVisible() .. ", at the end: " .. tostring(list:IsEnd()))
      log("a tap on the link of line " .. (ChatDemo.lines - 1) .. ": " .. DemoStage.ClickChatLink(ChatDemo.lines - 1))
    end)
  end)
end

return ChatDemo
