-- Rich-text markup the demo shows and the tests read: a chat line with a link and the still
-- emote 5, a notice with the animated emote 505, and a line whose link is held down long
-- enough to be a long press (over a second), which then fires no link.
--
--   local Samples = require("RichTextSamples")

return {
  chat = "<color=#FFAA00>Player7</color>: meet at <url=gate><u>the gate</u></url> <emote=5>",
  animated = "<color=#FF4040>The boss wakes</color> <emote=505> <url=boss2008>track it</url>",
  longPress = "hold <url=item2001>the blade</url> to keep it, tap it to see it",
  -- How long the long-press line is held, in seconds.
  holdSeconds = 1.2,
}
