/*
 * Specialises the uber-shader on every bind. bind builds a #define list from the light count, the
 * filled texture slots and the switches, recompiles when the list differs from programKey, and
 * then uploads the lights, the material and the sampler uniforms. Slot fields are 1-based:
 * slotTexture reads textures[slot - 1], and each sampler is given slot - 1 as its unit. When the
 * program has not linked, applyFallback draws through a temporary KMaterial instead.
 * setFromParameters fills the settings from operator parameters, and copyFrom carries them between
 * uber-shaders while each shader keeps its own program.
 */
#include "material/ksupershader.h"

#include <algorithm>

#include "engine/context.h"
#include "gpu/ktexture.h"
#include "gpu/texture_modes.h"
#include "material/light_table.h"
#include "material/shader_material_slots.h"
#include "material/supershader_sources.h"

namespace quib {

namespace {

// Raised by recompile and read through superShaderCompileCount.
int64_t compileCount = 0;

constexpr const char* kBlendSuffixes[] = {"REPLACE", "MULTIPLY", "ADD", "BLEND", "DECAL"};
constexpr const char* kChannelSuffixes[] = {"RED", "GREEN", "BLUE", "ALPHA"};

// Slot fields are 1-based; 0, negatives and anything above kTextureSlotCount mean no texture.
bool validSlot(int32_t slot) { return slot >= 1 && slot <= kTextureSlotCount; }

class DefineList {
 public:
  // Each name becomes its own line, so the text can sit directly before the GLSL sources.
  void add(const std::string& name) { text_ += "#define " + name + "\n"; }
  void addSlot(const char* prefix, int32_t slot) { add(prefix + std::to_string(slot)); }
  // The blend suffix of the texture's environment mode, when there is one.
  void addBlend(const char* prefix, const KTexture* texture) {
    // Nothing is added for an empty slot.
    if (texture) add(std::string(prefix) + kBlendSuffixes[clampModeIndex(texture->blend)]);
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Counts of 1 and 2 get their own groups; 0, 3 and 4 share the four-light group, and 5 or more use
// the eight-light group.
const char* lightGroupDefine(int numLights) {
  if (numLights == 1) return "SUPERSHADER_1LIGHT";
  if (numLights == 2) return "SUPERSHADER_2LIGHT";
  if (numLights > 4) return "SUPERSHADER_8LIGHT";
  return "SUPERSHADER_4LIGHT";
}

void vec4Of(const Vec4& v, float out[4]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
  out[3] = v.w;
}

// The fixed-function fog the scene set, for the program to repeat.
int32_t currentFogMode() {
  // Returns 0 for no fog, 1 for linear, 3 for exp2 and 2 for anything else, including exp.
  if (!glIsEnabled(GL_FOG)) return 0;
  // Starting at GL_EXP makes a query that writes nothing read as exp.
  GLint mode = GL_EXP;
  glGetIntegerv(GL_FOG_MODE, &mode);
  if (mode == GL_LINEAR) return 1;
  return mode == GL_EXP2 ? 3 : 2;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

int64_t superShaderCompileCount() { return compileCount; }

const KTexture* KSuperShader::slotTexture(int32_t slot) const {
  // Slot 1 is textures[0]; e.g. baseSlot 3 reads textures[2].
  return validSlot(slot) ? textures[size_t(slot - 1)] : nullptr;
}

std::string KSuperShader::buildDefines() const {
  DefineList d;
  // The light count is part of the key, so a change in the number of scene lights recompiles on
  // the next bind.
  d.add(lightGroupDefine(lightTable().numLights));
  if (validSlot(reflectionSlot)) {
    d.add("SUPERSHADER_REFLECTION");
    if (fresnel) d.add("SUPERSHADER_FRESNELREFLECTIONS");
    if (clearCoatReflections) d.add("SUPERSHADER_CLEARCOATREFLECTIONS");
    if (coloredReflections) d.add("SUPERSHADER_COLORED_REFLECTION");
    d.addBlend("SUPERSHADER_REFLECTION_", slotTexture(reflectionSlot));
  }
  if (validSlot(refractionSlot)) {
    d.add("SUPERSHADER_REFRACTION");
    d.addSlot("SUPERSHADER_REFRACTIONTEXTURE_SLOT", refractionSlot);
    d.addBlend("SUPERSHADER_REFRACTION_", slotTexture(refractionSlot));
  }
  if (validSlot(baseSlot)) {
    d.add("SUPERSHADER_BASETEXTURE");
    if (baseTextureScreenSpace) d.add("SUPERSHADER_BASETEXTURE_SCREENSPACE");
    d.addSlot("SUPERSHADER_BASETEXTURE_SLOT", baseSlot);
    d.addBlend("SUPERSHADER_BASETEXTURE_", slotTexture(baseSlot));
  }
  if (validSlot(displaceSlot)) {
    d.add("SUPERSHADER_DISPLACETEXTURE");
    d.addSlot("SUPERSHADER_DISPLACETEXTURE_SLOT", displaceSlot);
    // Any non-zero destination selects the refraction lookup.
    d.add(displaceDestination != 0 ? "SUPERSHADER_DISPLACEDESTINATION_REFRACTION"
                                   : "SUPERSHADER_DISPLACEDESTINATION_BASE");
  }
  if (validSlot(specularSlot)) {
    d.add("SUPERSHADER_SPECULARTEXTURE");
    d.addSlot("SUPERSHADER_SPECULARTEXTURE_SLOT", specularSlot);
    d.addBlend("SUPERSHADER_SPECULARTEXTURE_", slotTexture(specularSlot));
  }
  if (validSlot(transparencySlot)) {
    d.add("SUPERSHADER_TRANSPARENCYTEXTURE");
    d.addSlot("SUPERSHADER_TRANSPARENCYTEXTURE_SLOT", transparencySlot);
    // Channel values outside 0..2 select alpha; e.g. 7 gives
    // SUPERSHADER_TRANSPARENCYTEXTURE_CHANNEL_ALPHA.
    const int32_t channel = transparencyChannel >= 0 && transparencyChannel <= 2 ? transparencyChannel : 3;
    d.add(std::string("SUPERSHADER_TRANSPARENCYTEXTURE_CHANNEL_") + kChannelSuffixes[channel]);
    d.addBlend("SUPERSHADER_TRANSPARENCYTEXTURE_", slotTexture(transparencySlot));
  }
  // Slots past the eighth would name a texture unit the shader has not got.
  if (validSlot(bumpSlot)) {
    d.add("SUPERSHADER_BUMPTEXTURE");
    d.addSlot("SUPERSHADER_BUMPTEXTURE_SLOT", bumpSlot);
  }
  if (validSlot(flakeSlot)) {
    d.add("SUPERSHADER_FLAKETEXTURE");
    d.addSlot("SUPERSHADER_FLAKETEXTURE_SLOT", flakeSlot);
  }
  // E.g. one light and base slot 2 give the lines SUPERSHADER_1LIGHT, SUPERSHADER_BASETEXTURE and
  // SUPERSHADER_BASETEXTURE_SLOT2, plus a blend line when slot 2 holds a texture.
  return d.text();
}

void KSuperShader::copyFrom(const KShader& other) {
  const auto* source = dynamic_cast<const KSuperShader*>(&other);
  // A source that is only a plain KShader copies nothing at all, not even the base settings.
  if (!source || source == this) return;
  // The base copy keeps this shader's kind and bound program; program and programKey are left
  // alone, so each shader compiles for itself on its next bind.
  KShader::copyFrom(other);
  reflectivity = source->reflectivity;
  fresnel = source->fresnel;
  std::copy_n(source->fresnelParams, 4, fresnelParams);
  coloredReflections = source->coloredReflections;
  clearCoatReflections = source->clearCoatReflections;
  bumpHeight = source->bumpHeight;
  flakeIntensity = source->flakeIntensity;
  baseTextureScreenSpace = source->baseTextureScreenSpace;
  std::copy_n(source->baseTextureScreenPosScale, 4, baseTextureScreenPosScale);
  std::copy_n(source->displaceScale, 4, displaceScale);
  displaceDestination = source->displaceDestination;
  baseSlot = source->baseSlot;
  specularSlot = source->specularSlot;
  transparencySlot = source->transparencySlot;
  reflectionSlot = source->reflectionSlot;
  refractionSlot = source->refractionSlot;
  bumpSlot = source->bumpSlot;
  flakeSlot = source->flakeSlot;
  displaceSlot = source->displaceSlot;
  baseTextureBlend = source->baseTextureBlend;
  specularTextureBlend = source->specularTextureBlend;
  refractionTextureBlend = source->refractionTextureBlend;
  transparencyChannel = source->transparencyChannel;
  indexOfRefraction = source->indexOfRefraction;
}

void KSuperShader::recompile(const std::string& defines) {
  // The key is stored before compiling, so a program that fails to link is not retried until the
  // define list changes; until then every bind takes the fallback.
  programKey = defines;
  // The sources are reloaded for every compile.
  const SuperShaderSources& sources = reloadSuperShaderSources();
  program.release();
  ++compileCount;
  // The define lines go before both stages, and the tangent frame attributes are bound to fixed
  // locations before linking.
  program.compile(defines + sources.vertex, defines + sources.fragment,
                  {{"rq_Tangent", kTangentLocation}, {"rq_Binormal", kBinormalLocation}});
}

void KSuperShader::bind(int32_t passIndex) {
  const std::string defines = buildDefines();
  if (defines != programKey) recompile(defines);
  // Reset first, so a fallback draw reports no tangent attributes to the mesh.
  tangentAttribute = binormalAttribute = -1;
  if (!program.linked()) {
    applyFallback(passIndex);
    return;
  }
  // The render state and textures come first, then program.use(), and the uniform uploads follow.
  state.apply(passIndex);
  bindTextures();
  program.use();
  uploadLights();
  uploadMaterial();
  uploadTextures();
  program.setInt("fogMode", currentFogMode());
  // Read from the linked program; each is -1 when the program has no such attribute.
  tangentAttribute = program.attributeLocation("rq_Tangent");
  binormalAttribute = program.attributeLocation("rq_Binormal");
  // A frame another object sent must not stand in for one this mesh does
  // not send: zero tells the program to derive its own.
  static const float kNone[3] = {0, 0, 0};
  for (int32_t location : {tangentAttribute, binormalAttribute})
    if (location >= 0) glx().glVertexAttrib3fvARB(GLuint(location), kNone);
}

void KSuperShader::uploadLights() const {
  const LightTable& table = lightTable();
  // The count is clamped to 0..8, so entries past the table are never read, and the program
  // receives the clamped count.
  const int count = std::clamp(table.numLights, 0, kLightTableSize);
  program.setInt("numLights", count);
  for (int i = 0; i < count; ++i) {
    const LightTableEntry& e = table.entries[size_t(i)];
    float v[4];
    vec4Of(e.lightColorAttenuation, v);
    program.setArrayVec4("lights", "lightColorAttenuation", i, v);
    vec4Of(e.position, v);
    program.setArrayVec4("lights", "position", i, v);
    vec4Of(e.direction, v);
    program.setArrayVec4("lights", "direction", i, v);
    // The spot angles go up as two floats, inner then outer.
    program.setArrayVec2("lights", "spotInnerOuter", i, e.spotInnerOuter);
  }
}

void KSuperShader::uploadMaterial() const {
  program.setVec3("mat.ambient", ambient.data());
  program.setVec3("mat.diffuse", diffuse.data());
  program.setVec3("mat.specular", specular.data());
  // Emissive is premultiplied; e.g. red 0.5 with multiplier 4 sends 2.0.
  const float glow[3] = {emissive[0] * emissiveMultiplier, emissive[1] * emissiveMultiplier,
                         emissive[2] * emissiveMultiplier};
  program.setVec3("mat.emissive", glow);
  program.setVec3("mat.translucency", translucency.data());
  // Four scalars share one vec4: exponent, transparency, reflectivity and bump height.
  const float packed[4] = {specularExponent, transparency, reflectivity, bumpHeight};
  program.setVec4("mat.specExpTransReflBumpH", packed);
  program.setVec3("mat.fresnelParam", fresnelParams);
  const float blends[3] = {baseTextureBlend, specularTextureBlend, flakeIntensity};
  program.setVec3("mat.textureBlendParams", blends);
}

void KSuperShader::uploadTextures() const {
  auto sampler = [this](const char* name, int32_t slot) {
    // An empty slot sets no uniform and returns false, so the callers skip that texture's
    // dependent uniforms too.
    if (!slotTexture(slot)) return false;
    program.setInt(name, slot - 1);
    return true;
  };
  if (sampler("baseTexture", baseSlot)) {
    program.setVec3("baseTextureBlendColor", slotTexture(baseSlot)->blendColor);
    if (baseTextureScreenSpace)
      program.setVec4("baseTextureScreenSpacePosScale", baseTextureScreenPosScale);
  }
  if (sampler("displaceTexture", displaceSlot)) program.setVec4("displaceScale", displaceScale);
  if (sampler("specularTexture", specularSlot))
    program.setVec3("specularTextureBlendColor", slotTexture(specularSlot)->blendColor);
  if (sampler("transparencyTexture", transparencySlot))
    program.setVec3("transparencyTextureBlendColor", slotTexture(transparencySlot)->blendColor);
  sampler("reflectionTexture", reflectionSlot);
  if (sampler("refractionTexture", refractionSlot)) {
    const float params[4] = {refractionTextureBlend, indexOfRefraction, 0, 0};
    program.setVec4("refractionParams", params);
  }
  sampler("bumpTexture", bumpSlot);
  sampler("flakeTexture", flakeSlot);
}

// Without a program the object is still drawn, lit by the fixed-function
// pipeline with the shader's colours and textures.
void KSuperShader::applyFallback(int32_t passIndex) const {
  KMaterial m;
  m.copyTextures(*this);
  m.state = state;
  m.ambient = ambient;
  // Alpha is 1 − transparency; e.g. 0.25 gives 0.75.
  m.diffuse = {diffuse[0], diffuse[1], diffuse[2], 1.0f - transparency};
  m.specular = specular;
  // Clamped to 0..128 and then truncated; e.g. 37.9 becomes 37.
  m.specularExponent = int32_t(std::clamp(specularExponent, 0.0f, 128.0f));
  m.apply(passIndex);
  const float glow[4] = {emissive[0] * emissiveMultiplier, emissive[1] * emissiveMultiplier,
                         emissive[2] * emissiveMultiplier, 1.0f};
  // Emission is set after apply because KMaterial::apply does not touch it; unbind sets it back to
  // black.
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, glow);
}

void KSuperShader::unbind() {
  // Runs without checking whether a program was bound, and resets the fixed-function state the
  // fallback may have set, so one unbind covers both paths.
  glColor4f(1, 1, 1, 1);
  glDisable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
  static const float kNoGlow[4] = {0, 0, 0, 1};
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, kNoGlow);
  glShadeModel(GL_SMOOTH);
  program.useNone();
  KRenderState::reset();
  unbindTextures();
}

void KSuperShader::setFromParameters(const ExecutionContext& c) {
  namespace s = slots::ShaderMaterial;
  ambient = colourFromARGB(c.colourAt(s::kAmbient));
  diffuse = colourFromARGB(c.colourAt(s::kDiffuse));
  specular = colourFromARGB(c.colourAt(s::kSpecular));
  emissive = colourFromARGB(c.colourAt(s::kEmissive));
  translucency = colourFromARGB(c.colourAt(s::kTranslucency));
  const float exponent = c.floatAt(s::kSpecularExponent);
  // The parameter is squared with a floor of 0.0001; e.g. 8 gives 64, and 0 gives 0.0001.
  specularExponent = std::max(exponent * exponent, 0.0001f);
  const float r = c.floatAt(s::kReflectivity);
  // Zero, negative and NaN reflectivity all become 0.
  reflectivity = r > 0 ? r : 0;
  fresnel = c.intAt(s::kFresnel) != 0;
  const Vec3 f = c.vectorAt(s::kFresnelMinScaleExp);
  fresnelParams[0] = f.x;
  fresnelParams[1] = f.y;
  fresnelParams[2] = f.z;
  clearCoatReflections = c.intAt(s::kClearCoatReflections) != 0;
  indexOfRefraction = c.floatAt(s::kIndexOfRefraction);
  coloredReflections = c.intAt(s::kColoredReflections) != 0;
  bumpHeight = c.floatAt(s::kBumpHeight);
  transparency = c.floatAt(s::kTransparency);
  emissiveMultiplier = c.floatAt(s::kEmissiveMultiplier);
  const float flakes = c.floatAt(s::kFlakeIntensity);
  // Squared, then clamped; e.g. 0.5 gives 0.25, and 2 gives 1.
  flakeIntensity = clamp01(flakes * flakes);
  baseTextureBlend = clamp01(c.floatAt(s::kBaseTextureBlend));
  specularTextureBlend = clamp01(c.floatAt(s::kSpecularTextureBlend));
  refractionTextureBlend = clamp01(c.floatAt(s::kRefractionTextureBlend));
  baseTextureScreenPosScale[0] = c.floatAt(s::kBaseTextureScreenPosX);
  baseTextureScreenPosScale[1] = c.floatAt(s::kBaseTextureScreenPosY);
  // The scale parameters are in thousandths; e.g. 1000 gives 1.0.
  baseTextureScreenPosScale[2] = c.floatAt(s::kBaseTextureScreenScaleX) * 0.001f;
  baseTextureScreenPosScale[3] = c.floatAt(s::kBaseTextureScreenScaleY) * 0.001f;
  displaceScale[0] = c.floatAt(s::kDisplaceScaleX) * 0.001f;
  displaceScale[1] = c.floatAt(s::kDisplaceScaleY) * 0.001f;
  // Element 3 keeps its earlier value.
  displaceScale[2] = 0;
  // The slot parameters are stored as given: 1-based, with 0 for none.
  baseSlot = c.intAt(s::kBaseTexture);
  displaceSlot = c.intAt(s::kDisplaceTexture);
  specularSlot = c.intAt(s::kSpecularTexture);
  reflectionSlot = c.intAt(s::kReflectionTexture);
  refractionSlot = c.intAt(s::kRefractionTexture);
  bumpSlot = c.intAt(s::kBumpTexture);
  flakeSlot = c.intAt(s::kFlakeTexture);
  transparencySlot = c.intAt(s::kTransparencyTexture);
  baseTextureScreenSpace = c.intAt(s::kBaseTextureScreenSpace) != 0;
  displaceDestination = c.intAt(s::kDisplaceTextureDestination);
  transparencyChannel = c.intAt(s::kTransparencyTextureChannel);
  state.blendMode = c.intAt(s::kBlend);
  state.depthTest = c.intAt(s::kDepthTest) != 0;
  state.depthWrite = c.intAt(s::kDepthWrite) != 0;
  state.cullMode = c.intAt(s::kCulling);
  state.wireframe = c.intAt(s::kWireframe) != 0;
  // This shader always draws with the alpha test off.
  state.alphaTest = 0;
}

}  // namespace quib
