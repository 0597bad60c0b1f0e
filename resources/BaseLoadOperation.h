#pragma once
// The handle of one asynchronous load. The loader polls Update once per frame while the
// operation is in its in-progress list; requesters wait on IsDone.
#include <string>

#include "engine/core/Object.h"
#include "resources/BaseLoadedResource.h"

namespace OvyraExtend::Game::ResourceLoader {

class BaseLoadOperation : public OvyraEngine::Object {
 public:
  // true: poll again next frame; false: the operation's time in the list is over.
  virtual bool Update() = 0;
  virtual bool IsDone() const = 0;
  virtual void OnInit(const std::string& name) {
    Name = name;
    IsReleased = false;
  }
  virtual void OnRelease() {
    IsReleased = true;
    LoadedResource.Reset();
  }
  bool MoveNext() const { return !IsDone(); }

  OvyraEngine::Ref<BaseLoadedResource> LoadedResource;
  bool IsReleased = false;
  std::string Name;
};

// An operation that waits for a read or open to finish and then takes one last step.
class BaseDiskLoadOperation : public BaseLoadOperation {
 public:
  bool Update() override {
    if (!done && downloadIsDone()) {
      FinishDownload();
      done = true;
    }
    return !done;
  }
  bool IsDone() const override { return done; }
  void OnRelease() override {
    BaseLoadOperation::OnRelease();
    done = false;
    error.clear();
  }
  virtual bool downloadIsDone() const = 0;
  virtual void FinishDownload() = 0;

  std::string error;

 protected:
  bool done = false;
};

}  // namespace OvyraExtend::Game::ResourceLoader
