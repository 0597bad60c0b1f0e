// The version list parser: ranges, dependencies and every way outside data can be wrong.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "resources/VersionInfo.h"
#include "resources/VersionInfoWriter.h"

using namespace OvyraExtend::Game::ResourceLoader;

namespace {

// Lower-case hex padded to 32 digits, the form the parser accepts as a name. Md5(0) ends in
// "abc0".
std::string Md5(int i) { return fmt::format("{:032x}", i + 0xabc0); }

// Gives each entry its own CRC and size, for example 0x1003 and 103 for entry 3, so a mixed-up
// entry shows in the values. The limits and dependencies are left to the test.
std::vector<VersionEntry> Entries(int n) {
  std::vector<VersionEntry> v;
  for (int i = 0; i < n; ++i) v.push_back({Md5(i), 0x1000u + i, 100u + i, {}});
  return v;
}

// Keeps the order of the list, so the comparisons check order as well as membership.
std::vector<std::string> Names(const std::vector<ResourceInfoPtr>& v) {
  std::vector<std::string> out;
  for (auto& e : v) out.push_back(e->Name);
  return out;
}

// Overwrites four bytes in place, low byte first. The caller must make sure that at + 4 lies
// within the data; offset 4 holds the entry count.
void PutU32(std::vector<uint8_t>& d, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) d[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

// Entries below B are bytes-load, those from B up to F are first-load, and both limits are cut to
// the entry count. With N=4, F=2, B=0 entries 0 and 1 are first-load. Entries 2 and 3 are in
// neither group but still count towards Count().
TEST(LoaderVersionInfo, RangesSplitEntriesIntoBytesAndFirstLoad) {
  struct Case {
    int n;
    uint32_t f, b;
    std::vector<int> bytes, first;
  } cases[] = {
      {3, 3, 1, {0}, {1, 2}},
      {3, 1, 3, {0, 1, 2}, {}},  // B > F: everything below B is bytes-load
      {4, 2, 0, {}, {0, 1}},
      {3, 0, 0, {}, {}},
      {2, 0xFFFFFFFFu, 0xFFFFFFFFu, {0, 1}, {}},
      {0, 5, 5, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("N={} F={} B={}", c.n, c.f, c.b));
    VersionInfo vi;
    auto data = WriteVersionInfo(Entries(c.n), c.f, c.b);
    std::string err;
    ASSERT_TRUE(vi.Setup(data, true, &err)) << err;
    EXPECT_TRUE(vi.IsLoaded());
    std::vector<std::string> bytes, first;
    for (int i : c.bytes) bytes.push_back(Md5(i));
    for (int i : c.first) first.push_back(Md5(i));
    EXPECT_EQ(Names(vi.GetBytesDeps()), bytes);
    EXPECT_EQ(Names(vi.GetLoadDeps()), first);
    EXPECT_EQ(vi.Count(), static_cast<size_t>(c.n));
  }
}

TEST(LoaderVersionInfo, EntriesAndDependenciesResolveToNames) {
  auto e = Entries(4);
  // Indexes may point forwards or backwards, and entries 0 and 2 may name each other. The result
  // holds just the names listed by the entry itself: entry 0 gives 2 and 3, although 2 in turn
  // names 0.
  e[0].DepIndexes = {2, 3};
  e[2].DepIndexes = {0};
  VersionInfo vi;
  ASSERT_TRUE(vi.Setup(WriteVersionInfo(e, 4, 0), true));
  auto info = vi.GetResourceInfo(Md5(0));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->CRCValue, 0x1000u);
  EXPECT_EQ(info->Size, 100u);
  EXPECT_EQ(info->DepsCount, 2);
  ASSERT_NE(vi.GetAllDependencies(Md5(0)), nullptr);
  EXPECT_EQ(*vi.GetAllDependencies(Md5(0)), (std::vector<std::string>{Md5(2), Md5(3)}));
  EXPECT_EQ(*vi.GetAllDependencies(Md5(2)), (std::vector<std::string>{Md5(0)}));
  // No dependencies and unknown names both give none.
  EXPECT_EQ(vi.GetAllDependencies(Md5(1)), nullptr);
  EXPECT_TRUE(vi.GetResourceInfo(Md5(1))->Deps.empty());
  EXPECT_EQ(vi.GetAllDependencies(Md5(9)), nullptr);
  EXPECT_EQ(vi.GetResourceInfo(Md5(9)), nullptr);
  EXPECT_EQ(vi.GetResourceCRC(Md5(3)), 0x1003u);
  // An unknown name gives CRC 0, not an error, so 0 alone does not prove that the name is listed.
  EXPECT_EQ(vi.GetResourceCRC(Md5(9)), 0u);
  EXPECT_EQ(vi.CopyInfos().size(), 4u);
}

TEST(LoaderVersionInfo, BadDataIsRejectedAndLeavesTheListUnloaded) {
  using EditEntries = std::function<void(std::vector<VersionEntry>&)>;
  using EditBytes = std::function<void(std::vector<uint8_t>&)>;
  const EditEntries keep = [](auto&) {};
  const EditBytes asIs = [](auto&) {};
  // Each case spoils a list that would otherwise parse. The entries edit runs before writing and
  // gives well-formed bytes with bad content; the bytes edit runs afterwards and breaks the
  // layout. For three entries the valid dependency indexes are 0 to 2, so 3 is already out of
  // range. The cut table keeps 16 + 82 + 7 = 105 bytes, which ends inside the third entry.
  struct Case {
    const char* what;
    EditEntries entries;
    EditBytes bytes;
    const char* error;  // a part of the message
  } cases[] = {
      {"dependency index equal to N", [](auto& e) { e[1].DepIndexes = {3}; }, asIs, "Out of range"},
      {"dependency index far out", [](auto& e) { e[0].DepIndexes = {0, 0xFFFFFFFFu}; }, asIs, "Out of range"},
      {"duplicate name", [](auto& e) { e[2].Name = e[0].Name; }, asIs, "same key"},
      {"upper-case name", [](auto& e) { e[1].Name = "ABCDEF0123456789ABCDEF0123456789"; }, asIs, "MD5 name"},
      {"path in the name", [](auto& e) { e[1].Name = "../../../../../../../etc/passwd0"; }, asIs, "MD5 name"},
      {"short name", [](auto& e) { e[1].Name = "abc"; }, asIs, "MD5 name"},
      {"oversized entry", [](auto& e) { e[2].Size = 0x80000000u; }, asIs, "exceeds"},
      {"truncated entry table", keep, [](auto& d) { d.resize(16 + 41 * 2 + 7); }, "truncated"},
      {"truncated dependency block", [](auto& e) { e[0].DepIndexes = {1, 2}; },
       [](auto& d) { d.pop_back(); }, "truncated"},
      {"truncated header", keep, [](auto& d) { d.resize(15); }, "truncated"},
      {"huge entry count on a short file", keep, [](auto& d) { PutU32(d, 4, 0xFFFFFFFFu); }, "truncated"},
      {"count one too many", keep, [](auto& d) { PutU32(d, 4, 4); }, "truncated"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto e = Entries(3);
    c.entries(e);
    auto data = WriteVersionInfo(e, 3, 1);
    c.bytes(data);
    VersionInfo vi;
    std::string err;
    // A new VersionInfo per case, so failure must leave it unloaded and empty, with no entries
    // kept from before the faulty spot.
    EXPECT_FALSE(vi.Setup(data, true, &err));
    EXPECT_NE(err.find(c.error), std::string::npos) << err;
    EXPECT_FALSE(vi.IsLoaded());
    EXPECT_EQ(vi.Count(), 0u);
    EXPECT_TRUE(vi.GetBytesDeps().empty());
  }
}

TEST(LoaderVersionInfo, FailedParseKeepsTheEarlierList) {
  VersionInfo vi;
  ASSERT_TRUE(vi.Setup(WriteVersionInfo(Entries(2), 2, 0), true));
  auto bad = WriteVersionInfo(Entries(5), 5, 0);
  // Five entries need 16 + 5 * 41 = 221 bytes, so 40 bytes end inside the first one. The failed
  // Setup must not touch the two entries already held.
  bad.resize(40);
  EXPECT_FALSE(vi.Setup(bad, true));
  EXPECT_TRUE(vi.IsLoaded());
  EXPECT_EQ(vi.Count(), 2u);
  EXPECT_EQ(vi.GetLoadDeps().size(), 2u);
}

TEST(LoaderVersionInfo, MaximumSizeAndTrailingBytesAreAccepted) {
  auto e = Entries(1);
  // The limit itself is still allowed. One extra byte after the last entry is ignored, whereas one
  // byte too few is an error.
  e[0].Size = VersionInfo::MaxResourceSize;
  auto data = WriteVersionInfo(e, 1, 0, 0xDEADBEEF);
  data.push_back(0x55);
  VersionInfo vi;
  ASSERT_TRUE(vi.Setup(data, false));
  EXPECT_EQ(vi.GetResourceInfo(Md5(0))->Size, VersionInfo::MaxResourceSize);
}
