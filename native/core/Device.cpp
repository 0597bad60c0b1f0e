// Device queries: pattern match of device texts, memory figures, real time.
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/core/Clock.h"
#include "native/core/OvyraExtendNative.h"

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// '*' and '?' over the whole text, case-insensitive; linear back-tracking on the last '*'.
bool Glob(std::string_view p, std::string_view s) {
  size_t pi = 0, si = 0, star = std::string_view::npos, mark = 0;
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == '?' || (p[pi] != '*' && Lower(p[pi]) == Lower(s[si])))) {
      ++pi;
      ++si;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = si;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      si = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

bool ContainsNoCase(std::string_view hay, std::string_view needle) {
  if (needle.size() > hay.size()) return false;
  for (size_t i = 0; i + needle.size() <= hay.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && Lower(hay[i + k]) == Lower(needle[k])) ++k;
    if (k == needle.size()) return true;
  }
  return false;
}

}  // namespace

extern "C" {

// A pattern with '*' or '?' must match the whole device text; a plain name matches
// where it occurs in it ("Adreno 630" in "Qualcomm Adreno 630"). Empty never matches.
int32_t Vade_Match(const char* needle, const char* haystack) {
  if (!needle || !haystack || !*needle) return 0;
  std::string_view p(needle), s(haystack);
  if (p.find_first_of("*?") != std::string_view::npos) return Glob(p, s) ? 1 : 0;
  return ContainsNoCase(s, p) ? 1 : 0;
}

int64_t Vade_GetSystemTotalMemeorySize(void) {
  struct sysinfo si;
  if (sysinfo(&si) != 0) return 0;
  return static_cast<int64_t>(si.totalram) * si.mem_unit / 1024;
}

int64_t Vade_GetCurrentMemUsage(void) {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long long pages = 0, resident = 0;
  int n = std::fscanf(f, "%lld %lld", &pages, &resident);
  std::fclose(f);
  if (n != 2) return 0;
  return static_cast<int64_t>(resident) * sysconf(_SC_PAGESIZE) / 1024;
}

int64_t Vade_GetRealTime(void) { return OvyraEngine::Clock::Get().MonotonicMs(); }

}  // extern "C"
