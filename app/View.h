#pragma once
// A component that hears facade messages by name.
#include <string>

#include "app/Base.h"
#include "app/Message.h"

namespace OvyraExtend {

class View : public Base, public IView {
  OVYRA_TYPE(View)
 public:
  void OnMessage(IMessage*) override {}
};

// The framework's message view: keeps the text of the last progress or status message.
class AppView final : public View {
  OVYRA_TYPE(AppView)
 public:
  void OnMessage(IMessage* message) override;
  const std::string& message() const { return message_; }

 protected:
  void Awake() override;

 private:
  std::string message_;
};

}  // namespace OvyraExtend
