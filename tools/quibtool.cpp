#include "tools/quibtool.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "tools/json_document.h"
#include "tools/json_format.h"

namespace quib {

namespace {

constexpr int kOk = 0, kRefused = 1, kUsage = 2;

const char* kUsageText =
    "usage: quibtool build IN.json -o OUT.quib\n"
    "       quibtool dump DOC.quib\n"
    "       quibtool check DOC.quib\n";

bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  return file && file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int build(const std::vector<std::string>& args, const OperatorRegistry& registry, std::ostream& err) {
  std::string input, output;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "-o" && i + 1 < args.size())
      output = args[++i];
    else if (input.empty())
      input = args[i];
    else
      return err << kUsageText, kUsage;
  }
  if (input.empty() || output.empty()) return err << kUsageText, kUsage;
  std::string error;
  std::optional<std::string> stored = buildDocumentFromJsonFile(input, registry, error);
  if (!stored) return err << input << ": " << error << "\n", kRefused;
  if (!writeFile(output, *stored)) return err << output << ": cannot be written\n", kRefused;
  return kOk;
}

int dump(const std::vector<std::string>& args, const OperatorRegistry& registry, std::ostream& out,
         std::ostream& err) {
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
  out << args[1] << ": " << doc->nodes.size() << " nodes, root " << doc->root << "\n";
  return kOk;
}

}  // namespace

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
  const std::string baseDir = std::filesystem::path(path).parent_path().string();
  return buildDocumentFromJsonText(text.str(), baseDir, registry, error);
}

int runQuibtool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return err << kUsageText, kUsage;
  OperatorRegistry registry;
  registry.build();
  const std::string& command = args[0];
  if (command == "build") return build(args, registry, err);
  if (command == "dump") return dump(args, registry, out, err);
  if (command == "check") return check(args, registry, out, err);
  err << kUsageText;
  return kUsage;
}

}  // namespace quib
