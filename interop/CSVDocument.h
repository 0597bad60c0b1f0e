#pragma once
// Configuration tables: named, typed columns parsed by the native CSV reader, copied into
// typed arrays or read cell by cell from the native document, key indexes over integer
// columns, and records filled from the columns of the same names.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/Exception.h"
#include "native/core/CsvDocument.h"
#include "engine/core/Object.h"
#include "engine/core/TextFormat.h"
#include "engine/core/Type.h"
#include "native/core/OvyraExtendNative.h"

namespace OvyraExtend {

class CSVDocument : public OvyraEngine::Object {
  OVYRA_TYPE(CSVDocument)

 public:
  // The native parser's type codes, under their table-model names.
  enum class ValueType : int32_t {
    Float = OvyraNative::Csv::Float,
    Integer8 = OvyraNative::Csv::Integer8,
    UInteger8 = OvyraNative::Csv::UInteger8,
    Integer16 = OvyraNative::Csv::Integer16,
    UInteger16 = OvyraNative::Csv::UInteger16,
    Integer32 = OvyraNative::Csv::Integer32,
    UInteger32 = OvyraNative::Csv::UInteger32,
    Integer64 = OvyraNative::Csv::Integer64,
    UInteger64 = OvyraNative::Csv::UInteger64,
    String = OvyraNative::Csv::String,
    Boolean = OvyraNative::Csv::Boolean,
  };

  // The 8-byte cell record of the native reads: every member at offset 0.
  using Data = ::CSVData;

  // A cell as a value of its column's own type; monostate for an unknown type.
  using Value = std::variant<std::monostate, float, int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t,
                             uint64_t, std::string, bool>;

  class Column;
  class CSVKeyIndexer;
  template <class T>
  class CSVDataFactory;
  template <class T>
  class CSVDataReader;

  CSVDocument();
  ~CSVDocument() override;
  CSVDocument(const CSVDocument&) = delete;
  CSVDocument& operator=(const CSVDocument&) = delete;

  // 1 = success, anything else is the parser's failure code.
  int32_t LoadFromPkgFileWithError(const std::string& path, bool isMd5Name, bool fetchDataBack);
  bool LoadFromString(const std::string& text, bool fetchDataBack);

  int32_t ColumnCount() const { return m_nColumnCount; }
  int32_t RowCount() const { return m_nRowCount; }
  OvyraEngine::Ref<Column> GetColumn(int32_t index) const;
  OvyraEngine::Ref<Column> GetColumn(const std::string& name) const;
  int32_t GetColumnIndex(const std::string& name) const;
  void Destroy();

  // The native document, shared with the columns that read from it on demand so that a
  // column outliving it (Destroy, a failed reload) sees it gone instead of freed memory.
  struct NativeHolder {
    void* doc = nullptr;
    uint64_t generation = 0;  // bumped by every parse: older native columns are stale
  };

 private:
  template <class F>
  int32_t Load(bool fetchDataBack, F parse);
  void FetchData(bool fetchDataBack);

  std::shared_ptr<NativeHolder> m_NativePtr;
  std::vector<OvyraEngine::Ref<Column>> m_Columns;
  int32_t m_nColumnCount = 0;
  int32_t m_nRowCount = 0;
  std::unordered_map<std::string, int32_t> m_ColNameIdxMap;
};

class CSVDocument::Column : public OvyraEngine::Object {
  OVYRA_TYPE(Column)

 public:
  Column(std::shared_ptr<NativeHolder> owner, void* nativeColumn, bool fetchDataBack);

  const std::string& Name() const { return m_sName; }
  ValueType Type() const { return m_eType; }
  bool Commented() const { return m_boCommented; }

  float GetFloat(int32_t row) const;
  int8_t GetInteger8(int32_t row) const;
  uint8_t GetUInteger8(int32_t row) const;
  int16_t GetInteger16(int32_t row) const;
  uint16_t GetUInteger16(int32_t row) const;
  int32_t GetInteger32(int32_t row) const;
  uint32_t GetUInteger32(int32_t row) const;
  int64_t GetInteger64(int32_t row) const;
  uint64_t GetUInteger64(int32_t row) const;
  std::string GetString(int32_t row) const;
  bool GetBoolean(int32_t row) const;
  Value GetValue(int32_t row) const;

  // A key index over a copied integer column; null for other columns.
  OvyraEngine::Ref<CSVKeyIndexer> CreateIndexer() const;

  // The cells copied at load as stored (booleans as int8_t); null when the column reads
  // on demand or stores another type.
  template <class V>
  const std::vector<V>* CopiedCells() const;

 private:
  template <class T>
  T Read(const std::optional<std::vector<T>>& copied, int32_t row, T Data::*member) const;
  // The native column when it can still be read, else null.
  void* Native() const;

  void* m_NativePtr = nullptr;
  std::shared_ptr<NativeHolder> m_Owner;
  uint64_t m_Generation = 0;
  std::string m_sName;
  ValueType m_eType = ValueType::String;
  int32_t m_nRowCount = 0;
  bool m_boCommented = false;
  std::optional<std::vector<int8_t>> m_I8s;
  std::optional<std::vector<uint8_t>> m_U8s;
  std::optional<std::vector<int16_t>> m_I16s;
  std::optional<std::vector<uint16_t>> m_U16s;
  std::optional<std::vector<int32_t>> m_I32s;
  std::optional<std::vector<uint32_t>> m_U32s;
  std::optional<std::vector<int64_t>> m_I64s;
  std::optional<std::vector<uint64_t>> m_U64s;
  std::optional<std::vector<float>> m_F32s;
  std::optional<std::vector<std::string>> m_Strings;
  // The record every on-demand read goes through; one per thread, so reads of documents
  // kept without fetchDataBack never race each other.
  static thread_local Data _sData;
};

template <class V>
const std::vector<V>* CSVDocument::Column::CopiedCells() const {
  auto cells = [](const auto& copied) -> const std::vector<V>* {
    if constexpr (std::is_same_v<typename std::decay_t<decltype(copied)>::value_type, std::vector<V>>)
      return copied ? &*copied : nullptr;
    else
      return nullptr;
  };
  if constexpr (std::is_same_v<V, int8_t>) return cells(m_I8s);
  else if constexpr (std::is_same_v<V, uint8_t>) return cells(m_U8s);
  else if constexpr (std::is_same_v<V, int16_t>) return cells(m_I16s);
  else if constexpr (std::is_same_v<V, uint16_t>) return cells(m_U16s);
  else if constexpr (std::is_same_v<V, int32_t>) return cells(m_I32s);
  else if constexpr (std::is_same_v<V, uint32_t>) return cells(m_U32s);
  else if constexpr (std::is_same_v<V, int64_t>) return cells(m_I64s);
  else if constexpr (std::is_same_v<V, uint64_t>) return cells(m_U64s);
  else if constexpr (std::is_same_v<V, float>) return cells(m_F32s);
  else if constexpr (std::is_same_v<V, std::string>) return cells(m_Strings);
  else return nullptr;
}

class CSVDocument::CSVKeyIndexer : public OvyraEngine::Object {
  OVYRA_TYPE(CSVKeyIndexer)

 public:
  explicit CSVKeyIndexer(void* native) : m_NativePtr(native) {}
  ~CSVKeyIndexer() override { Destroy(); }
  // The row holding key, or -1.
  int32_t FindIndex(int64_t key) const;
  void Destroy();

 private:
  void* m_NativePtr = nullptr;
};

// ---- record fields bound by name ----

// One public field of a record type: its name and how a cell value is stored into it.
template <class T>
struct CSVField {
  // Stores the cells of rows first .. first + count - 1 of a bound column into records[0 .. count - 1].
  using Reader = std::function<void(T* records, int32_t first, int32_t count)>;

  template <class M>
  CSVField(std::string fieldName, M T::*member);

  std::string name;
  std::function<void(T&, const CSVDocument::Value&)> set;
  // A reader straight from the column's copied cells, so a table's load builds no value per
  // cell; empty for cells read on demand or a type that does not convert, which set reads
  // and reports.
  std::function<Reader(const CSVDocument::Column&)> bind;
};

// A record type T lists its fields in declaration order:
//   static const CSVFieldTable<T>& CSVFields();
template <class T>
using CSVFieldTable = std::vector<CSVField<T>>;

namespace detail {

template <class M>
std::string CSVTypeName() {
  if constexpr (std::is_enum_v<M>)
    return "enum of " + CSVTypeName<std::underlying_type_t<M>>();
  else if constexpr (std::is_same_v<M, std::monostate>)
    return "null";
  else
    return OvyraEngine::TypeOf<M>()->FullName();
}

// Number widening of the record-field table: to a wider type of the same signedness,
// unsigned to a wider signed type, any integer to a floating type, float to double.
template <class S, class M>
constexpr bool CSVWidens() {
  if constexpr (std::is_same_v<S, bool> || std::is_same_v<M, bool> || !std::is_arithmetic_v<S> ||
                !std::is_arithmetic_v<M>)
    return false;
  else if constexpr (std::is_integral_v<S> && std::is_floating_point_v<M>)
    return true;
  else if constexpr (std::is_floating_point_v<S> || std::is_floating_point_v<M>)
    return std::is_floating_point_v<S> && std::is_floating_point_v<M> && sizeof(M) > sizeof(S);
  else if constexpr (std::is_signed_v<S>)
    return std::is_signed_v<M> && sizeof(M) > sizeof(S);
  else
    return sizeof(M) > sizeof(S);
}

template <class M>
M CSVConvert(const CSVDocument::Value& v) {
  if constexpr (std::is_enum_v<M>) {
    return static_cast<M>(CSVConvert<std::underlying_type_t<M>>(v));
  } else {
    return std::visit(
        [](const auto& x) -> M {
          using S = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<S, M>)
            return x;
          else if constexpr (CSVWidens<S, M>())
            return static_cast<M>(x);
          else
            throw OvyraEngine::ArgumentException(OvyraEngine::Format(
                "Object of type '{0}' cannot be converted to type '{1}'.", CSVTypeName<S>(), CSVTypeName<M>()));
        },
        v);
  }
}

template <class M, bool = std::is_enum_v<M>>
struct CSVUnderlying {
  using type = M;
};
template <class M>
struct CSVUnderlying<M, true> {
  using type = std::underlying_type_t<M>;
};

// The reader of cells whose value type is S into a field of type M, by CSVConvert's rules.
template <class S, class T, class M, class Stored>
typename CSVField<T>::Reader CSVReaderOver(M T::*member, const std::vector<Stored>* cells) {
  using U = typename CSVUnderlying<M>::type;
  if constexpr (std::is_same_v<S, U> || CSVWidens<S, U>()) {
    if (!cells) return {};
    return [member, cells](T* records, int32_t first, int32_t count) {
      if (first < 0 || count < 0 || static_cast<size_t>(first) + static_cast<size_t>(count) > cells->size())
        throw OvyraEngine::IndexOutOfRangeException("Index was outside the bounds of the array.");
      const Stored* cell = cells->data() + first;
      for (int32_t i = 0; i < count; ++i) {
        if constexpr (std::is_same_v<S, bool>)
          records[i].*member = static_cast<M>(cell[i] != 0);
        else if constexpr (std::is_same_v<S, std::string>)
          records[i].*member = cell[i];
        else
          records[i].*member = static_cast<M>(static_cast<U>(cell[i]));
      }
    };
  } else {
    return {};
  }
}

template <class T, class M>
typename CSVField<T>::Reader CSVDirectReader(M T::*member, const CSVDocument::Column& c) {
  using VT = CSVDocument::ValueType;
  switch (c.Type()) {
    case VT::Float: return CSVReaderOver<float>(member, c.CopiedCells<float>());
    case VT::Integer8: return CSVReaderOver<int8_t>(member, c.CopiedCells<int8_t>());
    case VT::UInteger8: return CSVReaderOver<uint8_t>(member, c.CopiedCells<uint8_t>());
    case VT::Integer16: return CSVReaderOver<int16_t>(member, c.CopiedCells<int16_t>());
    case VT::UInteger16: return CSVReaderOver<uint16_t>(member, c.CopiedCells<uint16_t>());
    case VT::Integer32: return CSVReaderOver<int32_t>(member, c.CopiedCells<int32_t>());
    case VT::UInteger32: return CSVReaderOver<uint32_t>(member, c.CopiedCells<uint32_t>());
    case VT::Integer64: return CSVReaderOver<int64_t>(member, c.CopiedCells<int64_t>());
    case VT::UInteger64: return CSVReaderOver<uint64_t>(member, c.CopiedCells<uint64_t>());
    case VT::String: return CSVReaderOver<std::string>(member, c.CopiedCells<std::string>());
    case VT::Boolean: return CSVReaderOver<bool>(member, c.CopiedCells<int8_t>());
  }
  return {};
}

}  // namespace detail

template <class T>
template <class M>
CSVField<T>::CSVField(std::string fieldName, M T::*member)
    : name(std::move(fieldName)),
      set([member](T& record, const CSVDocument::Value& v) { record.*member = detail::CSVConvert<M>(v); }),
      bind([member](const CSVDocument::Column& c) { return detail::CSVDirectReader(member, c); }) {}

template <class T>
class CSVDocument::CSVDataFactory {
 public:
  // Fills a new record from row; fields without a column keep T's defaults.
  T Parse(const OvyraEngine::Ref<CSVDocument>& document, int32_t row) { return Parse(document.Get(), row); }
  T Parse(const CSVDocument* document, int32_t row) {
    (void)document;  // the columns were bound by Build
    for (size_t i = 0; i < Cols.size(); ++i) {
      if (i < Readers.size() && Readers[i])
        Readers[i](&Template, row, 1);
      else
        Fields[i]->set(Template, Cols[i]->GetValue(row));
    }
    T result = std::move(Template);
    Template = T();
    return result;
  }

  // Rows 0 .. rows - 1 in order, each new record handed to add. With a reader for every
  // column the records are filled column by column; otherwise row by row through Parse, so
  // a column that does not convert reports at the same row.
  template <class F>
  void ParseRows(const CSVDocument* document, int32_t rows, F&& add) {
    if (Readers.size() != Cols.size() || !std::all_of(Readers.begin(), Readers.end(), [](const auto& r) { return bool(r); })) {
      for (int32_t r = 0; r < rows; ++r) add(Parse(document, r));
      return;
    }
    // A block at a time keeps the records in cache and the buffer small.
    constexpr int32_t kBlock = 256;
    std::vector<T> records(static_cast<size_t>(std::min(rows, kBlock)));
    for (int32_t first = 0; first < rows; first += kBlock) {
      const int32_t count = std::min(kBlock, rows - first);
      if (first > 0) std::fill_n(records.begin(), count, T());
      for (const auto& read : Readers) read(records.data(), first, count);
      for (int32_t i = 0; i < count; ++i) add(std::move(records[static_cast<size_t>(i)]));
    }
  }

  std::vector<OvyraEngine::Ref<Column>> Cols;
  std::vector<const CSVField<T>*> Fields;
  std::vector<typename CSVField<T>::Reader> Readers;  // beside Cols; empty ones go through set
  T Template{};
};

template <class T>
class CSVDocument::CSVDataReader {
 public:
  static CSVDataFactory<T> Build(const OvyraEngine::Ref<CSVDocument>& document) { return Build(document.Get()); }
  static CSVDataFactory<T> Build(const CSVDocument* document) {
    CSVDataFactory<T> f;
    if (!document) return f;
    for (const auto& field : T::CSVFields()) {
      auto col = document->GetColumn(field.name);
      if (!col) continue;
      f.Readers.push_back(field.bind(*col));
      f.Cols.push_back(col);
      f.Fields.push_back(&field);
    }
    return f;
  }
};

}  // namespace OvyraExtend
