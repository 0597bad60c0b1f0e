// Util's text helpers and file reads on any input: the first byte picks the helper, the rest
// is its text. Every refusal is an exception of the project's own; a file read outside the
// client's folders is refused whatever the path looks like.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/Application.h"
#include "engine/core/Boxed.h"
#include "engine/core/Exception.h"
#include "framework/Util.h"

namespace {

using namespace OvyraEngine;
using OvyraExtend::Util;

std::filesystem::path& Root() {
  static std::filesystem::path root = [] {
    auto p = std::filesystem::temp_directory_path() / ("ovyra_fuzz_util_" + std::to_string(getpid()));
    std::filesystem::create_directories(p / "package");
    std::filesystem::create_directories(p / "files");
    std::ofstream(p / "package" / "a.txt") << "abc";
    ApplicationFacts f;
    f.dataPath = (p / "package").string();
    f.persistentDataPath = (p / "files").string();
    Application::SetFacts(f);
    return p;
  }();
  return root;
}

bool Inside(const std::string& path) {
  std::error_code ec;
  auto real = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  if (ec || path.find('\0') != std::string::npos) return false;
  for (const char* sub : {"package", "files"}) {
    auto root = std::filesystem::weakly_canonical(Root() / sub);
    auto [r, q] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (r == root.end()) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Root();
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (data[0] % 8) {
      case 0: Util::HexToColor(text); break;
      case 1: Util::IpToLong(text); break;
      case 2: Util::Uid(text); break;
      case 3: Util::Int(Box(text)); break;
      case 4: Util::Float(Box(text)); break;
      case 5: Util::Long(Box(text)); break;
      case 6:
      case 7: {
        // Relative paths start in the package folder, as the client's do.
        std::string path = !text.empty() && text[0] == '/' ? text : (Root() / "package" / text).string();
        const bool inside = Inside(path);
        bool refused = false;
        try {
          if (data[0] % 8 == 6)
            Util::GetFileText(path);
          else
            Util::md5file(path);
        } catch (const OvyraExtend::UnauthorizedAccessException&) {
          refused = true;
        } catch (const Exception& e) {
          // md5file wraps the refusal's text behind its own.
          const std::string what = e.what();
          refused = what.rfind("md5file() fail, error:Access to the path '", 0) == 0 ||
                    what == "md5file() fail, error:the path has a NUL character in it";
        }
        // Outside the folders every read is refused; inside, none is refused for its place.
        if (refused == inside) __builtin_trap();
        break;
      }
    }
  } catch (const Exception&) {
    // the helper's own refusal
  }
  return 0;
}
