/*
 * Turns named battle commands with text values into the little-endian payloads a gate sends, and
 * turns the client's battle packets back into named numbers. Static tables give a command its id,
 * its name and its fields in order. Build finds a name in the server table or else the ability
 * table and appends the fields in that order, while Decode finds the client command by its id byte
 * and reads the fields likewise. The order of a table's fields is therefore the wire layout, and
 * moving one changes the bytes. Apart from the tables, filled on first use, nothing is kept
 * between calls.
 */
#include "tools/gatesim/BattleCodec.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace GateSimulator {

namespace {
using FT = BattleCodec::FieldType;
// The byte that leads a payload. Build writes 16 or 17 according to the table the name was found
// in, and Decode turns away a packet that does not start with 3.
constexpr uint8_t kServerBattle = 16;
constexpr uint8_t kServerAbility = 17;
constexpr uint8_t kClientBattle = 3;

// Appends the low bytes of v, lowest first: 0x1234 in 2 bytes goes out as 34 12. Bits above the
// width are dropped. A negative number cast to uint64_t keeps its two's complement form at any
// width, so -1 in 2 bytes is FF FF.
void Put(Bytes& b, uint64_t v, int width) {
  for (int k = 0; k < width; ++k) b.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

// Base 0 lets the text pick its notation, so "0x1F" and "31" are the same number. Empty text is a
// failure here; Build decides by itself that an empty field means 0.
bool Number(const std::string& text, int64_t& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  if (text[0] == '-') {
    out = std::strtoll(text.c_str(), &end, 0);
  } else {
    // Without a minus the text is read as unsigned, so the upper half of the 64-bit range gets
    // through as a bit pattern: 18446744073709551615 becomes -1 and goes out as eight FF bytes.
    out = static_cast<int64_t>(std::strtoull(text.c_str(), &end, 0));
  }
  // errno, cleared above, tells an out-of-range number, and end has to stand on the terminator, so
  // "12a" is refused.
  return errno == 0 && end && *end == 0;
}

// Bytes on the wire of the fixed-width types. Str, Buffs and I64List give 0 because their size
// depends on the value: Build writes them in cases of their own, and no client command has such a
// field, so Decode can rely on this width.
int Width(FT t) {
  switch (t) {
    case FT::U8:
    case FT::I8: return 1;
    case FT::U16:
    case FT::I16: return 2;
    case FT::U32:
    case FT::I32: return 4;
    case FT::I64: return 8;
    default: return 0;
  }
}

// Empty pieces are left out: "a;;b;" gives a and b, and empty text gives no parts. The count Build
// writes before a buff list is therefore that of its non-empty entries.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string cur;
  std::istringstream in(s);
  while (std::getline(in, cur, sep))
    if (!cur.empty()) parts.push_back(cur);
  return parts;
}
}  // namespace

// Scripts and the simulator name commands and fields by these strings, so a renamed entry has to
// be renamed there too. The table is constant and lives until the program ends, which keeps the
// pointers from FindServer valid.
const std::vector<BattleCodec::Command>& BattleCodec::ServerCommands() {
  static const std::vector<Command> t = {
      {1, "eLaunchPosture", {{"actor", FT::U32}, {"skill", FT::U16}, {"posture", FT::I8}, {"level", FT::U8}, {"dirX", FT::I32}, {"dirZ", FT::I32}}},
      {2, "eAddBattleState", {{"actor", FT::U32}, {"state", FT::U8}}},
      {3, "eRemoveBattleState", {{"actor", FT::U32}, {"state", FT::U8}}},
      {4, "eStruck", {{"actor", FT::U32}, {"sponsor", FT::U32}, {"hp", FT::I64}, {"maxHp", FT::I64}, {"damage", FT::I64}, {"critical", FT::U8}, {"source", FT::U8}, {"stagger", FT::U8}}},
      {5, "eSkillError", {{"skill", FT::U16}, {"error", FT::U8}}},
      {6, "eSyncHP", {{"actor", FT::U32}, {"unused", FT::U32}, {"hp", FT::I64}, {"maxHp", FT::I64}}},
      {7, "eSkillEffect", {{"actor", FT::U32}, {"sponsor", FT::U32}, {"effect", FT::U8}}},
      {8, "eDie", {{"actor", FT::U32}, {"sponsor", FT::U32}}},
      {9, "eBuffEvent", {{"actor", FT::U32}, {"buff", FT::U32}, {"globalId", FT::U32}, {"event", FT::U8}, {"ms", FT::I64}, {"scale", FT::U16}}},
      {10, "eReviviscent", {{"actor", FT::U32}}},
      {11, "eSkillMove", {{"actor", FT::U32}, {"x", FT::U32}, {"z", FT::U32}, {"unused", FT::U32}, {"ms", FT::U32}, {"skill", FT::U32}, {"level", FT::U8}, {"action", FT::U32}}},
      {12, "eLaunchPostureTarget", {{"actor", FT::U32}, {"skill", FT::U16}, {"posture", FT::I8}, {"level", FT::U8}, {"target", FT::U32}}},
      {13, "eForbidSkillMask", {{"actor", FT::U32}, {"mask", FT::U32}}},
      {14, "eRemoteSkill", {{"actor", FT::U32}, {"dirX", FT::I8}, {"dirZ", FT::I8}, {"skill", FT::U32}, {"level", FT::U8}, {"target", FT::U32}}},
      {15, "eRecoverHP", {{"actor", FT::U32}, {"hp", FT::I64}, {"maxHp", FT::I64}, {"amount", FT::I64}}},
      {16, "eBreakSkill", {{"actor", FT::U32}}},
      {17, "eChangeCD", {{"skill", FT::U16}, {"change", FT::I32}}},
      {18, "eXiShou", {{"actor", FT::U32}, {"sponsor", FT::U32}, {"amount", FT::I64}}},
      {19, "eBreakOut", {{"pusher", FT::U32}, {"actor", FT::U32}, {"time", FT::I32}, {"distance", FT::I32}}},
      {20, "SyncBuff", {{"actor", FT::U32}, {"buffs", FT::Buffs}}},
      {21, "eShanDian", {{"actor", FT::U32}, {"line", FT::U16}, {"end", FT::U32}}},
      {22, "eSay", {{"actor", FT::U32}, {"value", FT::U16}, {"timeA", FT::U32}, {"timeB", FT::U32}, {"count", FT::U8}}},
      {23, "ePlayAction", {{"actor", FT::U32}, {"clip", FT::Str}, {"speed", FT::U32}, {"loop", FT::U8}, {"hold", FT::U32}, {"offset", FT::U32}, {"type", FT::U8}, {"path", FT::Str}, {"bone", FT::Str}}},
      {24, "ePlayEffect", {{"actor", FT::U32}, {"effect", FT::I16}}},
      {25, "ePlaySound", {{"actor", FT::U32}, {"sound", FT::I16}}},
      {26, "eNotify", {{"unused", FT::U32}, {"prompt", FT::U32}}},
      {27, "eSyncTarget", {{"actor", FT::U32}, {"target", FT::U32}}},
      {28, "eSelfFightSound", {{"actor", FT::U32}, {"sound", FT::I16}}},
      {29, "eJump", {{"actor", FT::U32}, {"startX", FT::U32}, {"startZ", FT::U32}, {"endX", FT::U32}, {"endZ", FT::U32}}},
      {30, "eChangeCampId", {{"actor", FT::U32}, {"camp", FT::U8}}},
      {31, "eBigJump", {{"actor", FT::U32}, {"unused1", FT::U32}, {"unused2", FT::U32}, {"endX", FT::U32}, {"endY", FT::U32}, {"endZ", FT::U32}, {"clip", FT::U32}}},
      {32, "eWorldEffect", {{"sponsor", FT::U32}, {"target", FT::U32}, {"effect", FT::U32}, {"posX", FT::I32}, {"posY", FT::I32}, {"targetPos", FT::U32}, {"scale", FT::I32}, {"alpha", FT::I32}, {"duration", FT::I32}}},
      {33, "eTraceEffect", {{"sponsor", FT::U32}, {"target", FT::U32}, {"value2", FT::U32}, {"value1", FT::I32}, {"value3", FT::I32}, {"value4", FT::I32}, {"scale", FT::I32}, {"alpha", FT::I32}}},
      {34, "eTargetEffect", {{"sponsor", FT::U32}, {"target", FT::U32}, {"effect", FT::U32}}},
      {35, "eChangeShow", {{"actor", FT::U32}, {"show", FT::U32}, {"showCD", FT::U32}, {"waitCD", FT::U32}, {"weapon", FT::U32}, {"wings", FT::U32}}},
      {36, "eChangeShowWaitCD", {{"actor", FT::U32}, {"waitCD", FT::U32}}},
      {37, "eSpecialSkillCD", {{"ms", FT::U32}}},
      {38, "eFirePassiveSkill", {{"skill", FT::U32}}},
      {39, "eHuDunDiDang", {{"actor", FT::U32}, {"sponsor", FT::U32}, {"shield", FT::I64}, {"maxShield", FT::I64}, {"unused", FT::I64}}},
      {40, "SyncHuDun", {{"actor", FT::U32}, {"unused", FT::U32}, {"shield", FT::I64}, {"maxShield", FT::I64}}},
      {41, "RecoverHuDun", {{"actor", FT::U32}, {"shield", FT::I64}, {"maxShield", FT::I64}, {"unused", FT::I64}}},
  };
  return t;
}

// Some names, such as eJump and eChangeShow, stand in the server table as well, with other ids or
// fields. FindClient and FindServer keep the two directions apart.
const std::vector<BattleCodec::Command>& BattleCodec::ClientCommands() {
  static const std::vector<Command> t = {
      {1, "eNormalAttack", {{"dirX", FT::I8}, {"dirY", FT::I8}, {"posture", FT::U8}, {"target", FT::U32}, {"scene", FT::U32}}},
      {2, "eSkillAttack", {{"dirX", FT::I8}, {"dirY", FT::I8}, {"skill", FT::I16}, {"posture", FT::U8}, {"target", FT::U32}, {"scene", FT::U32}}},
      {3, "eTrigger", {{"trigger", FT::I32}}},
      {4, "eJump", {{"startX", FT::U32}, {"startZ", FT::U32}, {"endX", FT::U32}, {"endZ", FT::U32}}},
      {5, "eBigJump", {{"startX", FT::U32}, {"startZ", FT::U32}, {"endX", FT::U32}, {"endY", FT::U32}, {"endZ", FT::U32}, {"last", FT::U8}, {"clip", FT::U32}}},
      {6, "eChangeShow", {{"show", FT::U32}}},
      {7, "eSpecialSkill", {{"skill", FT::I16}, {"scene", FT::U32}}},
  };
  return t;
}

// Neither name occurs in the server table, so the order in which Build searches the two tables
// hides nothing.
const std::vector<BattleCodec::Command>& BattleCodec::AttrCommands() {
  static const std::vector<Command> t = {
      {1, "ability", {{"actor", FT::U32}, {"hp", FT::I64}, {"values", FT::I64List}}},
      {2, "hudun", {{"actor", FT::U32}, {"shield", FT::I64}}},
  };
  return t;
}

namespace {
// Compares whole names, case included, and returns a pointer into the static table, or null when
// there is no such name.
const BattleCodec::Command* Find(const std::vector<BattleCodec::Command>& t, const std::string& name) {
  for (const auto& c : t)
    if (name == c.name) return &c;
  return nullptr;
}
}  // namespace

const BattleCodec::Command* BattleCodec::FindServer(const std::string& name) { return Find(ServerCommands(), name); }
const BattleCodec::Command* BattleCodec::FindClient(const std::string& name) { return Find(ClientCommands(), name); }

// Checks the command and field names before it writes a byte, then walks the table's fields rather
// than the given values. For example, eDie with actor=7 gives 16, 8, then 07 00 00 00 for the
// actor and four zero bytes for the sponsor that was not given.
std::optional<Bytes> BattleCodec::Build(const std::string& name, const Values& values, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Bytes> {
    if (error) *error = why;
    return std::nullopt;
  };
  uint8_t message = kServerBattle;
  const Command* cmd = FindServer(name);
  if (!cmd) {
    cmd = Find(AttrCommands(), name);
    message = kServerAbility;
  }
  if (!cmd) return fail("unknown battle command " + name);
  // A misspelt field is reported here; without this check the real field would go out as 0 and
  // nobody would be told.
  for (const auto& [key, v] : values) {
    bool known = false;
    for (const auto& f : cmd->fields) known = known || key == f.name;
    if (!known) return fail(name + " has no field " + key);
  }
  Bytes out{message, cmd->id};
  for (const auto& f : cmd->fields) {
    auto it = values.find(f.name);
    // A field that was not given becomes empty text, which the cases below turn into a zero
    // number, a zero length, a zero count or no list values.
    const std::string text = it == values.end() ? std::string() : it->second;
    switch (f.type) {
      case FT::Str:
        // The length goes out in two bytes, so 65535 characters is the most it can describe.
        if (text.size() > 0xFFFF) return fail(std::string(f.name) + " is too long");
        Put(out, text.size(), 2);
        out.insert(out.end(), text.begin(), text.end());
        break;
      // A two-byte count, then 18 bytes an entry. "5:9:3000:100" gives 01 00, then 05 00 00 00, 09
      // 00 00 00, B8 0B and six zero bytes, and 64 00.
      case FT::Buffs: {
        auto entries = Split(text, ';');
        Put(out, entries.size(), 2);
        for (const auto& e : entries) {
          auto parts = Split(e, ':');
          int64_t n[4] = {0, 0, 0, 0};
          if (parts.size() != 4) return fail("a buff entry is id:globalId:ms:scale: " + e);
          for (size_t k = 0; k < 4; ++k)
            if (!Number(parts[k], n[k])) return fail("bad number in buff entry " + e);
          Put(out, static_cast<uint64_t>(n[0]), 4);
          Put(out, static_cast<uint64_t>(n[1]), 4);
          Put(out, static_cast<uint64_t>(n[2]), 8);
          Put(out, static_cast<uint64_t>(n[3]), 2);
        }
        break;
      }
      // No count precedes these values, so their number shows only in the payload's length. That
      // works because the list is the last field of its command; a field after it could not be
      // found.
      case FT::I64List:
        for (const auto& p : Split(text, ',')) {
          int64_t n = 0;
          if (!Number(p, n)) return fail("bad number in " + std::string(f.name) + ": " + p);
          Put(out, static_cast<uint64_t>(n), 8);
        }
        break;
      default: {
        int64_t n = 0;
        if (!text.empty() && !Number(text, n)) return fail("bad number for " + std::string(f.name) + ": " + text);
        Put(out, static_cast<uint64_t>(n), Width(f.type));
      }
    }
  }
  return out;
}

// Reads the bytes 03 03 04 00 05 00 00 00 as eTrigger with a declared length of 4 and trigger 5.
std::optional<BattleCodec::Decoded> BattleCodec::Decode(const uint8_t* data, size_t size) {
  if (size < 2 || data[0] != kClientBattle) return std::nullopt;
  const Command* cmd = nullptr;
  for (const auto& c : ClientCommands())
    if (c.id == data[1]) cmd = &c;
  if (!cmd) return std::nullopt;
  Decoded d;
  d.name = cmd->name;
  d.command = cmd->id;
  size_t at = 2;
  // The position moves on even past the end, so a short packet cannot shift later fields. A field
  // cut in the middle keeps the low bytes that did arrive.
  auto take = [&](int width) {
    uint64_t v = 0;
    for (int k = 0; k < width; ++k, ++at)
      if (at < size) v |= static_cast<uint64_t>(data[at]) << (8 * k);
    return v;
  };
  // Reported as the client wrote it and not used to limit the reads below, which go by size alone.
  // A caller can thus compare the two.
  d.declaredLength = static_cast<int16_t>(take(2));
  for (const auto& f : cmd->fields) {
    uint64_t v = take(Width(f.type));
    int64_t value = 0;
    // The signed types are narrowed first so that the sign spreads to 64 bits: the byte FF is -1
    // as I8 but 255 as U8.
    switch (f.type) {
      case FT::I8: value = static_cast<int8_t>(v); break;
      case FT::I16: value = static_cast<int16_t>(v); break;
      case FT::I32: value = static_cast<int32_t>(v); break;
      default: value = static_cast<int64_t>(v);
    }
    d.fields[f.name] = value;
  }
  return d;
}

}  // namespace GateSimulator
