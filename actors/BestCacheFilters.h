#pragma once
// What the registry's pools hand out first: a pooled object of the table id being made.
#include <cstdint>

#include "actors/DropObj.h"
#include "actors/Monster.h"
#include "framework/PoolEx.h"

namespace OvyraExtend {

class MonBestCacheFilter final : public IPoolExBestCachedFilter<Monster> {
 public:
  explicit MonBestCacheFilter(uint16_t id = 0) : searchingId(id) {}
  bool matchBest(Monster* m) override { return m->configId == searchingId; }
  uint16_t searchingId;
};

class DropBestCacheFilter final : public IPoolExBestCachedFilter<DropObj> {
 public:
  explicit DropBestCacheFilter(uint16_t id = 0) : searchingId(id) {}
  bool matchBest(DropObj* d) override { return d->configId == searchingId; }
  uint16_t searchingId;
};

}  // namespace OvyraExtend
