-- The event bus: one script function is one handler, so adding it twice calls it twice and
-- one removal drops one of the two; a nil event name is refused.
return {
  fixtures = { "managers" },
  setup = [[ n = 0 function h() n = n + 1 end ]],
  cases = {
    { "calling the class table gives nil", [[ return EventManager() ]], results = { n = 1, nil } },
    { "added twice, called twice",
      [[ events:AddEventListener("e", h) events:AddEventListener("e", h) events:FireEvent("e", nil, nil) return n ]],
      results = { 2 } },
    { "one removal drops one", [[ n = 0 events:RemoveEventListener("e", h) events:FireEvent("e", nil, nil) return n ]],
      results = { 1 } },
    { "an event nobody listens to", [[ events:FireEvent("nobody", nil, nil) ]] },
    { "a nil name", [[ events:AddEventListener(nil, h) ]], error = "ArgumentNullException: key\n  at EventManager.AddEventListener" },
    { "the sender and the arguments reach the handler",
      [[ local got events:AddEventListener("s", function(sender, args) got = sender end)
         events:FireEvent("s", "me", nil) return got ]], results = { "me" } },
  },
}
