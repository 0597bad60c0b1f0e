#pragma once
// A component that hears facade messages by name.
#include <string>
#include <vector>

#include "framework/Base.h"
#include "framework/Message.h"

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

  // The drawing hook, headless: what would be drawn, in order. First the message label in
  // the rectangle (10, 120, 960, 50), then the developer hint lines below it.
  struct Label {
    float x, y, width, height;
    std::string text;
  };
  std::vector<Label> OnGUI() const;

 protected:
  void Awake() override;

 private:
  std::string message_;
};

}  // namespace OvyraExtend
