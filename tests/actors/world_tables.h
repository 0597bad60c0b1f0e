#pragma once
// The sample tables of the world objects, read through the configuration hub from the
// sample folder, with single tables replaced where a test needs other rows.
#include <filesystem>
#include <map>
#include <string>

#include "actors/ActorProviders.h"
#include "framework/DataManager.h"
#include "tests/actors/actor_fixture.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TempDir.h"

namespace actor_fixture {

class WorldTables : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    namespace fs = std::filesystem;
    // A copy, so that a test may replace a table without touching the samples.
    fs::create_directories(dir / "data");
    fs::copy(OvyraTest::SamplesDir() / "configs", dir / "data" / "configs", fs::copy_options::recursive);
    DataManager::localCSV = true;
    DataManager::csvPath = dir.string();
    Reload();
  }
  void TearDown() override {
    DataManager::Reset();
    DataManager::localCSV = false;
    DataManager::csvPath.reset();
    ActorFixture::TearDown();
  }
  // Replaces one table (path under data/) and reads every provider again.
  void Replace(const std::string& table, const std::string& text) {
    dir.Write(std::filesystem::path("data") / table, text);
    Reload();
  }
  // The client's own providers, made afresh by the hub, read the copied tables.
  void Reload() {
    DataManager::Reset();
    ASSERT_TRUE(DataManager::monsterDataProvider && DataManager::langDataProvider && DataManager::wujiangDataProvider &&
                DataManager::itemDataProvider && DataManager::collectionDataProvider && DataManager::globalDataProvider);
    DataManager::globalDataProvider->Load();
    DataManager::monsterDataProvider->Load();
    DataManager::langDataProvider->Load();
    DataManager::wujiangDataProvider->Load();
    DataManager::itemDataProvider->Load();
    DataManager::collectionDataProvider->Load();
  }

  OvyraTest::TempDir dir{"world-tables"};
};

}  // namespace actor_fixture
