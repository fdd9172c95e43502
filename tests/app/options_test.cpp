/*
 * Checks parseOptions through a helper that fakes a full argument vector and passes "found.quib"
 * as the document used when none is named. The tests cover the defaults, the short and long forms,
 * the added options, which source of the document path wins, values holding blanks or '=', and the
 * author options. Every malformed command line must give an empty optional, while --help and
 * --version give an Options even beside errors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

namespace quib {
namespace {

// Takes the vector by value so the program name goes into the copy only. Every entry is a string
// literal, so the pointers from data() stay valid for the whole call.
std::optional<Options> parse(std::vector<const char*> args) {
  args.insert(args.begin(), "playerquib");
  return parseOptions(static_cast<int>(args.size()), args.data(), "found.quib");
}

// With no arguments the document is the fallback passed by parse; the window is 720 by 480 at the
// origin, and the port is 4050.
TEST(Options, DefaultsWithoutArguments) {
  const std::optional<Options> o = parse({});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->documentPath, "found.quib");
  EXPECT_EQ(o->width, 720u);
  EXPECT_EQ(o->height, 480u);
  EXPECT_EQ(o->posx, 0u);
  EXPECT_EQ(o->posy, 0u);
  EXPECT_EQ(o->port, 4050u);
  EXPECT_FALSE(o->fullscreen);
  EXPECT_FALSE(o->headless);
  EXPECT_FALSE(o->frames);
  EXPECT_FALSE(o->fixedStep);
  EXPECT_TRUE(o->screenshot.empty());
  EXPECT_FALSE(o->log);
  EXPECT_TRUE(o->exports.empty());
  // These fields are optionals: false means the option was not given, not that it holds zero.
  EXPECT_FALSE(o->scriptBudget);
  EXPECT_FALSE(o->memoryLimit);
}

// Both vectors must produce the same Options, so each short flag and its long name set the same
// field.
TEST(Options, EveryOriginalOptionShortAndLong) {
  for (const auto& args : std::vector<std::vector<const char*>>{
           {"-d", "x.quib", "-w", "1024", "-h", "768", "-x", "10", "-y", "20", "-p", "5000", "-f"},
           {"--demofile", "x.quib", "--width", "1024", "--height", "768", "--posx", "10",
            "--posy", "20", "--port", "5000", "--fullscreen"}}) {
    const std::optional<Options> o = parse(args);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->documentPath, "x.quib");
    EXPECT_EQ(o->width, 1024u);
    EXPECT_EQ(o->height, 768u);
    EXPECT_EQ(o->posx, 10u);
    EXPECT_EQ(o->posy, 20u);
    EXPECT_EQ(o->port, 5000u);
    EXPECT_TRUE(o->fullscreen);
  }
}

// A bare argument after all the options still becomes the document path.
TEST(Options, EveryAdditionalOption) {
  const std::optional<Options> o =
      parse({"--headless", "--frames", "3", "--fixed-step", "0.04", "--screenshot", "s.png",
             "--log", "--export-node", "tex=t.png", "--export-node", "bmp=b.pfm",
             "--script-budget", "250", "--memory-limit", "3000", "doc.quib"});
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->headless);
  ASSERT_TRUE(o->frames);
  EXPECT_EQ(*o->frames, 3u);
  ASSERT_TRUE(o->fixedStep);
  EXPECT_DOUBLE_EQ(*o->fixedStep, 0.04);
  EXPECT_EQ(o->screenshot, "s.png");
  EXPECT_TRUE(o->log);
  // Repeated --export-node values accumulate in the order given.
  ASSERT_EQ(o->exports.size(), 2u);
  EXPECT_EQ(o->exports[0].label, "tex");
  EXPECT_EQ(o->exports[0].file, "t.png");
  EXPECT_EQ(o->exports[1].label, "bmp");
  EXPECT_EQ(o->exports[1].file, "b.pfm");
  EXPECT_EQ(o->documentPath, "doc.quib");
  ASSERT_TRUE(o->scriptBudget);
  EXPECT_EQ(*o->scriptBudget, 250u);
  ASSERT_TRUE(o->memoryLimit);
  EXPECT_EQ(*o->memoryLimit, 3000u);
}

// The bare file comes first here, so -d wins by kind and not by position.
TEST(Options, DemofileWinsOverABareFile) {
  const std::optional<Options> o = parse({"bare.quib", "-d", "named.quib"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->documentPath, "named.quib");
}

// The export value splits at its first '=': "a=b=c.png" gives the label "a" and the file
// "b=c.png".
TEST(Options, ValuesWithBlanksAndLabelsWithEquals) {
  const std::optional<Options> o = parse({"-d", "my demo.quib", "--export-node", "a=b=c.png"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->documentPath, "my demo.quib");
  EXPECT_EQ(o->exports[0].label, "a");
  EXPECT_EQ(o->exports[0].file, "b=c.png");
}

TEST(Options, MalformedCommandLinesAreRefused) {
  const std::vector<std::vector<const char*>> bad = {
      {"-w", "wide"},              // not a number
      {"-w", "12px"},              // trailing junk
      {"-p"},                      // missing value
      {"--helpme"},                // unknown long option
      {"-v"},                      // no short version switch
      {"-z"},                      // unknown short flag
      {"-f", "-f"},                // a switch given twice
      {"-w", "1", "-w", "2"},      // a value given twice
      {"a.quib", "b.quib"},        // two bare files
      {"--frames", "-1x"},
      {"--fixed-step", "-0.5"},    // the clock never runs backwards
      {"--fixed-step", "nan"},
      {"--export-node", "nolabel"},
      {"--export-node", "=file.png"},
      {"--export-node", "label="},
      {"--script-budget", "0"},    // no script could run at all
      {"--script-budget", "-5"},
      {"--memory-limit", "0"},
      {"--memory-limit", "-1"},
  };
  for (const auto& args : bad) {
    std::string joined;
    // Joins the case into text such as "-w wide " so a failure names the command line that was
    // wrongly accepted.
    for (const char* a : args) joined += std::string(a) + " ";
    EXPECT_FALSE(parse(args)) << joined;
  }
}

}  // namespace
}  // namespace quib

namespace quib {
namespace {

// --profile takes its file either as the next argument or after '='. Here "--profile doc.quib"
// leaves doc.quib as the document, and "--profile" given last has no file. --record must have a
// value, "--profile=" with an empty value is refused, and --watch takes no value.
TEST(Options, AuthorsOptions) {
  struct Case {
    std::vector<const char*> args;
    bool profile;
    std::string profileFile, document, record;
    bool watch;
  };
  const Case cases[] = {
      {{"--profile", "doc.quib"}, true, "", "doc.quib", "", false},
      {{"--profile", "p.json", "doc.quib"}, true, "p.json", "doc.quib", "", false},
      {{"doc.quib", "--profile=p.json"}, true, "p.json", "doc.quib", "", false},
      {{"--record", "out.mp4", "--watch", "doc.quib"}, false, "", "doc.quib", "out.mp4", true},
      {{"doc.quib", "--profile"}, true, "", "doc.quib", "", false},
  };
  for (const Case& c : cases) {
    const std::optional<Options> o = parse(c.args);
    // The first argument labels each case in the failure messages.
    ASSERT_TRUE(o) << c.args[0];
    EXPECT_EQ(o->profile, c.profile) << c.args[0];
    EXPECT_EQ(o->profileFile, c.profileFile) << c.args[0];
    EXPECT_EQ(o->documentPath, c.document) << c.args[0];
    EXPECT_EQ(o->record, c.record) << c.args[0];
    EXPECT_EQ(o->watch, c.watch) << c.args[0];
  }
  EXPECT_FALSE(parse({"--record"}));
  EXPECT_FALSE(parse({"--profile="}));
  EXPECT_FALSE(parse({"--watch=1"}));
}

// "--unknown" and "-w x" alone would be refused; each must still yield an Options when --help or
// --version follows.
TEST(Options, HelpAndVersionWinOverEverythingElse) {
  const std::optional<Options> help = parse({"--unknown", "--help"});
  ASSERT_TRUE(help);
  EXPECT_TRUE(help->showHelp);
  const std::optional<Options> version = parse({"-w", "x", "--version"});
  ASSERT_TRUE(version);
  EXPECT_TRUE(version->showVersion);
  // -h keeps its meaning: the height.
  const std::optional<Options> height = parse({"-h", "300"});
  ASSERT_TRUE(height);
  EXPECT_FALSE(height->showHelp);
  EXPECT_EQ(height->height, 300u);
}

}  // namespace
}  // namespace quib
