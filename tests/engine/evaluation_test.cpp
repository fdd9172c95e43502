/*
 * Tests how a graph of OperatorNodes is evaluated. update runs a node's inputs before the node
 * itself, skips inputs that are still valid, and records each run through the fixture's execute
 * function. Animation, scripts and keyframes decide what runs again on each frame, driven by the
 * shared time channels. Save and Load nodes pass inputs by name through the store registry, a
 * selector picks one input, and output objects come from the registered makers. Limits are checked
 * too: store name length, change counter wrap, evaluation depth, very wide and very branching
 * graphs, and an execute that runs out of memory.
 */
#include <algorithm>
#include <new>

#include "engine/log.h"
#include "engine_fixture.h"

namespace quib::testing {
namespace {

using Labels = std::vector<std::string>;

class Evaluation : public EngineTest {};

// root <- mid <- leaf, all bitmap nodes; a second branch root <- side.
TEST_F(Evaluation, ValidInputsAreSkippedOnLaterFrames) {
  OperatorNode& leaf = make("Checker", "leaf");
  OperatorNode& mid = make("Blur", "mid");
  OperatorNode& side = make("Fill", "side");
  OperatorNode& root = make("Mixer", "root");
  mid.addInput(&leaf);
  root.addInput(&mid);
  root.addInput(&side);
  frame(root);
  EXPECT_EQ(executedLabels(), (Labels{"leaf", "mid", "side", "root"}));
  frame(root);
  // frame invalidates only the root, and its inputs are still valid, so they are skipped and the
  // root sees no changed input.
  EXPECT_EQ(executedLabels(), (Labels{"root"}));
  EXPECT_FALSE(lastRecordOf("root")->inputsChanged);
}

TEST_F(Evaluation, AnimationReExecutesTheNodeAndEverythingDownstream) {
  OperatorNode& leaf = make("Checker", "leaf");
  OperatorNode& mid = make("Blur", "mid");
  OperatorNode& side = make("Fill", "side");
  OperatorNode& root = make("Mixer", "root");
  mid.addInput(&leaf);
  root.addInput(&mid);
  root.addInput(&side);
  animate(leaf);
  EXPECT_TRUE(leaf.animated);
  EXPECT_TRUE(mid.inputsAnimated);
  EXPECT_TRUE(root.inputsAnimated);
  // side is not downstream of the leaf, so it stays unmarked and is skipped on the second frame.
  EXPECT_FALSE(side.inputsAnimated);
  frame(root);
  frame(root);
  EXPECT_EQ(executedLabels(), (Labels{"leaf", "mid", "root"}));
  EXPECT_TRUE(lastRecordOf("root")->inputsChanged);
}

TEST_F(Evaluation, InputsAnimatedFollowsLinksMadeAfterTheAnimation) {
  OperatorNode& a = make("Checker", "a");
  OperatorNode& b = make("Blur", "b");
  OperatorNode& c = make("Blur", "c");
  animate(a);
  // c is linked to b while b has no animated input yet, so c stays unmarked until b reads a.
  c.addInput(&b);
  EXPECT_FALSE(c.inputsAnimated);
  b.addInput(&a);
  EXPECT_TRUE(b.inputsAnimated);
  EXPECT_TRUE(c.inputsAnimated);
  // Taking the animation away again clears it downstream.
  a.params[0].keyframeType = 0;
  a.computeAnimated();
  EXPECT_FALSE(b.inputsAnimated);
  EXPECT_FALSE(c.inputsAnimated);
}

TEST_F(Evaluation, AnEnabledScriptMakesANodeAnimatedAndRunsAtEveryEvaluation) {
  struct Script : ScriptService {
    std::vector<float> times;
    void runNodeScript(OperatorNode& node, float t, std::string*) override {
      times.push_back(t);
      node.currentValues[0] += 1;  // Size + 1
    }
  } script;
  services().script = &script;
  // The node follows channel 3, so the script receives that channel's time, 1.5, on both frames.
  timeChannels()[3].current = 1.5f;
  OperatorNode& fill = make("Fill", "fill");
  fill.timeChannel = 3;
  fill.baseValues[0] = 5;
  fill.scriptEnabled = true;
  fill.computeAnimated();
  EXPECT_TRUE(fill.animated);
  frame(fill);
  frame(fill);
  EXPECT_EQ(script.times, (std::vector<float>{1.5f, 1.5f}));
  // Each evaluation copies the base value 5 into the current values before the script adds 1, so
  // two frames give 6, not 7.
  EXPECT_EQ(lastRecordOf("fill")->values[0], 6u);  // starts again from the base value
  EXPECT_EQ(fill.baseValues[0], 5u);
}

TEST_F(Evaluation, KeyframesFollowTheNodesTimeChannel) {
  OperatorNode& fill = make("Fill", "fill");
  fill.timeChannel = 2;
  fill.params[0].keyframeType = kKeysInteger;
  Keyframe k0, k1;
  k0.words[0] = 10;
  k1.time = 30;
  k1.words[0] = 0;
  fill.params[0].keys = {k0, k1};
  fill.computeAnimated();
  timeChannels()[2].current = 0.25f;
  frame(fill);
  // Key 0 holds 10 at time 0 and key 1 holds 0 at time 30; the recorded 8 lies between them, so
  // the channel's time falls past the first key.
  EXPECT_EQ(lastRecordOf("fill")->values[0], 8u);
  fill.timeChannel = 5000;  // no such channel: follows channel 0, at time 0
  frame(fill);
  EXPECT_EQ(lastRecordOf("fill")->values[0], 10u);
}

struct SelectorCase {
  int32_t slot;
  int32_t chosen;
};

TEST_F(Evaluation, SelectorClampsItsIndexUpdatesOnlyTheChosenInputAndSeesNoInputs) {
  // With three inputs, slot 7 clamps to 2 and -4 clamps to 0; 0 and 1 are kept.
  const SelectorCase cases[] = {{7, 2}, {1, 1}, {0, 0}, {-4, 0}};
  for (const SelectorCase& c : cases) {
    nodes.clear();
    executeLog().clear();
    OperatorNode& sel = make("SelectGLTex", "sel");
    const char* labels[] = {"t0", "t1", "t2"};
    for (const char* label : labels) sel.addInput(&make("GL Texture", label));
    sel.baseValues[0] = static_cast<uint32_t>(c.slot);
    sel.update();
    const std::string chosen = labels[c.chosen];
    // Only the chosen texture runs, before the selector, and the selector's execute then sees no
    // inputs but is told they changed.
    EXPECT_EQ(executedLabels(), (Labels{chosen, "sel"})) << c.slot;
    const ExecuteRecord* r = lastRecordOf("sel");
    EXPECT_EQ(static_cast<int32_t>(r->values[0]), c.chosen) << c.slot;
    EXPECT_EQ(r->inputCount, 0);
    EXPECT_TRUE(r->inputsChanged);
    EXPECT_EQ(sel.baseValues[0], static_cast<uint32_t>(c.slot));  // only the current value moves
  }
}

TEST_F(Evaluation, FetchHandsTheStoresInputsToItsConsumer) {
  OperatorNode& a = make("Checker", "a");
  OperatorNode& b = make("Fill", "b");
  OperatorNode& store = make("Save", "store");
  store.baseText = "junction";
  store.addInput(&a);
  store.addInput(&b);
  OperatorNode& fetch = make("Load", "fetch");
  fetch.baseText = "junction";
  OperatorNode& root = make("Mixer", "root");
  root.addInput(&fetch);
  // The store registers its name when it evaluates, so it runs before the fetch is looked up.
  store.update();  // a store registers itself when it evaluates
  executeLog().clear();
  root.update();
  EXPECT_EQ(fetch.storeNode, &store);
  // a and b ran during store.update and are still valid, so only fetch and root execute.
  EXPECT_EQ(executedLabels(), (Labels{"fetch", "root"}));  // a and b are already valid
  const ExecuteRecord* r = lastRecordOf("root");
  EXPECT_EQ(r->inputCount, 2);
  EXPECT_EQ(r->bitmapInputs, 2u);
  // The root's effective inputs are the store's inputs in place of the fetch node, so it counts 2
  // bitmap inputs rather than 1.
  EXPECT_EQ(root.effectiveInputs, (std::vector<OperatorNode*>{&a, &b}));
}

TEST_F(Evaluation, FetchOfAnUnknownNameContributesNothing) {
  OperatorNode& fetch = make("Load", "fetch");
  fetch.baseText = "nowhere";
  OperatorNode& root = make("Mixer", "root");
  root.addInput(&fetch);
  root.update();
  EXPECT_EQ(fetch.storeNode, nullptr);
  // The fetch node adds no input of its own, so the root sees none.
  EXPECT_EQ(lastRecordOf("root")->inputCount, 0);
}

TEST_F(Evaluation, TheFirstRegisteredStoreOfANameWins) {
  OperatorNode& first = make("Save", "first");
  OperatorNode& second = make("Save", "second");
  first.baseText = second.baseText = "same";
  // second evaluates first and so registers first; first is found only once second is removed, so
  // both stay registered.
  second.update();
  first.update();
  EXPECT_EQ(storeRegistry().find("same"), &second);
  storeRegistry().remove(&second);
  EXPECT_EQ(storeRegistry().find("same"), &first);
}

TEST_F(Evaluation, StoreNamesAreTextsUpToThirtyOneCharacters) {
  OperatorNode& store = make("Save", "s");
  store.baseText = std::string(31, 'x');
  store.update();
  EXPECT_EQ(storeRegistry().find(std::string(31, 'x')), &store);
  // A 32-character name is not registered, and registering again drops the old 31-character name,
  // so neither name is found.
  store.baseText = std::string(32, 'y');
  store.invalidate();
  store.update();  // re-registers under the new name
  EXPECT_EQ(storeRegistry().find(std::string(31, 'x')), nullptr);
  EXPECT_EQ(storeRegistry().find(std::string(32, 'y')), nullptr);
  EXPECT_EQ(storeRegistry().find(std::string("ab\0cd", 5)), nullptr);
  // The name stops at the first NUL, so this store registers as "ab".
  store.baseText = std::string("ab\0junk", 7);
  store.invalidate();
  store.update();
  EXPECT_EQ(storeRegistry().find("ab"), &store);
}

TEST_F(Evaluation, AJunctionThatLeadsBackIsCutNotFollowed) {
  std::vector<std::string> lines;
  setLogSink([&](const char* text) { lines.push_back(text); });
  OperatorNode& root = make("Mixer", "root");
  OperatorNode& store = make("Save", "store");
  OperatorNode& fetch = make("Load", "fetch");
  // root reads fetch, fetch names store, and store reads root, so following the junction would
  // lead back to root.
  store.baseText = fetch.baseText = "loop";
  store.addInput(&root);
  root.addInput(&fetch);
  store.update();
  root.update();
  setLogSink({});
  // The junction is cut instead, which leaves root with no inputs and writes a line to the log.
  EXPECT_EQ(lastRecordOf("root")->inputCount, 0);
  EXPECT_FALSE(lines.empty());
}

TEST_F(Evaluation, ANodeOutOfMemoryLosesItsOutputAndTheFrameGoesOn) {
  std::vector<std::string> lines;
  setLogSink([&](const char* text) { lines.push_back(text); });
  OperatorNode& leaf = make("Checker", "greedy");
  OperatorNode& root = make("Blur", "root");
  root.addInput(&leaf);
  // The throw comes before recordExecute, so the leaf leaves no record.
  leaf.execute = [](ExecutionContext&) { throw std::bad_alloc(); };
  frame(root);
  setLogSink({});
  EXPECT_EQ(executedLabels(), (Labels{"root"}));
  EXPECT_EQ(leaf.output, nullptr);
  // The root still runs, without the lost bitmap among its inputs, and exactly one log line names
  // the node.
  EXPECT_EQ(lastRecordOf("root")->bitmapInputs, 0u);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("'greedy' ran out of memory"), std::string::npos) << lines[0];
}

TEST_F(Evaluation, CameraNodesNeverBecomeValid) {
  OperatorNode& scene = make("Scene", "scene");
  OperatorNode& camera = make("Camera", "camera");
  camera.addInput(&scene);
  camera.update();
  camera.update();
  camera.update();
  // The scene becomes valid and runs once, while the camera runs at every update and its change
  // counter stays 0.
  EXPECT_EQ(executedLabels(), (Labels{"scene", "camera", "camera", "camera"}));
  EXPECT_FALSE(camera.valid);
  EXPECT_EQ(camera.changeCounter, 0);
}

TEST_F(Evaluation, ChangeCounterWrapsBelowTwoToThe28) {
  OperatorNode& fill = make("Fill", "fill");
  // 268435454 is 2^28 - 2; the next execution wraps to 0 instead of reaching 2^28 - 1, and the one
  // after gives 1.
  fill.changeCounter = 268435454;
  fill.update();
  EXPECT_EQ(fill.changeCounter, 0);
  fill.invalidate();
  fill.update();
  EXPECT_EQ(fill.changeCounter, 1);
}

TEST_F(Evaluation, OnlyTheFirstConsumerOfASharedInputSeesTheChange) {
  OperatorNode& shared = make("Fill", "shared");
  OperatorNode& one = make("Blur", "one");
  OperatorNode& two = make("Blur", "two");
  one.addInput(&shared);
  two.addInput(&shared);
  one.update();
  two.update();
  // shared executes while one updates; when two updates, shared is already valid and skipped, so
  // two sees no change.
  EXPECT_TRUE(lastRecordOf("one")->inputsChanged);
  EXPECT_FALSE(lastRecordOf("two")->inputsChanged);
}

TEST_F(Evaluation, AnExecutionInvalidatesItsWholeDownstreamOnce) {
  // A ladder of diamonds: 2^30 paths, 61 nodes.
  OperatorNode* top = &make("Fill", "top");
  // bottom is the Fill every diamond grows from; top moves to each new join and ends at the last
  // one.
  OperatorNode& bottom = *top;
  std::vector<OperatorNode*> all{top};
  for (int i = 0; i < 30; ++i) {
    OperatorNode& l = make("Blur", "l");
    OperatorNode& r = make("Blur", "r");
    OperatorNode& join = make("Mixer", "j");
    l.addInput(top);
    r.addInput(top);
    join.addInput(&l);
    join.addInput(&r);
    all.insert(all.end(), {&l, &r, &join});
    top = &join;
  }
  top->update();
  for (OperatorNode* n : all) ASSERT_TRUE(n->valid);
  // Following each of the 2^30 paths from the Fill one by one would not finish, so the
  // invalidation has to reach every node once; all nodes but the Fill end up invalid.
  bottom.invalidate();
  bottom.update();
  EXPECT_TRUE(bottom.valid);
  for (OperatorNode* n : all) {
    if (n == &bottom) continue;
    EXPECT_FALSE(n->valid);
  }
}

// Outputs made through the registered makers.
struct SizedOutput : OutputObject {
  int side = 0;
  bool prepared = false;
  bool inputChanged = false;
};

TEST_F(Evaluation, BitmapInputsAreBroughtToOneSideBeforeExecute) {
  outputKinds().bitmap = [] { return std::unique_ptr<OutputObject>(new SizedOutput); };
  // This is called with the mixer's bitmap inputs before its execute runs; this maker widens each
  // of them to the largest side.
  outputKinds().equaliseBitmaps = [](const std::vector<OutputObject*>& bitmaps) {
    int largest = 0;
    for (OutputObject* b : bitmaps) largest = std::max(largest, static_cast<SizedOutput*>(b)->side);
    for (OutputObject* b : bitmaps) static_cast<SizedOutput*>(b)->side = largest;
  };
  OperatorNode& small = make("Fill", "small");
  OperatorNode& large = make("Fill", "large");
  OperatorNode& mixer = make("Mixer", "mixer");
  mixer.addInput(&small);
  mixer.addInput(&large);
  small.update();
  large.update();
  static_cast<SizedOutput*>(small.output.get())->side = 64;
  static_cast<SizedOutput*>(large.output.get())->side = 256;
  mixer.update();
  EXPECT_EQ(static_cast<SizedOutput*>(small.output.get())->side, 256);
  EXPECT_EQ(static_cast<SizedOutput*>(large.output.get())->side, 256);
}

TEST_F(Evaluation, OutputsFollowTheirLifetime) {
  outputKinds().texture = [] { return std::unique_ptr<OutputObject>(new SizedOutput); };
  outputKinds().objectList = [] { return std::unique_ptr<OutputObject>(new SizedOutput); };
  outputKinds().prepareObjectList = [](OutputObject& list, bool changed) {
    auto& out = static_cast<SizedOutput&>(list);
    out.prepared = true;
    out.inputChanged = changed;
  };
  OperatorNode& keep = make("GL CubeMap", "keep");        // texture, keep
  OperatorNode& rebuild = make("GL Texture", "rebuild");  // texture, rebuild
  OperatorNode& list = make("Box", "list");               // object list, rebuild
  OperatorNode& camera = make("Camera", "camera");
  // The camera gets no output object, and the object list is prepared when it is made.
  for (OperatorNode* n : {&keep, &rebuild, &list, &camera}) n->update();
  OutputObject* kept = keep.output.get();
  OutputObject* listOut = list.output.get();
  auto* firstRebuilt = static_cast<SizedOutput*>(rebuild.output.get());
  firstRebuilt->side = 99;
  EXPECT_NE(kept, nullptr);
  EXPECT_EQ(camera.output, nullptr);
  EXPECT_TRUE(static_cast<SizedOutput*>(listOut)->prepared);
  for (OperatorNode* n : {&keep, &rebuild, &list}) {
    n->invalidate();
    n->update();
  }
  EXPECT_EQ(keep.output.get(), kept);
  EXPECT_EQ(list.output.get(), listOut);  // object lists are always kept
  // The rebuilt texture is a fresh object with side 0, not the one set to 99, while the cube map's
  // output is reused and handed to execute again.
  EXPECT_EQ(static_cast<SizedOutput*>(rebuild.output.get())->side, 0);  // a new object
  EXPECT_EQ(lastRecordOf("keep")->output, kept);
}

TEST_F(Evaluation, UnregisteredKindsStillGetAnOutputObject) {
  OperatorNode& scene = make("Scene", "scene");
  OperatorNode& light = make("Light inf.", "light");
  OperatorNode& store = make("Save", "store");
  for (OperatorNode* n : {&scene, &light, &store}) n->update();
  // Scene and light have no maker registered here but still get an output object; the store gets
  // none.
  EXPECT_NE(scene.output, nullptr);
  EXPECT_NE(light.output, nullptr);
  EXPECT_EQ(store.output, nullptr);
}

TEST_F(Evaluation, TheTextReachesExecuteAndTheScriptWorksOnItsOwnCopy) {
  struct Script : ScriptService {
    void runNodeScript(OperatorNode&, float, std::string* buffer) override {
      ASSERT_NE(buffer, nullptr);
      // The buffer grows past the length of the base text, so the script has to work on a copy
      // that can grow.
      buffer->append(20000, 'z');  // longer than any fixed buffer would hold
    }
  } script;
  services().script = &script;
  OperatorNode& text = make("Text", "text");
  text.baseText = std::string(17000, 'a');
  text.update();
  EXPECT_EQ(lastRecordOf("text")->text.size(), 17000u);
  text.scriptEnabled = true;
  text.invalidate();
  text.update();
  // Execute sees the script's copy, 17000 + 20000 = 37000 characters, while baseText keeps 17000
  // and the context's text is null again after update.
  EXPECT_EQ(lastRecordOf("text")->text.size(), 37000u);
  EXPECT_EQ(text.baseText.size(), 17000u);
  EXPECT_EQ(executionContext().text, nullptr);

  // File content is not handed to scripts, and classes without text get none.
  OperatorNode& png = make("Load PNG", "png");
  png.baseText = "file";
  png.scriptEnabled = true;
  struct Checker : ScriptService {
    void runNodeScript(OperatorNode&, float, std::string* buffer) override {
      EXPECT_EQ(buffer, nullptr);
    }
  } checker;
  services().script = &checker;
  png.update();
  EXPECT_EQ(lastRecordOf("png")->text, "file");
  OperatorNode& fill = make("Fill", "fill");
  fill.update();
  // Fill takes no text, so execute gets a null pointer rather than an empty string.
  EXPECT_FALSE(lastRecordOf("fill")->hadText);
  OperatorNode& nullObj = make("NullObj", "nullobj");
  nullObj.baseText = std::string("\x01\x02", 2);
  nullObj.update();
  EXPECT_EQ(lastRecordOf("nullobj")->text, std::string("\x01\x02", 2));
}

TEST_F(Evaluation, TablesGrowPastFourThousandInputs) {
  OperatorNode& mixer = make("Mixer", "mixer");
  for (int i = 0; i < 5000; ++i) mixer.addInput(&make("Fill", "in"));
  mixer.update();
  EXPECT_EQ(lastRecordOf("mixer")->bitmapInputs, 5000u);
  EXPECT_EQ(lastRecordOf("mixer")->inputCount, 5000);
}

TEST_F(Evaluation, CameraAndStoreInputsCountButAppearInNoTable) {
  OperatorNode& root = make("Mixer", "root");
  root.addInput(&make("Camera", "cam"));
  root.addInput(&make("Fill", "fill"));
  root.addInput(&make("GL Texture", "tex"));
  root.update();
  const ExecuteRecord* r = lastRecordOf("root");
  EXPECT_EQ(r->inputCount, 3);
  // The camera counts in inputCount but sits in no table, which gives 3 inputs, 1 bitmap and 1
  // texture.
  EXPECT_EQ(r->bitmapInputs, 1u);
  EXPECT_EQ(r->textureInputs, 1u);
}

TEST_F(Evaluation, EveryExecuteAdvancesTheLoadingScreen) {
  OperatorNode& a = make("Fill", "a");
  OperatorNode& b = make("Blur", "b");
  b.addInput(&a);
  b.update();
  // The progress service is told once per execute: once for a, then once for b.
  EXPECT_EQ(progress.executes, 2);
}

TEST_F(Evaluation, OverlyDeepChainsAreCutWithoutExhaustingTheStack) {
  std::vector<std::string> lines;
  setLogSink([&](const char* text) { lines.push_back(text); });
  OperatorNode* previous = &make("Fill", "bottom");
  for (int i = 0; i < OperatorNode::kMaxEvaluationDepth + 50; ++i) {
    OperatorNode& next = make("Blur", "link");
    next.addInput(previous);
    previous = &next;
  }
  // There are kMaxEvaluationDepth + 50 links over one Fill; the update must still return, cut the
  // chain with a log line and leave the top link valid.
  previous->update();
  setLogSink({});
  EXPECT_FALSE(lines.empty());
  EXPECT_TRUE(previous->valid);
}

}  // namespace
}  // namespace quib::testing
