#pragma once
// MD5 digests as lower-case hex text, for names and for whole files.
#include <optional>
#include <string>
#include <string_view>

namespace OvyraNative {

// Lower-case hex MD5 of the bytes: the MD5 name of a data path.
std::string MD5Hex(std::string_view bytes);
// The same of the text with its ASCII letters lower-cased: the photo service's sign digest.
std::string MD5HexOfLowerCase(std::string_view text);
// Lower-case hex MD5 of a file's contents, read in blocks. None when the file cannot be
// opened or read (err holds the errno), or when MD5 is not available (err is 0).
std::optional<std::string> MD5FileHex(const std::string& path, int& err);

}  // namespace OvyraNative
