/*
 * Parses Wavefront OBJ text one line at a time into an ObjModel. parseObj clears the model, splits
 * the text on '\n' and passes each line to one ObjParser. The parser strips '#' comments, splits
 * the line into words and dispatches on the first word. Indices are resolved against the counts
 * read so far, so a face can only refer to elements defined earlier. The current smoothing bits
 * carry forward to every later face. The first bad line stops parsing and sets the error as
 * "source:line: message".
 */
#include "tools/obj_reader.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace quib {

namespace {

// Spaces, tabs and CR all separate words, so CRLF files parse like LF files. Runs of separators
// never produce empty words.
std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

std::string quoted(std::string_view word) {
  std::string s(1, '\'');
  s.append(word);
  s.push_back('\'');
  return s;
}

// from_chars rejects a leading '+', so one is dropped first. The whole word must be consumed, so
// "1.5x" fails.
bool toFloat(std::string_view word, float& out) {
  if (!word.empty() && word[0] == '+') word.remove_prefix(1);
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  return ec == std::errc() && end == word.data() + word.size();
}

// Unlike toFloat, a leading '+' is not accepted here.
bool toInt(std::string_view word, int64_t& out) {
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  return ec == std::errc() && end == word.data() + word.size();
}

class ObjParser {
 public:
  ObjParser(const std::string& source, ObjModel& model, std::string& error)
      : source_(source), model_(model), error_(error) {}

  bool line(std::string_view text) {
    // The line count goes up before any early return, so messages give 1-based line numbers that
    // count blank and comment lines too.
    ++lineNumber_;
    if (size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
    const std::vector<std::string_view> w = splitWords(text);
    if (w.empty()) return true;
    if (w[0] == "v") return vector(w, 3, 3, model_.positions, 1);
    if (w[0] == "vt") return vector(w, 1, 3, model_.texcoords, 0);
    if (w[0] == "vn") return vector(w, 3, 3, model_.normals, 0);
    if (w[0] == "f") return face(w);
    if (w[0] == "s") return smoothing(w);
    return true;  // groups, objects, materials, lines and the rest carry nothing we embed
  }

 private:
  bool fail(const std::string& what) {
    error_ = source_ + ":" + std::to_string(lineNumber_) + ": " + what;
    return false;
  }

  // "v x y z [w]", "vt u [v [w]]", "vn x y z": extra values are ignored.
  bool vector(const std::vector<std::string_view>& w, size_t least, size_t used,
              std::vector<Vec4>& out, float wValue) {
    // least is the minimum number of values (3 for v and vn, 1 for vt); missing components stay 0.
    // The fourth component is always wValue, so "vt 0.5" gives (0.5, 0, 0, 0) and a written w goes
    // into z.
    if (w.size() < least + 1) return fail("too few values after " + quoted(w[0]));
    float c[3] = {0, 0, 0};
    for (size_t i = 0; i < used && i + 1 < w.size(); ++i) {
      if (!toFloat(w[i + 1], c[i])) return fail(quoted(w[i + 1]) + " is not a number");
    }
    out.push_back({c[0], c[1], c[2], wValue});
    return true;
  }

  // An OBJ index: 1-based, or negative counting back from the newest.
  bool index(std::string_view word, size_t count, int32_t& out) {
    int64_t i = 0;
    // With count 5: "2" gives 1, "-1" gives 4, while "6", "-6" and "0" all fail.
    if (!toInt(word, i) || i == 0) return fail("bad index " + quoted(word));
    const int64_t resolved = i > 0 ? i - 1 : static_cast<int64_t>(count) + i;
    if (resolved < 0 || resolved >= static_cast<int64_t>(count)) {
      return fail("index " + std::to_string(i) + " refers to no element (" + std::to_string(count) +
                  " so far)");
    }
    out = static_cast<int32_t>(resolved);
    return true;
  }

  // "p", "p/t", "p//n" or "p/t/n".
  bool corner(std::string_view word, ObjCorner& c) {
    // "7//3" splits into "7", "", "3", and the empty texture part is skipped. An empty position
    // part, as in "/2", fails because toInt rejects empty text.
    std::string_view parts[3];
    int n = 0;
    size_t start = 0;
    while (n < 3) {
      size_t slash = word.find('/', start);
      parts[n++] = word.substr(start, slash == std::string_view::npos ? slash : slash - start);
      if (slash == std::string_view::npos) break;
      start = slash + 1;
    }
    if (!index(parts[0], model_.positions.size(), c.position)) return false;
    if (n > 1 && !parts[1].empty() && !index(parts[1], model_.texcoords.size(), c.texcoord)) {
      return false;
    }
    if (n > 2 && !parts[2].empty() && !index(parts[2], model_.normals.size(), c.normal)) return false;
    return true;
  }

  // Every corner is checked before any triangle is added, so a bad corner adds nothing for this
  // face. A polygon of n corners becomes n − 2 triangles fanned from the first corner: a b c d
  // gives (a, b, c) and (a, c, d).
  bool face(const std::vector<std::string_view>& w) {
    if (w.size() < 4) return fail("a face needs at least three corners");
    std::vector<ObjCorner> corners(w.size() - 1);
    for (size_t i = 0; i < corners.size(); ++i) {
      if (!corner(w[i + 1], corners[i])) return false;
    }
    for (size_t i = 1; i + 1 < corners.size(); ++i) {
      ObjTriangle t;
      t.corner[0] = corners[0];
      t.corner[1] = corners[i];
      t.corner[2] = corners[i + 1];
      t.smoothGroups = smoothGroups_;
      model_.triangles.push_back(t);
    }
    return true;
  }

  bool smoothing(const std::vector<std::string_view>& w) {
    if (w.size() < 2) return fail("'s' needs a group number or 'off'");
    int64_t group = 0;
    if (w[1] == "off") {
      smoothGroups_ = 0;
    } else if (toInt(w[1], group) && group >= 0) {
      // Group n sets bit (n − 1) % 32, so "s 33" sets the same bit as "s 1". "s 32" sets bit 31,
      // which makes the int32 negative.
      smoothGroups_ = group == 0 ? 0 : static_cast<int32_t>(uint32_t{1} << ((group - 1) % 32));
    } else {
      return fail("bad smoothing group " + quoted(w[1]));
    }
    return true;
  }

  const std::string& source_;
  ObjModel& model_;
  std::string& error_;
  int lineNumber_ = 0;
  int32_t smoothGroups_ = 0;
};

}  // namespace

bool parseObj(std::string_view text, const std::string& source, ObjModel& model, std::string& error) {
  model = ObjModel{};
  ObjParser parser(source, model, error);
  size_t start = 0;
  // Looping while start <= size handles a last line with no newline. Text ending in '\n' yields
  // one final empty line, which is skipped.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (!parser.line(text.substr(start, end - start))) return false;
    start = end + 1;
  }
  return true;
}

// Binary mode keeps CR bytes as they are; splitWords then treats them as separators.
bool readObjFile(const std::string& path, ObjModel& model, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open \"" + path + "\"";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parseObj(text.str(), path, model, error);
}

}  // namespace quib
