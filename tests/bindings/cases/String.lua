-- What scripts see of String: static members taking a plain script string first.
return {
  cases = {
    { "length in UTF-16 units", [[ return String.Length("ab"), String.Length("\240\159\152\128") ]], results = { 2, 2 } },
    { "null and empty", [[ return String.IsNullOrEmpty(nil), String.IsNullOrEmpty(""), String.IsNullOrEmpty("x") ]],
      results = { true, true, false } },
    { "Replace of every match", [[ return String.Replace("a-b-c", "-", "+") ]], results = { "a+b+c" } },
    { "Replace of an empty text fails", [[ return String.Replace("abc", "", "x") ]],
      error = "ArgumentException: String cannot be of zero length.\nParameter name: oldValue\n  at String.Replace" },
    { "Split keeps empty parts", [[ local l = String.Split("a,,b", ",") return l.Count, l:get_Item(1) ]],
      results = { 3, "" } },
    { "Trim", [[ return String.Trim("  x y \t") ]], results = { "x y" } },
    { "case of the basic Latin letters", [[ return String.ToUpper("abc"), String.ToLower("ABC") ]],
      results = { "ABC", "abc" } },
    { "a number is read as its text", [[ return String.StartsWith(123, "12") ]], results = { true } },
    { "the members are static", [[ return ("x").Trim ]], results = { n = 1, nil } },
  },
}
