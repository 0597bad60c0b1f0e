#pragma once
// Pools of the mesh widgets: a stack of reusable objects and, on top of it, one pool of
// lists per element type whose lists come back empty. Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Log.h"

namespace OvyraExtend {

// Elements are owned by the pool while stacked and by the caller between Get and Release.
template <class T>
class UIObjectPool {
 public:
  using Action = std::function<void(T*)>;
  UIObjectPool(Action actionOnGet = nullptr, Action actionOnRelease = nullptr)
      : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}
  UIObjectPool(const UIObjectPool&) = delete;
  UIObjectPool& operator=(const UIObjectPool&) = delete;

  // The most recently released element, or a new one.
  T* Get() {
    T* element;
    if (m_Stack.empty()) {
      element = new T();
      ++countAll;
    } else {
      element = m_Stack.back().release();
      m_Stack.pop_back();
    }
    if (m_ActionOnGet) m_ActionOnGet(element);
    return element;
  }
  // The element released just before is not stacked twice: two users would share it.
  void Release(T* element) {
    if (!element) return;
    if (!m_Stack.empty() && m_Stack.back().get() == element) {
      OvyraEngine::Debug::LogError("Internal error. Trying to destroy object that is already released to pool.");
      return;
    }
    if (m_ActionOnRelease) m_ActionOnRelease(element);
    m_Stack.emplace_back(element);
  }
  int countActive() const { return countAll - countInactive(); }
  int countInactive() const { return static_cast<int>(m_Stack.size()); }

  int countAll = 0;

 private:
  std::vector<std::unique_ptr<T>> m_Stack;
  Action m_ActionOnGet;
  Action m_ActionOnRelease;
};

template <class T>
class UIListPool {
 public:
  static std::vector<T>* Get() { return pool().Get(); }
  static void Release(std::vector<T>* list) { pool().Release(list); }
  static UIObjectPool<std::vector<T>>& pool() {
    // Lives as long as the process: lists may be released during static teardown.
    static auto* p = new UIObjectPool<std::vector<T>>(nullptr, [](std::vector<T>* l) { l->clear(); });
    return *p;
  }
};

// One line of a UI text in its vertex stream, 6 stream vertices per character.
class Line {
 public:
  Line(int startVertexIndex, int length)
      : _startVertexIndex(startVertexIndex),
        _endVertexIndex(startVertexIndex + length * 6 - 1),
        _vertexCount(length * 6) {}
  int StartVertexIndex() const { return _startVertexIndex; }
  int EndVertexIndex() const { return _endVertexIndex; }
  int VertexCount() const { return _vertexCount; }

 private:
  int _startVertexIndex, _endVertexIndex, _vertexCount;
};

}  // namespace OvyraExtend
