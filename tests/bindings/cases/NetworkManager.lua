-- The network manager: the connection members on the running manager, the dispatch
-- switch, the queues and the three budgets on the class table.
return {
  setup = [[ net = LuaHelper.GetNetManager() ]],
  cases = {
    { "calling the class table gives nil", [[ return NetworkManager() ]], results = { n = 1, nil } },
    { "the two hooks do nothing", [[ net:OnInit() net:Unload() ]] },
    { "a port given as text", [[ net:Connect("127.0.0.1", "4464") ]], error = "Exception: arg 3 expect number, got string\n  at NetworkManager.Connect" },
    { "the dispatch switch takes a boolean only", [[ NetworkManager.Dispatch(0) ]], error = "Exception: arg 1 expect boolean, got number\n  at NetworkManager.Dispatch" },
    { "the connection id needs its manager", [[ return net.GetConnId() ]], error = "Exception: arg 1 expect self, but get null\n  at NetworkManager.GetConnId" },
    { "the connection id is on handles only", [[ return NetworkManager.GetConnId ]], results = { n = 1, nil } },
    { "a budget written on the class table reads back",
      [[ NetworkManager.MaxProcessTime = 20 NetworkManager.MaxActorCount = 21 NetworkManager.MaxPacketCount = 22
         return NetworkManager.MaxProcessTime, NetworkManager.MaxActorCount, NetworkManager.MaxPacketCount ]],
      results = { 20, 21, 22 } },
    { "the budgets are not on a handle", [[ return net.MaxProcessTime ]], results = { n = 1, nil } },
    { "a negative budget is refused", [[ NetworkManager.MaxActorCount = -1 ]], error = "ArgumentOutOfRangeException: NetworkManager.MaxActorCount -1 is negative (0 is no budget)\n  at NetworkManager.set_MaxActorCount" },
    { "a budget that is no number names slot 2", [[ NetworkManager.MaxPacketCount = "x" ]], error = "Exception: arg 2 expect number, got string\n  at NetworkManager.set_MaxPacketCount" },
    { "a script packet needs a packet", [[ NetworkManager.AddLuaNetPacket(nil) ]], error = "ArgumentNullException: packet\n  at NetworkManager.AddLuaNetPacket" },
    { "a raw packet needs a packet", [[ NetworkManager.AddRawNetPacket(nil) ]], error = "ArgumentNullException: packet\n  at NetworkManager.AddRawNetPacket" },
    { "the empty event that ends a frame's drain", [[ NetworkManager.AddNetEvent(nil) NetworkManager.swap() ]] },
  },
}
