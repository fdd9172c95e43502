#include "engine/node.h"

#include <algorithm>
#include <new>

#include "engine/context.h"
#include "engine/keyframes.h"
#include "engine/log.h"
#include "engine/services.h"
#include "engine/time_channels.h"

namespace quib {

namespace {

constexpr int kChangeCounterModulus = 268435455;  // 0x0FFFFFFF

const char* nameOf(const OperatorNode& node) {
  if (!node.label.empty()) return node.label.c_str();
  return node.opClass ? node.opClass->name.c_str() : "?";
}

// Nodes on a channel the document names but the player does not have
// follow channel 0, which never moves.
const TimeChannel& channelOf(const OperatorNode& node) {
  TimeChannels& channels = timeChannels();
  int index = node.timeChannel;
  if (index < 0 || index >= TimeChannels::kCount) index = 0;
  return channels[index];
}

bool animatedOrDownstream(const OperatorNode& node) { return node.animated || node.inputsAnimated; }

// Clears valid on everything downstream of start. Each node is visited
// once, so diamond-shaped graphs cost their size, not their path count.
void invalidateDownstream(OperatorNode& start) {
  if (start.dependents.empty()) return;
  std::vector<OperatorNode*> pending(start.dependents.rbegin(), start.dependents.rend());
  std::vector<OperatorNode*> visited;
  while (!pending.empty()) {
    OperatorNode* node = pending.back();
    pending.pop_back();
    if (node->walkMark) continue;
    node->walkMark = true;
    visited.push_back(node);
    node->valid = false;
    pending.insert(pending.end(), node->dependents.rbegin(), node->dependents.rend());
  }
  for (OperatorNode* node : visited) node->walkMark = false;
}

bool wantsScriptBuffer(const OperatorNode& node) {
  return node.scriptEnabled && node.params.size() >= 2 && node.params[1].type == kParamText &&
         node.params[1].textFlag == 0;
}

void appendInputOutput(ExecutionContext& context, const OperatorNode& input) {
  OutputObject* out = input.output.get();
  if (!out) return;  // an input that never executed has nothing to hand over
  switch (input.outputKind) {
    case kOutputBitmap: context.bitmapInputs.push_back(out); break;
    case kOutputTexture: context.textureInputs.push_back(out); break;
    case kOutputObjectList: context.objectListInputs.push_back(out); break;
    case kOutputLight: context.lightInputs.push_back(out); break;
    case kOutputScene: context.sceneInputs.push_back(out); break;
    default: break;  // camera and none kinds count but appear in no table
  }
}

void publishOutput(ExecutionContext& context, const OperatorNode& node) {
  OutputObject* out = node.output.get();
  switch (node.outputKind) {
    case kOutputBitmap: context.bitmapOutput = out; break;
    case kOutputTexture: context.textureOutput = out; break;
    case kOutputObjectList: context.objectListOutput = out; break;
    case kOutputLight: context.lightOutput = out; break;
    case kOutputScene: context.sceneOutput = out; break;
    default: break;
  }
}

[[gnu::noinline]] void logRefusedUpdate(const OperatorNode& node) {
  if (node.evaluating)
    log("node '%s' feeds itself through a store junction; the loop is cut", nameOf(node));
  else
    log("node '%s' lies deeper than %d links; not updated", nameOf(node),
        OperatorNode::kMaxEvaluationDepth);
}

bool stillUnlessChanged(const OperatorNode& node) {
  return !node.animated && !node.inputsAnimated && !node.scriptEnabled;
}

// A bitmap that only this upload reads, when neither runs again unless
// something changes them: nothing needs its pixels until then. Its own
// inputs must be bitmaps too, so that running it again gives the same
// image (a texture read back may have been drawn into meanwhile). An
// upload that nothing reads is the root or idle, run at every frame.
bool onlyThisUploadReads(const OperatorNode& input, const OperatorNode& upload) {
  if (input.outputKind != kOutputBitmap || input.role != kRoleNormal || !input.valid ||
      !input.output || !stillUnlessChanged(input) || !stillUnlessChanged(upload) ||
      upload.dependents.empty())
    return false;
  if (input.dependents.size() != 1 || input.dependents[0] != &upload) return false;
  return std::all_of(input.inputs.begin(), input.inputs.end(), [](const OperatorNode* source) {
    return source->outputKind == kOutputBitmap;
  });
}

// The inputs' pixels go once uploaded; an input let go of runs again
// before its next reader (the upload, an export) reads it.
void dropUploadedInputs(OperatorNode& upload) {
  for (OperatorNode* input : upload.inputs) {
    if (!onlyThisUploadReads(*input, upload)) continue;
    input->output->dropContents();
    input->valid = false;
  }
}

void noteConsumed(OperatorNode& consumer, OperatorNode& input) {
  if (input.changeCounter == input.lastConsumed) return;
  input.lastConsumed = input.changeCounter;
  consumer.inputsChanged = true;
}

}  // namespace

OperatorNode::~OperatorNode() { destroy(); }

std::unique_ptr<OperatorNode> OperatorNode::create(const OperatorClass& cls, int position) {
  auto node = std::make_unique<OperatorNode>();
  node->opClass = &cls;
  node->classPosition = position;
  node->execute = cls.execute;
  node->slotCount = cls.slotCount;
  node->baseValues.assign(static_cast<size_t>(cls.slotCount) + 16, 0);
  node->currentValues.assign(static_cast<size_t>(cls.slotCount) + 16, 0);
  node->outputKind = cls.outputKind;
  node->outputLifetime = cls.outputLifetime;
  node->timeChannel = cls.timeChannel;
  node->role = cls.role;
  node->hasText = cls.params.size() >= 2 &&
                  (cls.params[1].type == kParamText || cls.params[1].type == kParamPlaceholder);
  node->params.reserve(cls.params.size());
  for (const ParamDesc& desc : cls.params) {
    NodeParam param;
    param.type = desc.type;
    param.slot = desc.slot;
    param.name = desc.name;
    param.textFlag = desc.secondReference;
    node->params.push_back(std::move(param));
  }
  return node;
}

void OperatorNode::addInput(OperatorNode* p) {
  inputs.push_back(p);
  p->dependents.push_back(this);
  recomputeInputsAnimated();
}

// Propagates along dependents until nothing changes. Kept as a work list
// rather than recursion so long chains cannot exhaust the stack; the flags
// reach the same values.
void OperatorNode::recomputeInputsAnimated() {
  std::vector<OperatorNode*> pending{this};
  while (!pending.empty()) {
    OperatorNode* node = pending.back();
    pending.pop_back();
    bool v = false;
    for (const OperatorNode* input : node->inputs) v = v || animatedOrDownstream(*input);
    if (v == node->inputsAnimated) continue;
    node->inputsAnimated = v;
    pending.insert(pending.end(), node->dependents.rbegin(), node->dependents.rend());
  }
}

void OperatorNode::computeAnimated() {
  bool a = scriptEnabled;
  for (const NodeParam& param : params)
    if (param.keyframeType > 0) a = true;
  if (a == animated) return;
  animated = a;
  for (OperatorNode* dependent : dependents) dependent->recomputeInputsAnimated();
}

void OperatorNode::update(int depth) {
  if (!scriptEnabled && !animated && !inputsAnimated && valid) return;
  if (evaluating || depth > kMaxEvaluationDepth) return logRefusedUpdate(*this);
  std::copy(baseValues.begin(), baseValues.end(), currentValues.begin());
  valid = false;
  evaluate(depth);
}

// Evaluation recurses upstream once per link, so the recursive functions
// (update, evaluate, gatherInputs, updateSelectedInput) keep small frames:
// everything else happens in helpers kept out of line.
void OperatorNode::evaluate(int depth) {
  if (evaluating) return;
  evaluating = true;
  std::unique_ptr<std::string> buffer = applyValues();
  if (!inputs.empty()) {
    inputsChanged = false;
    if (role == kRoleSelector)
      updateSelectedInput(depth);
    else
      gatherInputs(depth);
  }
  finishEvaluation(buffer.get());
  evaluating = false;
}

// Keyframes, the node script, and the store and fetch roles. Returns the
// script's copy of the text, if the node has one.
[[gnu::noinline]] std::unique_ptr<std::string> OperatorNode::applyValues() {
  const TimeChannel& channel = channelOf(*this);
  const float t = channel.current;
  const float fps = channel.frameRate;
  for (const NodeParam& param : params)
    if (param.keyframeType > 0 && !param.keys.empty()) valueAt(param, t, fps, currentValues.data());

  // The script sees and may rewrite the text through its own copy; the
  // copy grows as needed, so long texts cannot overflow it.
  std::unique_ptr<std::string> buffer;
  if (wantsScriptBuffer(*this)) buffer = std::make_unique<std::string>(baseText);
  if (scriptEnabled) services().scripts().runNodeScript(*this, t, buffer.get());
  const std::string& text = buffer ? *buffer : baseText;

  if (role == kRoleStore) storeRegistry().registerNode(baseText, this);
  if (role == kRoleFetch && !text.empty()) storeNode = storeRegistry().find(text);
  return buffer;
}

// Execute, then become valid and invalidate everything downstream.
[[gnu::noinline]] void OperatorNode::finishEvaluation(const std::string* scriptText) {
  if (services().loading().stopRequested()) return;  // stays invalid; the player is ending
  services().loading().nodeAboutToExecute();
  const std::string* text = scriptText ? scriptText : &baseText;
  runExecute(hasText ? text : nullptr);
  if (opClass && opClass->uploadsInputs) dropUploadedInputs(*this);
  if (outputKind != kOutputCamera) {
    valid = true;
    changeCounter = (changeCounter + 1) % kChangeCounterModulus;
  }
  invalidateDownstream(*this);
}

// Every selector class has its "index" parameter in slot 0.
constexpr int kSelectorIndex = 0;

// The selector updates only the chosen input; the index is clamped into the
// input range and written back.
void OperatorNode::updateSelectedInput(int depth) {
  auto count = static_cast<int32_t>(inputs.size());
  auto chosen = static_cast<int32_t>(currentValues[kSelectorIndex]);
  if (chosen < 0) chosen = 0;
  if (chosen >= count) chosen = count - 1;
  currentValues[kSelectorIndex] = static_cast<uint32_t>(chosen);
  OperatorNode& input = *inputs[chosen];
  input.update(depth + 1);
  noteConsumed(*this, input);
}

void OperatorNode::gatherInputs(int depth) {
  effectiveInputs.clear();
  for (OperatorNode* q : inputs) {
    if (q->role == kRoleFetch) {
      if (q->evaluating) continue;
      q->valid = false;
      std::copy(q->baseValues.begin(), q->baseValues.end(), q->currentValues.begin());
      q->evaluate(depth + 1);
    }
    appendEffectiveInput(*q);
  }
  dropInputsBeingEvaluated();
  for (OperatorNode* e : effectiveInputs) {
    e->update(depth + 1);
    noteConsumed(*this, *e);
  }
}

// A fetch input stands for the inputs of the store it names; any other
// input stands for itself.
[[gnu::noinline]] void OperatorNode::appendEffectiveInput(OperatorNode& q) {
  if (q.role != kRoleFetch) {
    effectiveInputs.push_back(&q);
    return;
  }
  if (q.storeNode)
    effectiveInputs.insert(effectiveInputs.end(), q.storeNode->inputs.begin(),
                           q.storeNode->inputs.end());
}

// A junction can hand a node one of the nodes now being evaluated (itself
// or a consumer further down); such an input is dropped, not re-entered.
[[gnu::noinline]] void OperatorNode::dropInputsBeingEvaluated() {
  std::erase_if(effectiveInputs, [this](OperatorNode* e) {
    if (!e->evaluating) return false;
    log("node '%s' takes '%s' through a store junction while it evaluates; input dropped",
        nameOf(*this), nameOf(*e));
    return true;
  });
}

void OperatorNode::ensureOutput() {
  switch (outputKind) {
    case kOutputBitmap:
    case kOutputTexture:
    case kOutputLight:
    case kOutputScene:
      if (outputLifetime == kLifetimeKeep && output) break;
      output.reset();
      output = outputKinds().make(outputKind);
      break;
    case kOutputObjectList:
      // An object list is always kept; its objects learn whether the
      // inputs changed and start the execution not rebuilt.
      if (!output) output = outputKinds().make(outputKind);
      if (output && outputKinds().prepareObjectList)
        outputKinds().prepareObjectList(*output, inputsChanged);
      break;
    default: break;
  }
}

void OperatorNode::runExecute(const std::string* text) {
  ExecutionContext& context = executionContext();
  context.currentValues = currentValues.data();
  context.clearInputs();
  for (const OperatorNode* e : effectiveInputs) appendInputOutput(context, *e);
  context.inputCount = static_cast<int>(effectiveInputs.size());
  ensureOutput();
  publishOutput(context, *this);
  context.text = text;
  context.node = this;
  if (context.bitmapInputs.size() > 1 && outputKinds().equaliseBitmaps)
    outputKinds().equaliseBitmaps(context.bitmapInputs);
  if (execute) {
    ProfileService* profiler = services().profiler;
    if (profiler) profiler->beginExecute(*this);
    executeGuarded(context);
    if (profiler) profiler->endExecute(*this);
  }
  // The text may be the script's copy, which dies with this evaluation.
  context.text = nullptr;
  context.node = nullptr;
}

// A size no budget counts (a vertex shared by a million faces, say) can
// exhaust memory inside an operator: the node loses its output, which may
// be half written, and the frame goes on.
void OperatorNode::executeGuarded(ExecutionContext& context) {
  try {
    execute(context);
  } catch (const std::bad_alloc&) {
    log("node '%s' ran out of memory; its output is left empty", nameOf(*this));
    output.reset();
  }
}

void OperatorNode::destroy() {
  inputs.clear();
  dependents.clear();
  effectiveInputs.clear();
  params.clear();
  baseText.clear();
  script.clear();
  output.reset();
  baseValues.clear();
  currentValues.clear();
  if (role == kRoleStore) storeRegistry().remove(this);
}

const NodeParam* OperatorNode::findParam(const std::string& name) const {
  for (const NodeParam& param : params)
    if (param.name == name) return &param;
  return nullptr;
}

}  // namespace quib
