// A bitmap that nothing but one upload reads lets go of its pixels once the
// upload has run, and runs again before anything reads it next.
#include <memory>
#include <string>

#include "engine_fixture.h"

namespace quib::testing {
namespace {

using Labels = std::vector<std::string>;

struct DroppableOutput : OutputObject {
  int drops = 0;
  void dropContents() override { ++drops; }
};

int dropsOf(const OperatorNode& node) {
  return static_cast<const DroppableOutput*>(node.output.get())->drops;
}

// bitmap -> upload -> user, the user the root.
class DroppedInputs : public EngineTest {
 public:
  // The cases below change the graph from outside the test's own class.
  using EngineTest::make;
  using EngineTest::registry;

 protected:
  void SetUp() override {
    EngineTest::SetUp();
    outputKinds().bitmap = [] { return std::unique_ptr<OutputObject>(new DroppableOutput); };
    build();
  }
  // A fresh graph, the upload's class marked as uploading.
  void build() {
    nodes.clear();
    executeLog().clear();
    registry.at(registry.findClass("GL Texture")).uploadsInputs = true;
    bitmap = &make("Fill", "bitmap");
    upload = &make("GL Texture", "upload");
    user = &make("Mixer", "user");
    upload->addInput(bitmap);
    user->addInput(upload);
  }

 public:
  OperatorNode* bitmap = nullptr;
  OperatorNode* upload = nullptr;
  OperatorNode* user = nullptr;
};

TEST_F(DroppedInputs, TheBitmapGoesOnceUploadedAndRunsAgainOnlyWhenTheUploadDoes) {
  frame(*user);
  EXPECT_EQ(executedLabels(), (Labels{"bitmap", "upload", "user"}));
  EXPECT_EQ(dropsOf(*bitmap), 1);
  EXPECT_FALSE(bitmap->valid);
  EXPECT_TRUE(upload->valid);  // nothing downstream learns of it
  frame(*user);
  EXPECT_EQ(executedLabels(), (Labels{"user"}));
  // Something changes the upload (the host, say): the bitmap is made first.
  executeLog().clear();
  upload->invalidate();
  user->invalidate();
  user->update();
  EXPECT_EQ(executedLabels(), (Labels{"bitmap", "upload", "user"}));
  EXPECT_EQ(dropsOf(*bitmap), 1);  // a new output, let go of in turn
  EXPECT_FALSE(bitmap->valid);
}

TEST_F(DroppedInputs, AReaderByNameGetsTheBitmapMadeAgain) {
  frame(*user);
  executeLog().clear();
  bitmap->update();  // as an export or a preview does
  EXPECT_EQ(executedLabels(), (Labels{"bitmap"}));
  EXPECT_TRUE(bitmap->valid);
  EXPECT_FALSE(upload->valid);  // it uploads the new bitmap at its next update
}

// Each case breaks one condition; the bitmap then keeps its pixels.
TEST_F(DroppedInputs, KeptWhenAnythingElseMayReadItOrEitherRunsAgainByItself) {
  const struct {
    const char* what;
    void (*change)(DroppedInputs&);
  } cases[] = {
      {"a second reader", [](DroppedInputs& t) { t.make("Blur", "other").addInput(t.bitmap); }},
      {"an animated bitmap", [](DroppedInputs& t) { animate(*t.bitmap); }},
      {"an animated upload", [](DroppedInputs& t) { animate(*t.upload); }},
      {"a bitmap with a script",
       [](DroppedInputs& t) {
         t.bitmap->scriptEnabled = true;
         t.bitmap->computeAnimated();
       }},
      {"a bitmap made from a texture",
       [](DroppedInputs& t) { t.bitmap->addInput(&t.make("GL Texture PNG", "texture")); }},
      {"an upload nothing reads (a root)",
       [](DroppedInputs& t) {
         t.user->inputs.clear();
         t.upload->dependents.clear();
       }},
      {"a class that keeps its inputs",
       [](DroppedInputs& t) {
         t.registry.at(t.registry.findClass("GL Texture")).uploadsInputs = false;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    build();
    c.change(*this);
    upload->update();
    ASSERT_NE(bitmap->output, nullptr);
    EXPECT_EQ(dropsOf(*bitmap), 0);
  }
}

}  // namespace
}  // namespace quib::testing
