// The sample package serves fishing and wedding processions: every job's clip bundles hold
// the clips the players ask for, the rod and basket templates, the rig's rod bone and the
// sedan mount's seats are there.
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "actors/PlayerWedding.h"
#include "tests/actors/actor_fixture.h"
#include "tests/support/SourceTree.h"

using namespace actor_fixture;

namespace {

// A file that cannot be opened reads as an empty string, which the JSON parser then rejects with
// an exception.
std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Asset names by bundle name.
std::map<std::string, std::set<std::string>> Bundles() {
  std::map<std::string, std::set<std::string>> out;
  auto m = nlohmann::json::parse(Read(OvyraTest::SamplesDir() / "bundles" / "manifest.json"));
  // An entry is made only when an asset is inserted, so a bundle without assets does not appear in
  // the map at all.
  for (const auto& b : m["bundles"])
    for (const auto& a : b["assets"]) out[b["output"].get<std::string>()].insert(a["name"].get<std::string>());
  return out;
}

// The non-empty clip-bundle names of the sample job models.
std::vector<std::string> JobFamilies() {
  std::istringstream in(Read(OvyraTest::SamplesDir() / "configs" / "player" / "actor_model.csv"));
  std::string line;
  std::getline(in, line);
  size_t column = 0;
  // The header is walked comma by comma. For the last cell comma is npos, so substr takes the rest
  // of the line and at becomes npos, which ends the loop.
  for (size_t at = 0, i = 0; at != std::string::npos; ++i) {
    size_t comma = line.find(',', at);
    if (line.substr(at, comma - at) == "sSpeAssetBundleName") column = i;
    at = comma == std::string::npos ? comma : comma + 1;
  }
  std::vector<std::string> out;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream row(line);
    // Cells are split at every comma without regard to quotes, so no cell up to the wanted column
    // may contain one.
    for (std::string c; std::getline(row, c, ',');) cells.push_back(c);
    // A row that ends before the column is skipped, just like an empty cell.
    if (column < cells.size() && !cells[column].empty()) out.push_back(cells[column]);
  }
  return out;
}

// Searches depth first, the starting transform included, and returns the first match, or null when
// the name is nowhere below it.
Transform* Named(Transform* t, const std::string& name) {
  if (t->gameObject()->name() == name) return t;
  for (Transform* c : t->children())
    if (Transform* f = Named(c, name)) return f;
  return nullptr;
}

using PlayerSamples = ActorFixture;

TEST_F(PlayerSamples, EveryJobHasItsFishingAndWeddingClips) {
  const auto bundles = Bundles();
  const std::vector<std::string> families = JobFamilies();
  ASSERT_FALSE(families.empty());
  for (const std::string& f : families) {
    SCOPED_TRACE(f);
    const std::string base = "Props/Art/Character/Role/Animation/" + f + "/";
    // This has to be an ASSERT: the at() calls below throw on a missing bundle.
    ASSERT_TRUE(bundles.count(base + "diaoyu") && bundles.count(base + "jiehun") && bundles.count(base + "juqing"));
    for (int s = 1; s <= 6; ++s) EXPECT_TRUE(bundles.at(base + "diaoyu").count("DiaoYu" + std::to_string(s)));
    // The names come from the class that plays them, so a clip added there is demanded of every
    // job here as well.
    for (const std::string& n : PlayerWeddingObj::WeddingActionRunName) EXPECT_TRUE(bundles.at(base + "jiehun").count(n)) << n;
    EXPECT_TRUE(bundles.at(base + "jiehun").count("PaoXiuQiu"));
    EXPECT_TRUE(bundles.at(base + "juqing").count("Walk"));
  }
  // The sets are compared whole: an extra asset in this bundle fails the test just as a missing
  // one does.
  EXPECT_EQ(bundles.at(Player::kDiaoYuPrefab), (std::set<std::string>{"yu_gan", "yu_lou"}));
  EXPECT_TRUE(bundles.count(PlayerWeddingObj::kBallPart));
}

TEST_F(PlayerSamples, RigRodAndSedanHaveTheirBonesAndClips) {
  const auto src = OvyraTest::SamplesDir() / "bundles" / "src";
  Ref<GameObject> rig = Template::Parse("rig", Read(src / "player_rig.json"))->Instantiate();
  EXPECT_TRUE(Named(rig->transform(), "diao_yu"));
  Ref<GameObject> rod = Template::Parse("yu_gan", Read(src / "diaoyu_rod.json"))->Instantiate();
  ASSERT_TRUE(rod->GetComponent<Animation>());
  // The rod carries the same six clip names as the players' fishing bundles.
  for (int s = 1; s <= 6; ++s) EXPECT_TRUE(rod->GetComponent<Animation>()->GetClip("DiaoYu" + std::to_string(s)));
  EXPECT_TRUE(Template::Parse("yu_lou", Read(src / "diaoyu_basket.json"))->Instantiate());
  Ref<GameObject> sedan = Template::Parse("00011", Read(src / "ride_sedan.json"))->Instantiate();
  ASSERT_TRUE(sedan->GetComponent<Animation>());
  EXPECT_TRUE(Named(sedan->transform(), "ride"));
  for (const std::string& seat : PlayerWeddingObj::monPosModelNames) EXPECT_TRUE(Named(sedan->transform(), seat)) << seat;
  // Checked last, so it also covers errors logged while the templates were parsed and
  // instantiated.
  EXPECT_TRUE(errors.empty());
}

}  // namespace
