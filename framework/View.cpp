/*
 * Keeps the text of the latest update message and lays it out as labels. Awake subscribes the view
 * to the names in Names(), and OnMessage stores the text that OnGUI reads.
 */
#include "framework/View.h"

#include "framework/NotiConst.h"

namespace OvyraExtend {

OVYRA_TYPE_IMPL(View, Base, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)
OVYRA_TYPE_IMPL(AppView, View, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

namespace {
const std::vector<std::string>& Names() {
  // Static, so the pointer Awake passes on outlives the call.
  static const std::vector<std::string> n{NotiConst::UPDATE_MESSAGE, NotiConst::UPDATE_EXTRACT,
                                          NotiConst::UPDATE_DOWNLOAD, NotiConst::UPDATE_PROGRESS};
  return n;
}
}  // namespace

void AppView::Awake() {
  RemoveMessage(this, &Names());
  RegisterMessage(this, &Names());
}

std::vector<AppView::Label> AppView::OnGUI() const {
  std::vector<Label> out{{10, 120, 960, 50, message_}};
  static const char* const hints[] = {
      "Status of the resource updates appears above.",
      "Back key: quit box before the scripts run, the scripts' handler after.",
  };
  // Ten below the message label, which ends at 120 + 50 = 170; the second hint lands at 210.
  float y = 180;
  for (const char* h : hints) {
    out.push_back({10, y, 960, 30, h});
    y += 30;
  }
  return out;
}

void AppView::OnMessage(IMessage* message) {
  for (auto& n : Names())
    if (message->Name() == n) {
      auto body = message->Body();
      // A message without a body clears the old text.
      message_ = body ? body->ToString() : std::string();
      return;
    }
}

}  // namespace OvyraExtend
