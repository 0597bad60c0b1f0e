// bundlebuild: makes asset bundle files (docs/formats/assetbundle.md).
//   bundlebuild <manifest.json> <output dir>   every bundle the manifest lists
//   bundlebuild --folder <dir> <output file>    one bundle of a folder's files by extension
// Source paths are relative to the manifest (or the folder) and may not leave it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/bundle/BundleWriter.h"
#include "engine/bundle/Template.h"

namespace fs = std::filesystem;
using nlohmann::json;
using OvyraEngine::BundleAssetKind;
using OvyraEngine::BundleWriter;

namespace {

// Being a runtime_error, it reaches the handler in main like any library exception, while
// FromManifest can catch this type alone to put the bundle's name in front.
struct BuildError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::vector<uint8_t> ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f) throw BuildError("cannot read " + p.string());
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// A source path under base; absolute paths and ".." steps are refused.
fs::path Source(const fs::path& base, const std::string& rel) {
  // The root name test catches Windows paths such as "C:x.png", which have a drive but do not
  // count as absolute.
  fs::path p(rel);
  if (rel.empty() || p.is_absolute() || p.has_root_name()) throw BuildError("source path must be relative: " + rel);
  // Compares whole path steps, so "a..b.png" passes, while "a/../b.png" is refused even though it
  // would end up inside the base.
  for (const auto& part : p)
    if (part == "..") throw BuildError("source path leaves the folder: " + rel);
  return base / p;
}

// What one bundle holds, for the check that its templates name only its own textures.
struct BundleContents {
  std::set<std::string> textures;
  // Parsed descriptions are kept until all assets are in, so a template may come before the
  // textures it names.
  std::vector<std::pair<std::string, json>> templates;

  void Check() const {
    for (const auto& [name, desc] : templates)
      for (const std::string& t : OvyraEngine::Template::TextureNames(desc))
        if (!textures.count(t)) throw BuildError("template " + name + " names the texture " + t + ", which its bundle does not hold");
  }
};

// Parses the template to prove it is readable and records its description for
// BundleContents::Check. The bundle gets the caller's bytes, not the parsed form. Any parse
// failure is rethrown with the template's name.
void CheckTemplate(const std::string& name, const std::vector<uint8_t>& b, BundleContents& contents) {
  try {
    auto t = OvyraEngine::Template::Parse(name, std::string(b.begin(), b.end()));
    contents.templates.emplace_back(name, t->description());
  } catch (const std::exception& e) {
    throw BuildError(std::string("template ") + name + ": " + e.what());
  }
}

// Also gives this error when j is not an object, since contains is then false.
std::string Str(const json& j, const char* key) {
  if (!j.contains(key) || !j[key].is_string()) throw BuildError(std::string("missing text field \"") + key + "\"");
  return j[key].get<std::string>();
}

void AddAsset(BundleWriter& w, const fs::path& base, const json& a, BundleContents& contents) {
  const std::string name = Str(a, "name");
  const std::string kind = Str(a, "kind");
  const bool compress = a.value("compress", false);
  // Runs only in the branches that call it, so audio, animation and shader entries need no "file"
  // field.
  auto file = [&] { return ReadFile(Source(base, Str(a, "file"))); };
  if (kind == "template") {
    // An inline "template" object wins over "file" and is stored as its compact JSON text.
    auto b = a.contains("template") ? [&] { auto s = a["template"].dump(); return std::vector<uint8_t>(s.begin(), s.end()); }()
                                    : file();
    // Has to come before the Add below, which moves the bytes away.
    CheckTemplate(name, b, contents);
    w.Add(BundleAssetKind::Template, name, std::move(b), -1, compress);
  } else if (kind == "texture") {
    contents.textures.insert(name);
    // The texture goes in before its sprites because each sprite entry passes on the index
    // returned here; the other kinds pass -1 or leave the argument out.
    const int tex = w.Add(BundleAssetKind::Texture, name, file(), -1, compress);
    for (const auto& s : a.value("sprites", json::array())) {
      json desc = json::object();
      // Rect and pivot are copied only when given, so the stored description shows which ones the
      // manifest left out.
      if (s.contains("rect")) desc["rect"] = s["rect"];
      if (s.contains("pivot")) desc["pivot"] = s["pivot"];
      w.Add(BundleAssetKind::Sprite, Str(s, "name"), desc.dump(), tex);
    }
  } else if (kind == "text") {
    w.Add(BundleAssetKind::Text, name, file(), -1, compress);
  } else if (kind == "bytes") {
    w.Add(BundleAssetKind::Bytes, name, file(), -1, compress);
  } else if (kind == "audio") {
    // Described by manifest fields alone: an entry with only a name and kind gives length 0.0,
    // frequency 44100 and channels 1.
    json d = {{"length", a.value("length", 0.0)}, {"frequency", a.value("frequency", 44100)},
              {"channels", a.value("channels", 1)}};
    w.Add(BundleAssetKind::AudioClip, name, d.dump());
  } else if (kind == "animation") {
    json d = {{"length", a.value("length", 1.0)}, {"wrapMode", a.value("wrapMode", 0)}};
    w.Add(BundleAssetKind::AnimationClip, name, d.dump());
  } else if (kind == "shader") {
    // Without a "shader" field the shader goes by the asset's own name.
    json d = {{"name", a.value("shader", name)}, {"tags", a.value("tags", json::object())},
              {"supported", a.value("supported", true)}};
    w.Add(BundleAssetKind::Shader, name, d.dump());
  } else {
    throw BuildError("asset " + name + ": unknown kind " + kind);
  }
}

void Write(const fs::path& out, const std::vector<uint8_t>& bytes) {
  // A bare file name has no parent, and there is then no folder to create.
  if (out.has_parent_path()) fs::create_directories(out.parent_path());
  std::ofstream f(out, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!f) throw BuildError("cannot write " + out.string());
  std::cout << out.string() << " (" << bytes.size() << " bytes)\n";
}

int FromManifest(const fs::path& manifest, const fs::path& outDir) {
  // With exceptions off, a manifest that is missing or malformed comes back as discarded and gets
  // the same message as one of the wrong shape.
  json m = json::parse(std::ifstream(manifest), nullptr, false);
  if (m.is_discarded() || !m.is_object() || !m.contains("bundles") || !m["bundles"].is_array())
    throw BuildError(manifest.string() + ": not a manifest (an object with a \"bundles\" array)");
  // Empty for a bare "manifest.json", which makes source paths relative to the current directory.
  const fs::path base = manifest.parent_path();
  for (const auto& b : m["bundles"]) {
    // Writer and contents start afresh for each bundle, so a texture in one bundle does not
    // satisfy a template in another.
    BundleWriter w;
    BundleContents contents;
    for (const auto& a : b.value("assets", json::array())) AddAsset(w, base, a, contents);
    const std::string out = Str(b, "output");
    try {
      // Runs before the write, so a bundle that fails is not written; bundles listed earlier are
      // already on disk by then.
      contents.Check();
    } catch (const BuildError& e) {
      throw BuildError(out + ": " + e.what());
    }
    // The output name passes the same path check as sources, which keeps it under outDir;
    // "ui/main.bundle" creates the ui folder.
    Write(Source(outDir, out), w.Build());
  }
  return 0;
}

int FromFolder(const fs::path& dir, const fs::path& out) {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files.push_back(e.path());
  // Directory iteration has no specified order; sorting gives the same asset order on each run.
  std::sort(files.begin(), files.end());
  BundleWriter w;
  BundleContents contents;
  for (const auto& p : files) {
    const std::string ext = p.extension().string();
    // The path inside dir without its extension, with forward slashes on every platform:
    // "ui/icon.png" becomes "ui/icon". Files differing only in extension share a name.
    const std::string name = fs::relative(p, dir).replace_extension().generic_string();
    auto bytes = ReadFile(p);
    // The comparison is case-sensitive, so "A.PNG" is stored as plain bytes.
    if (ext == ".json") {
      CheckTemplate(name, bytes, contents);
      w.Add(BundleAssetKind::Template, name, std::move(bytes));
    } else if (ext == ".png") {
      contents.textures.insert(name);
      w.Add(BundleAssetKind::Texture, name, std::move(bytes));
    } else if (ext == ".txt") {
      w.Add(BundleAssetKind::Text, name, std::move(bytes));
    } else {
      w.Add(BundleAssetKind::Bytes, name, std::move(bytes), -1, true);
    }
  }
  // Waits for the whole folder, since "a.json" sorts before a "z.png" it may name.
  contents.Check();
  Write(out, w.Build());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 4 && std::string(argv[1]) == "--folder") return FromFolder(argv[2], argv[3]);
    if (argc == 3) return FromManifest(argv[1], argv[2]);
    std::cerr << "usage: bundlebuild <manifest.json> <output dir>\n       bundlebuild --folder <dir> <output file>\n";
    // Exit code 2 means wrong arguments, 1 a failed build.
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "bundlebuild: " << e.what() << "\n";
    return 1;
  }
}
