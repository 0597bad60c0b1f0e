#pragma once
// Where the configuration hub and the resource manager report start-up progress; the
// loading view is the one in the client.
#include <string>

namespace OvyraExtend {

class ILoadingProgress {
 public:
  virtual ~ILoadingProgress() = default;
  // 0..1 of the bar.
  virtual float GetCurrentProgress() const = 0;
  virtual void SetProgress(float progress) = 0;
  virtual void SetProcessStepText(float nPro, const std::string& sStepText) = 0;
  virtual void SetProcessNumOrText(float nPro, const std::string& sShowText) = 0;
  // The share of the bar given to the steps before the tables.
  virtual float PreProcessStep() const = 0;
};

}  // namespace OvyraExtend
