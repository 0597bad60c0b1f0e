#pragma once
// Messages sent through the facade, and the command and view interfaces that receive them.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Type.h"

namespace OvyraExtend {

class IMessage {
 public:
  virtual ~IMessage() = default;
  virtual const std::string& Name() const = 0;
  virtual OvyraEngine::Ref<OvyraEngine::Object> Body() const = 0;
  virtual void SetBody(OvyraEngine::Ref<OvyraEngine::Object> body) = 0;
  // Empty when the message has no type (not the same as an empty text).
  virtual const std::optional<std::string>& Type() const = 0;
  virtual void SetType(std::optional<std::string> type) = 0;
  virtual std::string ToString() const = 0;
};

class Message final : public OvyraEngine::Object, public IMessage {
  OVYRA_TYPE(Message)
 public:
  explicit Message(std::string name, OvyraEngine::Ref<OvyraEngine::Object> body = nullptr,
                   std::optional<std::string> type = std::nullopt)
      : m_name(std::move(name)), m_type(std::move(type)), m_body(std::move(body)) {}
  const std::string& Name() const override { return m_name; }
  OvyraEngine::Ref<OvyraEngine::Object> Body() const override { return m_body; }
  void SetBody(OvyraEngine::Ref<OvyraEngine::Object> body) override { m_body = std::move(body); }
  const std::optional<std::string>& Type() const override { return m_type; }
  void SetType(std::optional<std::string> type) override { m_type = std::move(type); }
  // "Notification Name: <name>\nBody:<body or null>\nType:<type or null>"
  std::string ToString() const override;

 private:
  std::string m_name;
  std::optional<std::string> m_type;
  OvyraEngine::Ref<OvyraEngine::Object> m_body;
};

class ICommand {
 public:
  virtual ~ICommand() = default;
  virtual void Execute(IMessage* message) = 0;
};

class ControllerCommand : public OvyraEngine::Object, public ICommand {
  OVYRA_TYPE(ControllerCommand)
 public:
  void Execute(IMessage*) override {}
};

class IView {
 public:
  virtual ~IView() = default;
  virtual void OnMessage(IMessage* message) = 0;
};

// A command class: a name for logs and a way to make a fresh default-constructed instance.
struct CommandClass {
  std::string name;
  std::function<OvyraEngine::Ref<OvyraEngine::Object>()> create;
  explicit operator bool() const { return static_cast<bool>(create); }
};

template <class T>
CommandClass CommandOf() {
  return {T::StaticType()->Name(), [] { return OvyraEngine::Ref<OvyraEngine::Object>(new T()); }};
}

}  // namespace OvyraExtend
