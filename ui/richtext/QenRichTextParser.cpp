/*
 * Finds markup tags by walking a shared character trie and records each under the index of its "<"
 * in the mask, the tag lengths and the arguments. Init fills the trie from two parallel tables and
 * has to run before the first Parse. Parse scans the text once and passes each closed tag to
 * processMatchNode, which cuts out the argument, and on to parseSingle, which stores the results
 * and lists the assets to preload. The tags themselves stay in the returned text.
 */
#include "ui/richtext/QenRichTextParser.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Clock.h"
#include "engine/core/Utf8.h"
#include "ui/richtext/QenRichText.h"

namespace OvyraExtend {

using namespace OvyraEngine;

// Paired with rgxType by position, so a name added here needs its code at the same place there.
// Names may begin alike, as "u" and "url=" do, because the longest match wins.
const std::array<std::u32string_view, 17> QenRichTextParser::rgxs = {
    U"emote=", U"res=", U"color=", U"color=#", U"url=", U"u",    U"/url", U"/color", U"/u",
    U"b",      U"/b",   U"i",      U"/i",      U"size=", U"/size", U"d",   U"/d"};
const std::array<int, 17> QenRichTextParser::rgxType = {
    RICHTEXT_EMOTE_BASE,      RICHTEXT_RES_PATH_BASE,   RICHTEXT_COLOR_BASE,     RICHTEXT_COLOR_BASE2,
    RICHTEXT_LINK_BASE,       RICHTEXT_UNDER_LINE_BASE, RICHTEXT_LINK_END,       RICHTEXT_COLOR_END,
    RICHTEXT_UNDER_LINE_END,  RICHTEXT_BOLD_BASE,       RICHTEXT_BOLD_END,       RICHTEXT_ITALIC_BASE,
    RICHTEXT_ITALIC_END,      RICHTEXT_SIZE_BASE,       RICHTEXT_SIZE_END,       RICHTEXT_DELETE_LINE_BASE,
    RICHTEXT_DELETE_LINE_END};

Node<int>& QenRichTextParser::matchTestNode() {
  static Node<int> root;
  return root;
}

void QenRichTextParser::Init() {
  for (size_t i = 0; i < rgxs.size(); ++i) matchTestNode().AddChild(rgxs[i], 0)->SetValue(rgxType[i]);
}

bool QenRichTextParser::ReadEmoteNumber(std::string_view arg, int& n) {
  // Nine digits reach at most 999999999, which fits a 32-bit int; n is left untouched on failure.
  if (arg.empty() || arg.size() > 9) return false;
  int v = 0;
  for (char c : arg) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  n = v;
  return true;
}

std::string QenRichTextParser::EmotePath(std::string_view format, std::string_view digits) {
  // A plain replace: the format comes from scripts and the digits from other players, so
  // neither is ever handed to a formatting call.
  std::string out;
  out.reserve(format.size() + digits.size());
  for (size_t i = 0; i < format.size();) {
    // compare clips its range at the end of format, so a cut-off "{0" is simply copied.
    if (format.compare(i, 3, "{0}") == 0) {
      out.append(digits);
      i += 3;
    } else {
      out.push_back(format[i++]);
    }
  }
  return out;
}

bool QenRichTextParser::IsSafeResPath(std::string_view arg) {
  if (arg.find("..") != std::string_view::npos || arg.find('\\') != std::string_view::npos ||
      arg.find('\0') != std::string_view::npos)
    return false;
  // Checks every comma-separated field: in "a,/b" the second starts at index 2 with "/", so the
  // whole argument is refused.
  for (size_t start = 0;;) {
    if (start < arg.size() && arg[start] == '/') return false;
    size_t comma = arg.find(',', start);
    if (comma == std::string_view::npos) return true;
    start = comma + 1;
  }
}

int QenRichTextParser::GetEmoteType(int idx) {
  if (idx >= ANIM_EMOTE_IDX_BEGIN && idx <= ANIM_EMOTE_IDX_END) return RICHTEXT_ANIM_EMOTE_BASE;
  if (idx >= EMOTE_IDX_BEGIN && idx <= EMOTE_IDX_END) return RICHTEXT_EMOTE_BASE;
  return RICHTEXT_UNKNOWN;
}

// emplace keeps the first kind when a path comes up again, so a repeated asset is listed once.
void QenRichTextParser::AddPreload(const std::string& path, int kind) { _preLoadAsset.emplace(path, kind); }

std::u32string QenRichTextParser::Parse(std::string_view utf8, Mask& mask, Params& param, PreLoad& preLoadAsset,
                                        bool enableRichText) {
  return Parse(DecodeUtf8(utf8), mask, param, preLoadAsset, enableRichText);
}

std::u32string QenRichTextParser::Parse(std::u32string str, Mask& mask, Params& param, PreLoad& preLoadAsset,
                                        bool enableRichText) {
  Stopwatch watch;
  watch.Start();
  str.push_back(U'\n');
  if (enableRichText) {
    // Compacts in place, as w never passes r. It has to come before the mask is sized, since all
    // indices count positions in the shortened text.
    size_t w = 0;
    for (size_t r = 0; r < str.size(); ++r) {
      if (str[r] == U'<' && r + 2 < str.size() && str[r + 1] == U'r' && str[r + 2] == U'>') {
        str[w++] = U'\n';
        r += 2;
      } else {
        str[w++] = str[r];
      }
    }
    str.resize(w);
  }
  _mask.assign(str.size(), 0);
  _tagLen.assign(str.size(), 0);
  _logStr = enableRichText ? "===============QenRichTextParser：分析串: \n"
                           : "===============QenRichTextParser：Parse text 分析串: \n";
  _logStr += EncodeUtf8(str);
  _parms.clear();
  _preLoadAsset.clear();
  if (enableRichText) {
    const Node<int>* open = nullptr;
    int begin = 0;
    for (size_t i = 0; i < str.size(); ++i) {
      const char32_t c = str[i];
      // Inside an open tag a further "<" belongs to the argument. A "<" that begins no known name
      // stays plain text, and a tag that never meets ">" is left unmarked.
      if (c == U'<' && !open) {
        open = matchTestNode().Match(str, i + 1);
        if (open) begin = static_cast<int>(i);
      } else if (c == U'>' && open) {
        processMatchNode(open, str, begin, static_cast<int>(i));
        open = nullptr;
      }
    }
  }
  watch.Stop();
  _logStr += fmt::format("\nParse text use time 用时：{:.3f}ms", static_cast<double>(watch.ElapsedNs()) / 1e6);
  mask = _mask;
  param = _parms;
  preLoadAsset = _preLoadAsset;
  return str;
}

void QenRichTextParser::processMatchNode(const Node<int>* node, std::u32string_view str, int beginIndex, int endIndex) {
  if (!node || beginIndex < 0 || endIndex < beginIndex || static_cast<size_t>(endIndex) >= str.size()) return;
  const int code = node->GetValue();
  const int depth = node->GetDeep();
  // For "<size=30>" at index 0 the depth is 6 and the ">" is at 8, so the argument is "30" and the
  // length 9.
  const int argBegin = std::min(beginIndex + depth, endIndex);
  const std::string arg = EncodeUtf8(str.substr(static_cast<size_t>(argBegin), static_cast<size_t>(endIndex - argBegin)));
  parseSingle(code, arg, beginIndex, endIndex - beginIndex + 1);
}

void QenRichTextParser::parseSingle(int ibase, const std::string& arg, int index, int length) {
  if (index < 0 || static_cast<size_t>(index) >= _mask.size()) return;
  const auto at = static_cast<size_t>(index);
  // A size tag of length 9 gives 21109, which CodeOf turns back into 21100. Adding a length of 120
  // to the emote code would give 10120, which reads as the animated emote code.
  _mask[at] = ibase + (length < RICHTEXT_MULL_BASE ? length : 0);
  _tagLen[at] = length;
  if (ibase == RICHTEXT_RES_PATH_BASE) {
    if (IsSafeResPath(arg)) AddPreload(arg, RICHTEXT_RES_PATH_BASE);
  } else if (ibase == RICHTEXT_EMOTE_BASE) {
    int n = 0;
    if (ReadEmoteNumber(arg, n)) {
      // The number's own digits, not the markup's: "007" and "7" name one emote.
      const std::string digits = std::to_string(n);
      // The mask keeps the plain emote code for animated emotes too; only the preload kind and
      // path differ.
      if (n >= ANIM_EMOTE_IDX_BEGIN && n <= ANIM_EMOTE_IDX_END)
        AddPreload(EmotePath(QenRichText::animEmotePrefabPathFormat, digits), RICHTEXT_ANIM_EMOTE_BASE);
      else
        AddPreload(EmotePath(QenRichText::emotePngPathFormat, digits), RICHTEXT_EMOTE_BASE);
    }
  }
  // Stored as written, even when the checks above refused to preload it, so readers of the map
  // must validate it themselves.
  _parms[index] = arg;
}

}  // namespace OvyraExtend
