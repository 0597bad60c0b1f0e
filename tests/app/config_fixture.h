#pragma once
// A package made from the sample folder (or from given tables), the loading panel as a
// built-in template, and frame stepping helpers for the configuration tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "framework/DataManager.h"
#include "app/ViewLoader.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/bundle/Template.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/ui/UIElements.h"
#include "interop/Vade.h"
#include "tools/pkgbuild/PackageWriter.h"
#include "tests/support/SourceTree.h"
#include "tests/support/LogCapture.h"

namespace configtest {

inline std::filesystem::path SamplesDir() { return OvyraTest::SamplesDir(); }

// A package in a fresh temporary folder, made current for package reads.
class TempPackage {
 public:
  TempPackage() {
    char tmpl[] = "/tmp/cfgpkgXXXXXX";
    root_ = mkdtemp(tmpl);
  }
  ~TempPackage() { std::filesystem::remove_all(root_); }
  // The sample tables, with `replace` overriding or adding files by data path (an empty
  // text removes the file).
  bool WriteSamples(const std::map<std::string, std::string>& replace = {}) {
    OvyraTools::PackageWriter w;
    std::string error;
    auto dir = SamplesDir();
    for (auto it = std::filesystem::recursive_directory_iterator(dir / "configs");
         it != std::filesystem::recursive_directory_iterator(); ++it) {
      if (!it->is_regular_file()) continue;
      auto rel = std::filesystem::relative(it->path(), dir).generic_string();
      if (replace.count(rel)) continue;
      std::string bytes;
      if (!OvyraTools::PackageWriter::ReadFile(it->path(), bytes) || !w.AddFile(rel, bytes, &error)) return false;
    }
    for (const auto& [path, text] : replace)
      if (!text.empty() && !w.AddFile(path, text, &error)) return false;
    return w.Write(root_) && OvyraExtend::Vade::SetAPKPath(root_.string()) == 1;
  }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

// The loading panel as the application carries it: Canvas and the "oLoadingPanel" template.
inline void MakeLoadingPanel() {
  using namespace OvyraEngine;
  static bool registered = false;
  if (!registered) {
    Template::RegisterComponent("Slider", [](GameObject& go, const nlohmann::json&) { go.AddComponent<Slider>(); });
    Template::RegisterComponent("Text", [](GameObject& go, const nlohmann::json&) { go.AddComponent<Text>(); });
    Template::RegisterComponent("RawImage", [](GameObject& go, const nlohmann::json&) { go.AddComponent<RawImage>(); });
    registered = true;
  }
  GameObject::Create("Canvas");
  auto tpl = Template::Parse("oLoadingPanel", R"({"name":"oLoadingPanel","children":[
      {"name":"oImageBg","components":[{"type":"RawImage"}]},
      {"name":"oLoadingTips","components":[{"type":"Text"}]},
      {"name":"oProgress","components":[{"type":"Slider"}],
       "children":[{"name":"oLoadingText","components":[{"type":"Text"}]}]}]})");
  Resources::Register("oLoadingPanel", tpl);
}

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OvyraEngine::Debug::SetEcho(false);
    OvyraEngine::ProcessState::ResetAll();
  }
  void TearDown() override {
    OvyraEngine::ProcessState::ResetAll();
  }
  // A host for routines.
  OvyraEngine::Ref<OvyraEngine::ScriptBehaviour> Host() {
    if (!host_) host_ = OvyraEngine::GameObject::Create("host")->AddComponent<OvyraEngine::ScriptBehaviour>();
    return host_;
  }
  // Steps frames until the routine is done, at most `limit`; answers the frames stepped.
  static int StepUntilDone(const OvyraEngine::Ref<OvyraEngine::Coroutine>& co, int limit = 500) {
    int frames = 0;
    while (co && !co->IsDone() && frames < limit) {
      OvyraEngine::Engine::Frame(0.016f);
      ++frames;
    }
    return frames;
  }

  TempPackage pkg;
  OvyraTest::LogCapture log;

 private:
  OvyraEngine::Ref<OvyraEngine::ScriptBehaviour> host_;
};

}  // namespace configtest
