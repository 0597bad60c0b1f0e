#pragma once
// UTF-8 to code points and back. A broken sequence is taken byte by byte (each byte its own
// character) rather than dropped, so no input is lost or read past its end.
#include <string>
#include <string_view>

namespace OvyraEngine {

std::u32string DecodeUtf8(std::string_view s);
void AppendUtf8(std::string& out, char32_t c);
std::string EncodeUtf8(std::u32string_view s);

}  // namespace OvyraEngine
