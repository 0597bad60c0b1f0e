#pragma once
// Reading a parsed table into records by column name, shared by the small table providers.
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "interop/CSVDocument.h"

namespace OvyraExtend {

// A column of the wrong type is reported and ends the table's rows; start-up goes on.
template <class T, class F>
void ReadTableRows(const OvyraEngine::Ref<CSVDocument>& doc, const char* table, F&& add) {
  if (!doc) return;
  try {
    auto factory = CSVDocument::CSVDataReader<T>::Build(doc);
    factory.ParseRows(doc.Get(), doc->RowCount(), add);
  } catch (const std::exception& e) {
    OvyraEngine::Debug::LogError(OvyraEngine::Format("{0}: {1}", table, e.what()));
  }
}

}  // namespace OvyraExtend
