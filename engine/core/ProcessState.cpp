/*
 * Collects named reset callbacks in one mutex-guarded list and runs them from a sorted copy. The
 * copy lets a running reset register again without deadlocking; such a registration waits for the
 * next ResetAll.
 */
#include "engine/core/ProcessState.h"

#include <algorithm>
#include <exception>
#include <mutex>

#include "engine/core/Log.h"

namespace OvyraEngine {

namespace {

struct Entry {
  std::string name;
  ProcessState::Layer layer;
  std::function<void()> reset;
  size_t seq;
};

// Registrations run during static initialisation, in any order across files.
struct Registry {
  std::mutex lock;
  std::vector<Entry> entries;
  size_t seq = 0;
};

// Built on first use, so a registration from another file's static initialiser finds it
// constructed.
Registry& R() {
  static Registry r;
  return r;
}

std::vector<Entry> Ordered() {
  Registry& r = R();
  std::vector<Entry> out;
  {
    std::lock_guard g(r.lock);
    out = r.entries;
  }
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
    if (a.layer != b.layer) return a.layer > b.layer;
    // Higher seq goes first: within one layer, seq 5 resets before seq 2. seq is unique, so the
    // unstable sort still gives one fixed order.
    return a.seq > b.seq;
  });
  return out;
}

}  // namespace

bool ProcessState::OnReset(std::string_view name, Layer layer, std::function<void()> reset) {
  Registry& r = R();
  std::lock_guard g(r.lock);
  for (Entry& e : r.entries) {
    if (e.name == name) {
      // seq stays as it was, so a replaced entry keeps its original age within its layer.
      e.layer = layer;
      e.reset = std::move(reset);
      return true;
    }
  }
  r.entries.push_back({std::string(name), layer, std::move(reset), r.seq++});
  return true;
}

void ProcessState::ResetAll() {
  // Run outside the lock: a reset may register (a first use of a lazily made static).
  for (Entry& e : Ordered()) {
    try {
      // An empty function is skipped; calling it would throw.
      if (e.reset) e.reset();
    } catch (const std::exception& ex) {
      Debug::LogError("ProcessState: reset \"" + e.name + "\" failed: " + ex.what());
    } catch (...) {
      Debug::LogError("ProcessState: reset \"" + e.name + "\" failed");
    }
  }
}

std::vector<std::string> ProcessState::Names() {
  std::vector<std::string> out;
  for (Entry& e : Ordered()) out.push_back(e.name);
  return out;
}

}  // namespace OvyraEngine
