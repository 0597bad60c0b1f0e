#pragma once
// A loaded resource the loader keeps in its request table.
#include <string>

#include "engine/core/Object.h"

namespace OvyraExtend::Game::ResourceLoader {

class BaseLoadedResource : public OvyraEngine::Object {
 public:
  explicit BaseLoadedResource(std::string md5Name) : m_MD5Name(std::move(md5Name)) {}
  // Called when the last reference goes.
  virtual void OnUnload(bool isThorough) { (void)isThorough; }

  std::string m_MD5Name;
};

}  // namespace OvyraExtend::Game::ResourceLoader
