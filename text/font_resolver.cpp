// Face names to font files: a local "fonts" folder, our substitution list,
// then fontconfig.
#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/log.h"
#include "platform/directory.h"
#include "text/font_library.h"

namespace quib {

namespace {

// forceBold asks fontconfig for the bold weight of the family even when the caller did not ask for
// bold.
struct Substitute {
  const char* faceName;
  const char* family;
  bool forceBold;
};

// Free faces with the same metrics (or at least the same character) as
// the faces documents name.
constexpr Substitute kSubstitutes[] = {
    {"Arial", "Liberation Sans", false},
    {"Times New Roman", "Liberation Serif", false},
    {"Courier New", "Liberation Mono", false},
    {"Impact", "Liberation Sans Narrow", true},
    {"Verdana", "DejaVu Sans", false},
    {"Wingdings", "DejaVu Sans", false},
    {"Webdings", "DejaVu Sans", false},
};

// A "fonts" folder beside the player (or in its installed share folder)
// comes first, then one in the working directory.
std::string localFontFile(const std::string& name) {
  // A name that is empty, or contains '/' or "..", is not looked up in the folders at all and
  // falls through to the substitution list and fontconfig.
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
    return {};
  }
  std::vector<std::filesystem::path> folders;
  // Each data directory's "fonts" folder is searched first, then "fonts" relative to the working
  // directory.
  for (const std::string& data : dataDirectories()) folders.push_back(std::filesystem::path(data) / "fonts");
  folders.emplace_back("fonts");
  for (const std::filesystem::path& folder : folders) {
    // Extensions are tried in this order and the first regular file wins. The error_code form
    // reports an unreadable path as "not found" instead of throwing.
    for (const char* extension : {".ttf", ".otf", ".TTF", ".OTF"}) {
      std::error_code error;
      std::filesystem::path candidate = folder / (name + extension);
      if (std::filesystem::is_regular_file(candidate, error)) return candidate.string();
    }
  }
  return {};
}

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// The pattern asks for an outline font of the family, weight and slant. The configured and default
// substitutions are applied before matching, and FcFontMatch gives its best match, which can be
// another family.
std::string matchWithFontconfig(const std::string& family, bool bold, bool italic) {
  Pattern pattern(FcPatternCreate());
  if (!pattern) return {};
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match) return {};
  FcChar8* file = nullptr;
  // The file name belongs to `match`. It is copied into the returned string before `match` is
  // destroyed at the end of the function.
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) return {};
  return reinterpret_cast<const char*>(file);
}

}  // namespace

std::string resolveFace(const std::string& name, bool bold, bool italic) {
  std::string local = localFontFile(name);
  if (!local.empty()) return local;
  std::string family = name;
  // Names are compared exactly, case included, and the first entry that matches is used.
  for (const Substitute& s : kSubstitutes) {
    if (name == s.faceName) {
      family = s.family;
      // Bold is only ever added here, never removed: a bold Impact stays bold.
      bold = bold || s.forceBold;
      break;
    }
  }
  std::string file = matchWithFontconfig(family, bold, italic);
  // Nothing was found for the face. The failure is logged here, and the empty result leaves the
  // caller to choose what to do.
  if (file.empty()) log("No font file found for the face %s.\n", name.c_str());
  return file;
}

}  // namespace quib
