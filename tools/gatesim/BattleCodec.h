#pragma once
// The gate's side of the battle commands, written from the protocol tables: builders of
// the server's commands (raw message 16) and ability messages (raw message 17) by name with
// named fields, and a decoder of the client's battle packets (raw message 3).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace GateSimulator {

using Bytes = std::vector<uint8_t>;

struct BattleCodec {
  enum class FieldType { U8, I8, U16, I16, U32, I32, I64, Str, Buffs, I64List };
  struct Field {
    const char* name;
    FieldType type;
  };
  struct Command {
    uint8_t id;
    const char* name;
    std::vector<Field> fields;
  };
  // Field values as text: numbers in decimal (or 0x hex), strings as they are, buff lists as
  // "id:globalId:ms:scale" joined by ';', value lists joined by ','.
  using Values = std::map<std::string, std::string>;

  static const std::vector<Command>& ServerCommands();
  static const std::vector<Command>& ClientCommands();
  // Ability message sub-commands: "ability" (1) and "hudun" (2).
  static const std::vector<Command>& AttrCommands();
  static const Command* FindServer(const std::string& name);
  static const Command* FindClient(const std::string& name);

  // The raw payload of a server command (16, command, body) or an ability message
  // (17, sub-command, body); none with *error for an unknown name, field or value.
  // Fields not given are 0 (or empty).
  static std::optional<Bytes> Build(const std::string& name, const Values& values, std::string* error);

  struct Decoded {
    std::string name;
    uint8_t command = 0;
    int32_t declaredLength = 0;
    std::map<std::string, int64_t> fields;
  };
  // A client battle packet (3, command, i16 length, body); none when it is not one.
  // Fields past the end of the body read as 0.
  static std::optional<Decoded> Decode(const uint8_t* data, size_t size);
};

}  // namespace GateSimulator
