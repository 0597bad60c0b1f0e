// Model loads of the actor fuzz targets: held while a run's messages are handled, as a real
// load is still on its way, then answered with nothing at the run's end. Every wait ends, so
// no waiting request keeps its actor alive for the rest of the fuzzing session.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "actors/ActorMgr.h"

namespace held_loads {

using Done = std::function<void(const OvyraExtend::ResourceManager::Objects&)>;

inline std::vector<Done>& Waiting() {
  static std::vector<Done> w;
  return w;
}

inline void Install() {
  OvyraExtend::ActorMgr::Instance()->loadAsset = [](const std::string&, const std::string&, Done done) {
    Waiting().push_back(std::move(done));
  };
}

// An answer may ask for another load; that one is answered in the same pass.
inline void AnswerAll() {
  while (!Waiting().empty()) {
    auto now = std::move(Waiting());
    Waiting().clear();
    for (auto& done : now) done(nullptr);
  }
}

}  // namespace held_loads
