/*
 * Parses a CSV table with the native reader and serves its cells by column and row. A load parses
 * into a native document and then builds a column object for each native column. With
 * fetchDataBack the columns copy their cells and the document is freed at once; without it the
 * document stays open and is read cell by cell. Document and columns share a holder, whose pointer
 * and generation number tell a column whether its native side can still be read.
 */
#include "interop/CSVDocument.h"

namespace OvyraExtend {

using OvyraEngine::Ref;

OVYRA_TYPE_IMPL(CSVDocument, OvyraEngine::Object, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

// Nested classes carry the enclosing class in their script-visible name.
const OvyraEngine::Type* CSVDocument::Column::StaticType() {
  static const OvyraEngine::Type* t = OvyraEngine::Type::Register(
      {"CSVDocument+Column", "", OvyraEngine::kGameModule, OvyraEngine::Object::StaticType(), 0, nullptr});
  return t;
}
const OvyraEngine::Type* CSVDocument::CSVKeyIndexer::StaticType() {
  static const OvyraEngine::Type* t = OvyraEngine::Type::Register(
      {"CSVDocument+CSVKeyIndexer", "", OvyraEngine::kGameModule, OvyraEngine::Object::StaticType(), 0, nullptr});
  return t;
}

thread_local CSVDocument::Data CSVDocument::Column::_sData;

namespace {
const char* kInvalidType = "Invalid Requested Value Type";
}

// ---- document ----

CSVDocument::CSVDocument() = default;

CSVDocument::~CSVDocument() { Destroy(); }

template <class F>
int32_t CSVDocument::Load(bool fetchDataBack, F parse) {
  if (!m_NativePtr || !m_NativePtr->doc) {
    if (!m_NativePtr) m_NativePtr = std::make_shared<NativeHolder>();
    m_NativePtr->doc = ::CSVD_Create();
  }
  // The number rises before the parse, so columns of an earlier load go stale even when this parse
  // fails, while those built below record the new one. A column made at generation 1 finds 2 here
  // and stops reading, though doc is not null.
  ++m_NativePtr->generation;
  int32_t rc = parse(m_NativePtr->doc);
  bool ok = rc == CSV_OK;
  // Cells have to be copied while the document exists, so this comes before the destroy. After a
  // failed parse it is skipped, and the columns and counts of the previous load stay.
  if (ok) FetchData(fetchDataBack);
  if (!ok || fetchDataBack) {
    ::CSVD_Destroy(m_NativePtr->doc);
    m_NativePtr->doc = nullptr;
  }
  return rc;
}

int32_t CSVDocument::LoadFromPkgFileWithError(const std::string& path, bool isMd5Name, bool fetchDataBack) {
  return Load(fetchDataBack, [&](void* doc) { return ::CSVD_LoadFromPkgFile(doc, path.c_str(), isMd5Name ? 1 : 0); });
}

bool CSVDocument::LoadFromString(const std::string& text, bool fetchDataBack) {
  return Load(fetchDataBack, [&](void* doc) {
           // The string loader reports success as any nonzero value, which is mapped here to the
           // one code Load accepts.
           return ::CSVD_LoadFromString(doc, text.c_str()) != 0 ? CSV_OK : 0;
         }) == CSV_OK;
}

void CSVDocument::FetchData(bool fetchDataBack) {
  void* doc = m_NativePtr->doc;
  m_nColumnCount = ::CSVD_GetColumnCount(doc);
  m_nRowCount = ::CSVD_GetRowCount(doc);
  m_ColNameIdxMap.clear();
  std::vector<Ref<Column>> cols;
  cols.reserve(static_cast<size_t>(m_nColumnCount));
  for (int32_t i = 0; i < m_nColumnCount; ++i) {
    auto c = OvyraEngine::MakeRef<Column>(m_NativePtr, ::CSVD_GetColumnByIndex(doc, i), fetchDataBack);
    // With headers id, name, id the map ends as id to 2 and name to 1, so column 0 can be reached
    // only by index.
    m_ColNameIdxMap[c->Name()] = i;  // a later column of the same name wins
    cols.push_back(std::move(c));
  }
  m_Columns = std::move(cols);
}

Ref<CSVDocument::Column> CSVDocument::GetColumn(int32_t index) const {
  if (index < 0 || index >= m_nColumnCount || static_cast<size_t>(index) >= m_Columns.size()) return nullptr;
  return m_Columns[static_cast<size_t>(index)];
}

Ref<CSVDocument::Column> CSVDocument::GetColumn(const std::string& name) const {
  return GetColumn(GetColumnIndex(name));
}

int32_t CSVDocument::GetColumnIndex(const std::string& name) const {
  auto it = m_ColNameIdxMap.find(name);
  return it == m_ColNameIdxMap.end() ? -1 : it->second;
}

void CSVDocument::Destroy() {
  if (m_NativePtr && m_NativePtr->doc) {
    ::CSVD_Destroy(m_NativePtr->doc);
    // The holder itself is kept: columns still referenced elsewhere see the null document, and a
    // later load goes on counting from the same generation, so they do not become current again.
    m_NativePtr->doc = nullptr;
  }
  m_Columns.clear();
  m_nColumnCount = 0;
  m_nRowCount = 0;
  m_ColNameIdxMap.clear();
}

// ---- column ----

namespace {
template <class T, class F>
std::optional<std::vector<T>> Copy(void* col, int32_t rows, F get) {
  std::vector<T> v(static_cast<size_t>(rows));
  if (rows > 0) get(col, v.data(), 0, rows);
  // The result holds a vector even for zero rows, so a column of an empty table still counts as
  // copied: reading its row 0 throws the index exception, not the invalid type one.
  return v;
}
}  // namespace

CSVDocument::Column::Column(std::shared_ptr<NativeHolder> owner, void* col, bool fetchDataBack) {
  const char* name = ::CSVC_GetName(col);
  m_sName = name ? name : "";
  m_eType = static_cast<ValueType>(::CSVC_GetType(col));
  m_nRowCount = ::CSVC_GetRowCount(col);
  m_boCommented = ::CSVC_GetCommented(col) != 0;
  if (!fetchDataBack) {
    m_NativePtr = col;
    // Read before the move below, which leaves owner null.
    m_Generation = owner->generation;
    m_Owner = std::move(owner);
    return;
  }
  const int32_t n = m_nRowCount;
  // At most one array is filled, chosen by the stored type. A getter that uses another array finds
  // it unset and throws, because m_NativePtr stays null in a copied column.
  switch (m_eType) {
    case ValueType::Float: m_F32s = Copy<float>(col, n, ::CSVC_GetValuesF32); break;
    case ValueType::Integer8:
    case ValueType::Boolean: m_I8s = Copy<int8_t>(col, n, ::CSVC_GetValuesI8); break;
    case ValueType::UInteger8: m_U8s = Copy<uint8_t>(col, n, ::CSVC_GetValuesU8); break;
    case ValueType::Integer16: m_I16s = Copy<int16_t>(col, n, ::CSVC_GetValuesI16); break;
    case ValueType::UInteger16: m_U16s = Copy<uint16_t>(col, n, ::CSVC_GetValuesU16); break;
    case ValueType::Integer32: m_I32s = Copy<int32_t>(col, n, ::CSVC_GetValuesI32); break;
    case ValueType::UInteger32: m_U32s = Copy<uint32_t>(col, n, ::CSVC_GetValuesU32); break;
    case ValueType::Integer64: m_I64s = Copy<int64_t>(col, n, ::CSVC_GetValuesI64); break;
    case ValueType::UInteger64: m_U64s = Copy<uint64_t>(col, n, ::CSVC_GetValuesU64); break;
    case ValueType::String: {
      std::vector<const char*> ptrs(static_cast<size_t>(n));
      // The native call hands out only text addresses. The strings are copied next because Load
      // destroys the document as soon as the columns are built.
      if (n > 0) ::CSVC_GetValuesPtr(col, ptrs.data(), 0, n);
      m_Strings.emplace();
      m_Strings->reserve(ptrs.size());
      for (const char* p : ptrs) m_Strings->emplace_back(p ? p : "");
      break;
    }
  }
}

void* CSVDocument::Column::Native() const {
  // Null covers a copied column, a destroyed document, and a document parsed again since this
  // column was made.
  if (!m_NativePtr || !m_Owner || !m_Owner->doc || m_Owner->generation != m_Generation) return nullptr;
  return m_NativePtr;
}

template <class T>
T CSVDocument::Column::Read(const std::optional<std::vector<T>>& copied, int32_t row, T Data::*member) const {
  // A copied column checks the row and throws when it is out of range. An on-demand column instead
  // returns T{}, such as 0, when the native read reports failure.
  if (copied) {
    if (row < 0 || static_cast<size_t>(row) >= copied->size())
      throw OvyraEngine::IndexOutOfRangeException("Index was outside the bounds of the array.");
    return (*copied)[static_cast<size_t>(row)];
  }
  void* col = Native();
  if (!col) throw OvyraEngine::Exception(kInvalidType);
  if (!::CSVC_GetValue(col, &_sData, row)) return T{};
  return _sData.*member;
}

float CSVDocument::Column::GetFloat(int32_t row) const { return Read(m_F32s, row, &Data::f32); }
int8_t CSVDocument::Column::GetInteger8(int32_t row) const { return Read(m_I8s, row, &Data::i8); }
uint8_t CSVDocument::Column::GetUInteger8(int32_t row) const { return Read(m_U8s, row, &Data::u8); }
int16_t CSVDocument::Column::GetInteger16(int32_t row) const { return Read(m_I16s, row, &Data::i16); }
uint16_t CSVDocument::Column::GetUInteger16(int32_t row) const { return Read(m_U16s, row, &Data::u16); }
int32_t CSVDocument::Column::GetInteger32(int32_t row) const { return Read(m_I32s, row, &Data::i32); }
uint32_t CSVDocument::Column::GetUInteger32(int32_t row) const { return Read(m_U32s, row, &Data::u32); }
int64_t CSVDocument::Column::GetInteger64(int32_t row) const { return Read(m_I64s, row, &Data::i64); }
uint64_t CSVDocument::Column::GetUInteger64(int32_t row) const { return Read(m_U64s, row, &Data::u64); }
bool CSVDocument::Column::GetBoolean(int32_t row) const { return GetInteger8(row) != 0; }

std::string CSVDocument::Column::GetString(int32_t row) const {
  if (m_Strings) {
    if (row < 0 || static_cast<size_t>(row) >= m_Strings->size())
      throw OvyraEngine::IndexOutOfRangeException("Index was outside the bounds of the array.");
    return (*m_Strings)[static_cast<size_t>(row)];
  }
  void* col = Native();
  // A number's bytes are no text address: reading them as one would follow a wild pointer.
  if (!col || m_eType != ValueType::String) throw OvyraEngine::Exception(kInvalidType);
  if (!::CSVC_GetValue(col, &_sData, row) || !_sData.str) return std::string();
  return _sData.str;
}

CSVDocument::Value CSVDocument::Column::GetValue(int32_t row) const {
  switch (m_eType) {
    case ValueType::Float: return GetFloat(row);
    case ValueType::Integer8: return GetInteger8(row);
    case ValueType::UInteger8: return GetUInteger8(row);
    case ValueType::Integer16: return GetInteger16(row);
    case ValueType::UInteger16: return GetUInteger16(row);
    case ValueType::Integer32: return GetInteger32(row);
    case ValueType::UInteger32: return GetUInteger32(row);
    case ValueType::Integer64: return GetInteger64(row);
    case ValueType::UInteger64: return GetUInteger64(row);
    case ValueType::String: return GetString(row);
    // The comparison yields a bool, so the variant holds its bool alternative and not int8_t: a
    // stored 1 becomes true.
    case ValueType::Boolean: return GetInteger8(row) != 0;
  }
  return std::monostate{};
}

Ref<CSVDocument::CSVKeyIndexer> CSVDocument::Column::CreateIndexer() const {
  const void* values = nullptr;
  bool copied = false;
  auto pick = [&](const auto& arr) {
    // Kept apart from the values pointer, because data() of an empty vector may be null although
    // the column was copied.
    copied = arr.has_value();
    if (copied) values = arr->data();
  };
  switch (m_eType) {
    case ValueType::Integer8: pick(m_I8s); break;
    case ValueType::UInteger8: pick(m_U8s); break;
    case ValueType::Integer16: pick(m_I16s); break;
    case ValueType::UInteger16: pick(m_U16s); break;
    case ValueType::Integer32: pick(m_I32s); break;
    case ValueType::UInteger32: pick(m_U32s); break;
    case ValueType::Integer64: pick(m_I64s); break;
    case ValueType::UInteger64: pick(m_U64s); break;
    // Float, string and boolean columns get no index, although booleans share the int8_t array
    // with Integer8.
    default: return nullptr;
  }
  if (!copied) return nullptr;
  void* ix = ::CSVI_Create(static_cast<int32_t>(m_eType), values, m_nRowCount);
  if (!ix) return nullptr;
  return OvyraEngine::MakeRef<CSVKeyIndexer>(ix);
}

// ---- key index ----

int32_t CSVDocument::CSVKeyIndexer::FindIndex(int64_t key) const {
  // After Destroy a lookup gives -1, the same answer as for an absent key.
  return m_NativePtr ? ::CSVI_FindIndex(m_NativePtr, key) : -1;
}

void CSVDocument::CSVKeyIndexer::Destroy() {
  if (m_NativePtr) {
    ::CSVI_Destroy(m_NativePtr);
    // Cleared so that the destructor, which calls Destroy again, does not free the index twice.
    m_NativePtr = nullptr;
  }
}

}  // namespace OvyraExtend
