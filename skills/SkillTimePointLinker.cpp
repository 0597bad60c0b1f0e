// Linking of one posture's time points into chains and blocks.
#include "skills/SkillProviders.h"

namespace OvyraExtend {

namespace {

enum class Close { If, Group, Trace, Bullet };

// The rows after the head at i, up to and including the row that closes the block, become
// the block's chain (an IF's ELSE starts its false chain). A nested block is one member of
// the chain; a trace block does not nest trace blocks. The list running out ends the block
// with the rows seen.
void LinkBlock(size_t& i, SkillTimePointList& list, Close kind) {
  BaseSkillTimePoint* head = list[i].get();
  BaseSkillTimePoint** first = kind == Close::If ? &head->TrueBlock : &head->Block;
  BaseSkillTimePoint* prev = nullptr;
  for (++i; i < list.size(); ++i) {
    BaseSkillTimePoint* row = list[i].get();
    if (first) {
      *first = row;
      first = nullptr;
    } else {
      prev->Next = row;
    }
    prev = row;
    const BlockType type = row->blockType;
    if (!(kind == Close::Trace && type == BlockType::START_NEWTIME)) SkillDataProvider::processControl(i, list);
    switch (kind) {
      case Close::If:
        if (type == BlockType::ELSE) {
          row->Next = nullptr;
          first = &head->FalseBlock;
        } else if (type == BlockType::END) {
          row->Next = nullptr;
          return;
        }
        break;
      case Close::Group:
        if (type == BlockType::GROUP_END) {
          row->Next = nullptr;
          return;
        }
        break;
      case Close::Trace:
        if (type == BlockType::END_NEWTIME) {
          row->Next = nullptr;
          return;
        }
        break;
      case Close::Bullet:
        if (type == BlockType::BULLET_END) {
          row->Next = nullptr;
          return;
        }
        break;
    }
  }
}

}  // namespace

void SkillDataProvider::walkTimePoints(size_t& i, SkillTimePointList& list) {
  BaseSkillTimePoint* prev = nullptr;
  for (; i < list.size(); ++i) {
    BaseSkillTimePoint* row = list[i].get();
    if (prev) prev->Next = row;
    prev = row;
    processControl(i, list);
  }
}

bool SkillDataProvider::processControl(size_t& i, SkillTimePointList& list) {
  switch (list[i]->blockType) {
    case BlockType::IF: processIf(i, list); return true;
    case BlockType::GROUP: processGroup(i, list); return true;
    case BlockType::START_NEWTIME: processTrace(i, list); return true;
    case BlockType::BULLET_START: processBullet(i, list); return true;
    default: return false;
  }
}

void SkillDataProvider::processIf(size_t& i, SkillTimePointList& list) { LinkBlock(i, list, Close::If); }
void SkillDataProvider::processGroup(size_t& i, SkillTimePointList& list) { LinkBlock(i, list, Close::Group); }
void SkillDataProvider::processTrace(size_t& i, SkillTimePointList& list) { LinkBlock(i, list, Close::Trace); }
void SkillDataProvider::processBullet(size_t& i, SkillTimePointList& list) { LinkBlock(i, list, Close::Bullet); }

}  // namespace OvyraExtend
