-- The rotation's and the colour's native tables behind the script value types: the static
-- functions the script rotation copies, the Euler-angle pair and the two in-place setters
-- it forwards to, and the native constructors kept as the raw classes.
return {
  fixtures = { "utilValueTypes" },
  setup = [[
    Q, V = OvyraEngine.Quaternion, OvyraEngine.Vector3
    function parts(q) return q.x, q.y, q.z, q.w end
  ]],
  cases = {
    { "SetFromToRotation turns the very rotation it is called on",
      [[ local q = Q.identity local r = q:SetFromToRotation(V(1, 0, 0), V(0, 1, 0)) return r == q, parts(q) ]],
      results = { true, 0, 0, 0.70710678, 0.70710678 } },
    { "SetLookRotation looks along the view with the world's up",
      [[ local q = Q.identity q:SetLookRotation(V(1, 0, 0)) return parts(q) ]], results = { 0, 0.70710678, 0, 0.70710678 } },
    { "SetLookRotation with an up of its own",
      [[ local q = Q.identity q:SetLookRotation(V(0, 0, 1), V(1, 0, 0)) return parts(q) ]],
      results = { 0, 0, -0.70710678, 0.70710678 } },
    { "SetFromToRotation with no vector", [[ Q.identity:SetFromToRotation(5, V(0, 1, 0)) ]], error = "Exception: Invalid vector3 argument at 2\n  at OvyraEngine.Quaternion.SetFromToRotation" },
    { "eulerAngles reads and writes the rotation's own components",
      [[ local q = Q.identity q.eulerAngles = V(0, 90, 0) local e = q.eulerAngles return q.y, q.w, e.y ]],
      results = { 0.70710678, 0.70710678, 90 } },
    { "the copied static functions",
      [[ local a = Q.AngleAxis(90, V(0, 1, 0)) local i = Q.Inverse(a)
         return a.y, i.y, Q.Angle(Q.identity, a), Q.FromToRotation(V(1, 0, 0), V(0, 1, 0)).z, Q.LookRotation(V(1, 0, 0)).y ]],
      results = { 0.70710678, -0.70710678, 90, 0.70710678, 0.70710678 } },
    { "Euler takes three numbers or a vector", [[ return Q.Euler(0, 90, 0).y, Q.Euler(V(0, 90, 0)).y ]],
      results = { 0.70710678, 0.70710678 } },
    { "the native classes stay as the raw ones and construct",
      [[ local c = OvyraEngine.Color.__raw(1, 0, 0) local q = Q.__raw(0, 0, 0, 1) return c.a, c.r, q.w ]],
      results = { 1, 1, 1 } },
  },
}
