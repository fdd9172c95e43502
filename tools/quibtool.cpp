/*
 * The quibtool command line: runQuibtool builds the operator registry once and sends the first
 * argument to build, dump, check, stats or render. Each command returns 0 on success, 1 when a
 * document or file is refused, and 2 for bad arguments, after printing a message to err. build
 * turns JSON into a RawDocument, serializes it, and parses the stream the way the player would,
 * then complements and writes it. dump, check and stats read a .quib with readDocumentFile first.
 * render passes its options to renderPreview and does not use the registry.
 */
#include "tools/quibtool.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "app/preview.h"
#include "tools/json_document.h"
#include "tools/json_format.h"
#include "tools/stats.h"

namespace quib {

namespace {

constexpr int kOk = 0, kRefused = 1, kUsage = 2;

const char* kUsageText =
    "usage: quibtool build IN.json -o OUT.quib\n"
    "       quibtool dump DOC.quib\n"
    "       quibtool check DOC.quib\n"
    "       quibtool stats DOC.quib [--json]\n"
    "       quibtool render DOC.quib --node LABEL --out FILE.png [--time T] [--size WxH]\n";

// Success means the file opened and every byte was written. trunc replaces any earlier contents.
bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  return file && file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int build(const std::vector<std::string>& args, const OperatorRegistry& registry, std::ostream& err) {
  std::string input, output;
  // Arguments may come in any order. "-o" takes the next argument, the first other argument is the
  // input, and a second stray argument is a usage error. A trailing "-o" with nothing after it
  // becomes the input, and the missing output then gives usage.
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "-o" && i + 1 < args.size())
      output = args[++i];
    else if (input.empty())
      input = args[i];
    else
      return err << kUsageText, kUsage;
  }
  // The comma operator prints the usage text, then returns kUsage.
  if (input.empty() || output.empty()) return err << kUsageText, kUsage;
  std::string error;
  std::optional<std::string> stored = buildDocumentFromJsonFile(input, registry, error);
  if (!stored) return err << input << ": " << error << "\n", kRefused;
  if (!writeFile(output, *stored)) return err << output << ": cannot be written\n", kRefused;
  return kOk;
}

int dump(const std::vector<std::string>& args, const OperatorRegistry& registry, std::ostream& out,
         std::ostream& err) {
  // Exactly one path is accepted; anything more or less gives the usage text.
  if (args.size() != 2) return err << kUsageText, kUsage;
  std::string error;
  std::optional<RawDocument> doc = readDocumentFile(args[1], registry, error);
  if (!doc) return err << error << "\n", kRefused;
  out << formatJson(documentToJson(*doc, registry));
  return kOk;
}

int check(const std::vector<std::string>& args, const OperatorRegistry& registry, std::ostream& out,
          std::ostream& err) {
  if (args.size() != 2) return err << kUsageText, kUsage;
  std::string error;
  std::optional<RawDocument> doc = readDocumentFile(args[1], registry, error);
  if (!doc) return err << error << "\n", kRefused;
  // Prints only the node count and root after a load that readDocumentFile accepted.
  out << args[1] << ": " << doc->nodes.size() << " nodes, root " << doc->root << "\n";
  return kOk;
}

int stats(const std::vector<std::string>& args, const OperatorRegistry& registry, std::ostream& out,
          std::ostream& err) {
  std::string path;
  bool json = false;
  // "--json" may come before or after the path.
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--json")
      json = true;
    else if (path.empty())
      path = args[i];
    else
      return err << kUsageText, kUsage;
  }
  if (path.empty()) return err << kUsageText, kUsage;
  std::string error;
  std::optional<RawDocument> doc = readDocumentFile(path, registry, error);
  if (!doc) return err << error << "\n", kRefused;
  const DocumentStats s = documentStats(*doc, registry);
  out << (json ? statsJson(s) : statsText(s));
  return kOk;
}

// stod skips leading spaces and throws when there are no digits or the value is out of range; both
// cases return false. The whole text must be consumed and the value finite, so "2s" and "inf"
// fail.
bool parseNumber(const std::string& text, double& value) {
  try {
    size_t used = 0;
    value = std::stod(text, &used);
    return used == text.size() && std::isfinite(value);
  } catch (const std::exception&) {
    return false;
  }
}

// "640x480" gives 640 by 480. Values must be whole numbers from 1 to 8192, so "640.0x480" and
// "1e3x2" pass while "0x10" and "9000x1" fail.
bool parseSize(const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  double w = 0, h = 0;
  if (!parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h)) return false;
  if (w != std::floor(w) || h != std::floor(h) || w < 1 || h < 1 || w > 8192 || h > 8192) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

int render(const std::vector<std::string>& args, std::ostream& err) {
  PreviewRequest request;
  for (size_t i = 1; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--node" && hasValue) {
      request.label = args[++i];
    } else if (args[i] == "--out" && hasValue) {
      request.out = args[++i];
    } else if (args[i] == "--time" && hasValue) {
      if (!parseNumber(args[++i], request.time) || request.time < 0)
        return err << "--time wants seconds, 0 or more\n", kUsage;
    } else if (args[i] == "--size" && hasValue) {
      if (!parseSize(args[++i], request.width, request.height))
        return err << "--size wants WxH, each 1 to 8192\n", kUsage;
    } else if (request.document.empty() && args[i].rfind("--", 0) != 0) {
      request.document = args[i];
    } else {
      return err << kUsageText, kUsage;
    }
  }
  if (request.document.empty() || request.label.empty() || request.out.empty())
    return err << kUsageText, kUsage;
  return renderPreview(request, err) == 0 ? kOk : kRefused;
}

}  // namespace

// The stream is parsed again here so that anything the player would refuse is refused now, with
// parseDocument's reason in error. parse_error is caught before Json::exception, its base class,
// so syntax errors get the "not valid JSON" prefix. JsonError comes from fail. Other exception
// types are not caught here.
std::optional<std::string> buildDocumentFromJsonText(const std::string& text,
                                                     const std::string& baseDir,
                                                     const OperatorRegistry& registry,
                                                     std::string& error) {
  try {
    Json json = Json::parse(text);
    RawDocument doc = documentFromJson(json, FileSource(baseDir), registry);
    std::string stream = serializeDocument(doc);
    // What the player would refuse is refused here, with its reason.
    if (!parseDocument(stream, registry, error)) return std::nullopt;
    return complement(std::move(stream));
  } catch (const Json::parse_error& e) {
    error = std::string("not valid JSON: ") + e.what();
  } catch (const JsonError& e) {
    error = e.what();
  } catch (const Json::exception& e) {
    error = e.what();
  }
  return std::nullopt;
}

std::optional<std::string> buildDocumentFromJsonFile(const std::string& path,
                                                     const OperatorRegistry& registry,
                                                     std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << file.rdbuf();
  // The base folder is the JSON file's own folder, so files the document names are found relative
  // to it. For a bare file name the folder is empty and paths are used as given.
  const std::string baseDir = std::filesystem::path(path).parent_path().string();
  return buildDocumentFromJsonText(text.str(), baseDir, registry, error);
}

// The registry is built once for each call and shared by whichever command runs. An unknown
// command prints the usage text.
int runQuibtool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return err << kUsageText, kUsage;
  OperatorRegistry registry;
  registry.build();
  const std::string& command = args[0];
  if (command == "build") return build(args, registry, err);
  if (command == "dump") return dump(args, registry, out, err);
  if (command == "check") return check(args, registry, out, err);
  if (command == "stats") return stats(args, registry, out, err);
  if (command == "render") return render(args, err);
  err << kUsageText;
  return kUsage;
}

}  // namespace quib
