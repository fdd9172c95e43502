/*
 * Checks the operator catalog that OperatorRegistry::build fills: 102 classes at fixed positions 1
 * to 102, with positions 0 and 103 onwards left empty. kExpected lists each class in position
 * order with its output kind, lifetime, role, slot count and comma-joined parameter names, and the
 * first test walks the registry against it. Other tests check how findClass and bind resolve
 * names, including the name that appears twice. They also check how parameter slots are packed,
 * where text parameters sit, how reference values are stored, that blanks in names are kept and
 * which classes run executeNothing. Each test gets a freshly built registry from the fixture, so a
 * bind in one test cannot affect another.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "engine/bits.h"
#include "engine/catalog.h"

namespace quib {
namespace {

class CatalogTest : public ::testing::Test {
 protected:
  // The registry is built before every test body; tests read positions directly and assume the
  // catalog is already filled.
  void SetUp() override { registry.build(); }
  OperatorRegistry registry;
};

// Every class, in position order: kind, lifetime, role, slot count and the
// parameter names in document order.
struct ExpectedClass {
  // Matched exactly against the registry name, including blanks, slashes and case.
  const char* name;
  // slots can exceed the number of parameters because some parameter types take several slots;
  // Plasma's five parameters fill 13.
  int32_t kind, lifetime, role, slots;
  // Comma-joined with no blanks added, so a blank in this string belongs to the parameter name
  // itself.
  const char* params;
};

// Entry i describes position i + 1. The name renderCol appears twice, at positions 99 and 102, and
// the name-based tests rely on that.
const ExpectedClass kExpected[] = {
    {"Save", kOutputNone, kLifetimeRebuild, kRoleStore, 2, "index,Save"},
    {"Load", kOutputFetch, kLifetimeRebuild, kRoleFetch, 2, "index,Load"},
    {"Webpage", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 2, "Size,Url"},
    {"Blur", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 5, "X,Y,Mul,Iterations,Boundary"},
    {"Brightness / Contrast", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 3,
     "Brightness,Contrast,Gamma"},
    {"Dithering", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 2, "BitDepth,Algorithm"},
    {"Bump", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 4, "Azimuth,Elevation,Force,Mul"},
    {"Cellular", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 9,
     "Size,Cells,Seed,Func,Amp,Var,Basis"},
    {"Clamp", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 4, "Color,Min,Max,Type"},
    {"Checker", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 3, "Size,U,V"},
    {"Circle", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 5,
     "Size,PosX,PosY,InnerRadius,OuterRadius"},
    {"Colorize", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 4,
     "DarkColor,MiddleColor,LightColor,Weight"},
    {"Color Var", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 3,
     "GreenMangenta,YellowBlue,BlackWhite"},
    {"Diffusion", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 4,
     "Val,Strength,Falloff,Direction"},
    {"Displacement", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 2, "ShiftX,ShiftY"},
    {"Fill", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 2, "Size,Color"},
    {"GL2Bitmap", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 1, "dummy"},
    {"Gradient", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 6,
     "Size,Min,Max,IntensityMin,IntensityMax,ErrorDiffusion"},
    {"Hue / Saturation", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 2, "Hue,Saturation"},
    {"Load JPEG", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 2, "ImgNo,FitScreen"},
    {"Load PNG", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 3, "ImgNo,File,FitScreen"},
    {"NullJPG", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 2, "Dummy,Hui"},
    {"Maze", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 7,
     "Size,StartPosX,StartPosY,Seed,Iterations,Length,LengthVariation"},
    {"Mixer", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 1, "Type"},
    {"Motion", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 6,
     "Size,Iterations,Seed,WalkLength,Probability,Type"},
    {"Perlin", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 5, "Size,Octave,Seed,AmpScale,Func"},
    {"Plasma", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 13,
     "Size,ScaleX,ScaleY,AmplitudeX,AmplitudeY"},
    {"Points", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 4, "Size,Color,Count,Seed"},
    {"Posterize", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 1, "Level"},
    {"Rectangle", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 5, "Size,PosX,PosY,SizeX,SizeY"},
    {"Resize/Place", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 6,
     "Size,Filtering,PosX,PosY,SizeX,SizeY"},
    {"Solarize", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 1, "Amount"},
    {"Sphere Distort", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 1, "MappingType"},
    {"Text", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 10,
     "Size,Text,PosX,PosY,FontSize,LetterSpace,Style,Format,Font,AASampling"},
    {"Tone Map", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 1, "MidZone"},
    {"To Normal Map", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 1, "Dummy"},
    {"Twirl", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 4, "PosX,PosY,Angle,Scale"},
    {"UV", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 2, "Size,channel"},
    {"Zoom / Rotate", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 8,
     "OffsetX,OffsetY,AnchorX,AnchorY,Angle,ZoomX,ZoomY,Boundary"},
    {"GL CubeMap", kOutputTexture, kLifetimeKeep, kRoleNormal, 9,
     "MipMap,Blend,Anisotropy,Filtering,Size,Position,Color"},
    {"GL SetTransform", kOutputTexture, kLifetimeRebuild, kRoleNormal, 12,
     "Position,Rotation,Scale,UVAtlasSizeX,UVAtlasSizeY,UVIndex"},
    {"GL Texture", kOutputTexture, kLifetimeRebuild, kRoleNormal, 11,
     "MipMap,Blend,MappingChannel,WrapS,WrapT,Anisotropy,Filtering,EyeSpace,HDR,"
     "BorderColor,BlendColor"},
    {"GL Texture PNG", kOutputTexture, kLifetimeRebuild, kRoleNormal, 11,
     "MipMap,File,Blend,MappingChannel,WrapS,WrapT,Anisotropy,Filtering,EyeSpace,"
     "BorderColor,BlendColor"},
    {"Load AVI", kOutputTexture, kLifetimeKeep, kRoleNormal, 2, "Time,File"},
    {"Offscreen Camera", kOutputTexture, kLifetimeKeep, kRoleNormal, 18,
     "Position,Rotation,Fov,Znear,Zfar,Color,Clear,OffscreenRes,DOF,DOFFar,DOFFocal,"
     "DOFDEPTH,Render,Antialiasing"},
    {"PP BRCR", kOutputTexture, kLifetimeKeep, kRoleNormal, 6,
     "Brightness,Contrast,Gamma,Noise,Seed,NoiseUniformness"},
    {"PP Blur", kOutputTexture, kLifetimeKeep, kRoleNormal, 5,
     "Bluriness,Brightness,Contrast,Treshhold,Mode"},
    {"PP EdgeDetect", kOutputTexture, kLifetimeKeep, kRoleNormal, 3, "Width,Intensity,Brightness"},
    {"PP HSI", kOutputTexture, kLifetimeKeep, kRoleNormal, 6,
     "HueScale,HueBias,SaturationScale,SaturationBias,IntensityScale,IntensityBias"},
    {"PP Posterize", kOutputTexture, kLifetimeKeep, kRoleNormal, 1, "Value"},
    {"PP Sharpen", kOutputTexture, kLifetimeKeep, kRoleNormal, 2, "Sharpness,Intensity"},
    {"PP Displace", kOutputTexture, kLifetimeKeep, kRoleNormal, 5,
     "ShiftX,ShiftY,Mix,OffsetX,OffsetY"},
    {"Gen Perlin", kOutputTexture, kLifetimeKeep, kRoleNormal, 9,
     "Width,Height,PosX,PosY,ScaleX,ScaleY,Octave,AmpScale,Func"},
    {"Resize", kOutputTexture, kLifetimeRebuild, kRoleNormal, 2, "Resolution,Filtering"},
    {"SelectGLTex", kOutputTexture, kLifetimeRebuild, kRoleSelector, 1, "index"},
    {"Bend", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 2, "Axis,Angle"},
    {"Box", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 1, "AutoMap"},
    {"Clone", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 13,
     "Count,Position,Rotation,Scale,Noise,Distribution,ScaleUniformness"},
    {"Collapse", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 1, "Dummy"},
    {"Displace", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 3,
     "Multiplier,Channel,Direction"},
    {"Load F3D", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 9,
     "ModelNo,File,SubDiv,SubDiv2,SubDiv3,Param,Extra"},
    {"Load PDB", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 2, "Model No,Filter"},
    {"Material", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 13,
     "Ambient,Diffuse,Specular,SpecularExponent,Transparency,LightMode,Blend,"
     "DepthTest,DepthWrite,Culling,Wireframe,AlphaTest,Treshhold"},
    {"Merge", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 1, "Dummy"},
    {"MeshAnim", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 2, "Time,Dummy"},
    {"Mesh Options", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 13,
     "SmoothingAngle,ReceiveShadow,CastShadow,Side,OcclusionQuery,PolygonOffset,"
     "PolygonOffsetMultiplier,ScreenAlign,DepthSort,ZIndex,Visibility,"
     "ShowBoundingVolumes,ShowNormals"},
    {"Mirror", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 5, "Plane,Connect,Position"},
    {"Morph", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 1, "Amount"},
    {"NullObj", kOutputObjectList, kLifetimeKeep, kRoleNormal, 2, "Dummy,Hui"},
    {"NullUV", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 2, "Channel,Hui"},
    {"Reduction", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 1, "Amount"},
    {"Shader", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 15,
     "Shader,Ambient,Diffuse,Specular,SpecularExponent,Param,Blend,DepthTest,"
     "DepthWrite,Culling,Wireframe,AlphaTest,Treshhold"},
    {"ShaderMaterial", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 43,
     "Ambient,Diffuse,Specular,Emissive,Translucency,SpecularExponent,Reflectivity,"
     "Fresnel,Fresnel_Min_Scale_Exp,Clear_Coat_Reflections,Index_Of_Refraction,"
     "Colored_Reflections,BumpHeight,Transparency,Emissive_Multiplier,FlakeIntensity,"
     "BaseTextureBlend,SpecularTextureBlend,RefractionTextureBlend,"
     "BaseTextureScreenPosX,BaseTextureScreenPosY,BaseTextureScreenScaleX,"
     "BaseTextureScreenScaleY,DisplaceScaleX,DisplaceScaleY,BaseTexture,"
     "DisplaceTexture,SpecularTexture,ReflectionTexture,RefractionTexture,BumpTexture,"
     "FlakeTexture,TransparencyTexture,BaseTextureScreenSpace,"
     "DisplaceTextureDestination,TransparencyTextureChannel,Blend,DepthTest,"
     "DepthWrite,Culling,Wireframe"},
    {"NullTransform", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 2, "TimeValue,Hui"},
    {"Shake", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 13,
     "Position,Rotation,Scale,Type,Randomness,Value,ScaleUniformness"},
    {"Shape", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 12,
     "TessX,TessY,Type,Par1,Par2,Offset"},
    {"Set Material", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 1, "Dummy"},
    {"Set Transform", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 12,
     "Position,Rotation,Scale,Pivot"},
    {"Set Transform2", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 3,
     "Param,File,TimeIndex"},
    {"Smooth", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 2, "Smoothness,SmoothnessIt"},
    {"Sponge", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 4,
     "Iterations,Variation1,Variation2,Seed"},
    {"Particles", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 4,
     "Count,PointSize,Slot,Animate"},
    {"3DText", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 12,
     "FontSize,Text,Tracking,Leading,Style,Alignment,Font,Position,Extrusion,"
     "Tesselation"},
    {"List", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 64,
     "VisibleElements,Text,FontSize1,Tracking1,Leading1,Style1,Alignment1,Font1,"
     "Extrusion1,Tesselation1,FontSize2,Tracking2,Leading2,Style2,Alignment2,Font2,"
     "Extrusion2,Tesselation2,FontSize3,Tracking3,Leading3,Style3,Alignment3,Font3,"
     "Extrusion3,Tesselation3,Element1Pos,Element1Type,Element1Color,Element2Pos,"
     "Element2Type,Element2Color,Element3Pos,Element3Type,Element3Color,Element4Pos,"
     "Element4Type,Element4Color,Element5Pos,Element5Type,Element5Color,Offset,"
     "ScrollPos,ScrollVector,SelectionColor,SelectionPos,SelectionType,HoverColor,"
     "HoverPos,HoverType"},
    {"Subdiv", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 3, "Div,Sharpness,SharpnessSM"},
    {"Taper", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 4, "Axis,Effect,Amount,Curve"},
    {"Transform", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 13,
     "Count,Position,Rotation,Scale,Noise,Distribution,ScaleUniformness"},
    {"Twist", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 5, "Reference,Axis,Angle"},
    {"UVW", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 19,
     "Type,Channel,FlipU,FlipV,Cap,Depth,Page,Position,Rotation,Scale,Tile"},
    {"Vertex Noize", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 6,
     "Direction,Seed ,DivX,DivY,DivZ,Multiplier"},
    {"Light inf.", kOutputLight, kLifetimeKeep, kRoleNormal, 6,
     "Ambient,Diffuse,Specular,Azimuth,Elevation,ShadowOpacity"},
    {"Light local", kOutputLight, kLifetimeKeep, kRoleNormal, 9,
     "Ambient,Diffuse,Specular,Position,Attenuation,ShadowOpacity,ShadowScissor"},
    {"Spotlight", kOutputLight, kLifetimeKeep, kRoleNormal, 13,
     "Color,Multiplier,Position,Direction,SpotBeamAngle,SpotCutoffAngle,Attenuation,"
     "ShadowOpacity,ShadowScissor"},
    {"Scene", kOutputScene, kLifetimeRebuild, kRoleNormal, 4, "FogColor,FogDense,FogStart,FogEnd"},
    {"Camera", kOutputCamera, kLifetimeRebuild, kRoleNormal, 11,
     "Position,Rotation,Fov,Znear,Zfar,Color,Clear"},
    {"Camera2", kOutputCamera, kLifetimeRebuild, kRoleNormal, 8,
     "Param,File,TimeIndex ,Fov,Znear,Zfar,Color,Clear"},
    {"Overlay", kOutputCamera, kLifetimeRebuild, kRoleNormal, 10,
     "Pos,Blend,Brightness,Count,DeltaPos,Noise"},
    {"PanCamera", kOutputCamera, kLifetimeRebuild, kRoleNormal, 11,
     "Position,Rotation,FovX,FovY_not_used,Znear,Zfar,Slices"},
    {"renderCol", kOutputCamera, kLifetimeRebuild, kRoleNormal, 1, "Dummy"},
    {"SoundTime", kOutputCamera, kLifetimeRebuild, kRoleNormal, 1, "Mute"},
    {"Lines", kOutputTexture, kLifetimeKeep, kRoleNormal, 8,
     "OffscreenRes,BGColor,LineColor,LineWidthMin,LineWidthMax,Size,X,Y"},
    {"renderCol", kOutputCamera, kLifetimeRebuild, kRoleNormal, 3, "Pos"},
};

// Puts a comma between names but not before the first; a class with no parameters gives an empty
// string.
std::string joinedParamNames(const OperatorClass& cls) {
  std::string joined;
  for (const ParamDesc& p : cls.params) joined += (joined.empty() ? "" : ",") + p.name;
  return joined;
}

TEST_F(CatalogTest, EveryClassSitsAtItsPositionWithItsKindRoleAndParameters) {
  // Both counts are checked first so that the loop below cannot read past kExpected or miss
  // classes.
  ASSERT_EQ(registry.classCount(), 102);
  ASSERT_EQ(std::size(kExpected), 102u);
  for (int position = 1; position <= 102; ++position) {
    const ExpectedClass& e = kExpected[position - 1];
    const OperatorClass& cls = registry.at(position);
    SCOPED_TRACE(e.name);
    // Comparing every field per position catches a class moved to another slot as well as a
    // changed class.
    EXPECT_EQ(cls.name, e.name);
    EXPECT_EQ(cls.outputKind, e.kind);
    EXPECT_EQ(cls.outputLifetime, e.lifetime);
    EXPECT_EQ(cls.role, e.role);
    EXPECT_EQ(cls.slotCount, e.slots);
    EXPECT_EQ(joinedParamNames(cls), e.params);
    // No class in the built catalog has a time channel set.
    EXPECT_EQ(cls.timeChannel, 0);
    // Classes without work in the player do nothing; the rest wait for
    // their operator family to bind them.
    if (cls.subsystem == 2) {
      EXPECT_EQ(cls.execute, &executeNothing);
    } else {
      EXPECT_EQ(cls.execute, nullptr);
    }
  }
}

// Position 0 is a reserved empty class. All positions after the table up to kCapacity stay
// unnamed, so lookups there return blank entries and not garbage.
TEST_F(CatalogTest, PositionZeroAndPositionsAfterTheTableStayEmpty) {
  EXPECT_TRUE(registry.at(0).name.empty());
  EXPECT_TRUE(registry.at(0).params.empty());
  for (int position = 103; position < OperatorRegistry::kCapacity; ++position)
    EXPECT_TRUE(registry.at(position).name.empty()) << position;
}

// Unknown names resolve to position 1, Save, and not to an error value, so callers always get a
// valid position.
TEST_F(CatalogTest, FindClassSearchesPositionsOneTo101AndFallsBackToSave) {
  struct Case {
    const char* name;
    int position;
  } cases[] = {
      {"Blur", 4},       {"renderCol", 99},   {"Save", 1},       {"Lines", 101},
      {"Zoom / Rotate", 39}, {"Brightness / Contrast", 5}, {"blur", 1}, {"Blur ", 1},
      {"NoSuchClass", 1}, {"", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(registry.findClass(c.name), c.position) << c.name;
}

TEST_F(CatalogTest, SlotsFollowParameterOrderWithThreeSlotVectors) {
  // List's last parameter sits at slot 63 of 64, so its 50 parameters together fill every slot.
  const OperatorClass& list = registry.at(registry.findClass("List"));
  EXPECT_EQ(list.slotCount, 64);
  EXPECT_EQ(list.params.back().name, "HoverType");
  EXPECT_EQ(list.params.back().slot, 63);

  const OperatorClass& plasma = registry.at(registry.findClass("Plasma"));
  EXPECT_EQ(plasma.slotCount, 13);
  const char* names[] = {"ScaleX", "ScaleY", "AmplitudeX", "AmplitudeY"};
  // Size takes slot 0 and each following vector takes three slots, giving 1, 4, 7 and 10.
  const int slots[] = {1, 4, 7, 10};
  for (int i = 0; i < 4; ++i) {
    const ParamDesc* p = plasma.findParam(names[i]);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->slot, slots[i]);
    EXPECT_EQ(p->type, kParamVector);
  }
  // For every class, each parameter's slot is the running sum of slotsOfType over the parameters
  // before it, and the final sum equals slotCount. This leaves no gaps or overlaps in the slot
  // layout.
  for (int position = 1; position <= 102; ++position) {
    const OperatorClass& cls = registry.at(position);
    int next = 0;
    for (const ParamDesc& p : cls.params) {
      EXPECT_EQ(p.slot, next) << cls.name << " " << p.name;
      next += slotsOfType(p.type);
    }
    EXPECT_EQ(next, cls.slotCount) << cls.name;
  }
}

// A class has at most one text parameter; when present it is the second parameter at slot 1, which
// implies the first parameter takes a single slot. hasTextParam must agree with this count.
TEST_F(CatalogTest, TextParametersAreAlwaysSecondAndOnlyOne) {
  for (int position = 1; position <= 102; ++position) {
    const OperatorClass& cls = registry.at(position);
    int texts = 0;
    for (size_t i = 0; i < cls.params.size(); ++i) {
      if (cls.params[i].type != kParamText) continue;
      ++texts;
      EXPECT_EQ(i, 1u) << cls.name;
      EXPECT_EQ(cls.params[i].slot, 1) << cls.name;
    }
    EXPECT_LE(texts, 1) << cls.name;
    EXPECT_EQ(cls.hasTextParam(), texts == 1) << cls.name;
  }
}

// Both reference values are stored as raw 32-bit words. Floats keep their bit patterns through
// bitsFromFloat, negative integers appear as their two's-complement word, and colors stay packed.
TEST_F(CatalogTest, ReferenceValuesKeepTheirTypeAndSign) {
  struct Case {
    const char* cls;
    const char* param;
    uint32_t first, second;
  } cases[] = {
      {"Clamp", "Color", 0xFF000000u, 0xFFFFFFFFu},
      {"Colorize", "LightColor", 0xFFFF007Fu, 0xFFFFFFFFu},
      {"Lines", "X", bitsFromFloat(-335.0f), bitsFromFloat(1000.0f)},
      {"Lines", "LineWidthMin", bitsFromFloat(0.5f), bitsFromFloat(1000.0f)},
      {"Mesh Options", "SmoothingAngle", static_cast<uint32_t>(-1), 181},
      {"Offscreen Camera", "Zfar", 20000, 10000000},
      {"Load PNG", "File", 0, 1},  // file content
      {"Text", "Text", 0, 0},      // script-visible text
      {"Camera2", "File", 0, 1},
      {"Plasma", "ScaleX", 0, 0},
      {"NullObj", "Hui", 0, 0},
  };
  for (const Case& c : cases) {
    const ParamDesc* p = registry.at(registry.findClass(c.cls)).findParam(c.param);
    ASSERT_NE(p, nullptr) << c.cls << " " << c.param;
    EXPECT_EQ(p->firstReference, c.first) << c.cls << " " << c.param;
    EXPECT_EQ(p->secondReference, c.second) << c.cls << " " << c.param;
  }
}

// findParam compares names exactly, so the trailing blank in Vertex Noize's "Seed " must be
// supplied. Camera2's TimeIndex carries a blank while Set Transform2's does not.
TEST_F(CatalogTest, NamesKeepTheirBlanks) {
  EXPECT_NE(registry.at(registry.findClass("Vertex Noize")).findParam("Seed "), nullptr);
  EXPECT_EQ(registry.at(registry.findClass("Vertex Noize")).findParam("Seed"), nullptr);
  EXPECT_NE(registry.at(registry.findClass("Camera2")).findParam("TimeIndex "), nullptr);
  EXPECT_NE(registry.at(registry.findClass("Set Transform2")).findParam("TimeIndex"), nullptr);
  EXPECT_NE(registry.at(registry.findClass("Load PDB")).findParam("Model No"), nullptr);
}

TEST_F(CatalogTest, ClassesWithoutWorkAreTheDocumentedOnes) {
  // A multiset is needed because renderCol is idle at both of its positions and must be counted
  // twice.
  std::multiset<std::string> idle;
  for (int position = 1; position <= 102; ++position)
    if (registry.at(position).subsystem == 2) idle.insert(registry.at(position).name);
  std::multiset<std::string> expected = {"Save",  "Load",      "SelectGLTex", "Load PDB", "MeshAnim",
                                         "Morph", "renderCol", "renderCol",   "SoundTime"};
  EXPECT_EQ(idle, expected);
}

// Does nothing; only its address matters, so the test can tell which positions bind changed.
void marker(ExecutionContext&) {}

// bind reaches every position with the name, here both 99 and 102, and returns true. An unknown or
// empty name returns false. Position 0 keeps a null execute even though its name is empty.
TEST_F(CatalogTest, BindReachesEveryPositionOfTheNameAndRefusesUnknownNames) {
  EXPECT_TRUE(registry.bind("renderCol", marker));
  EXPECT_EQ(registry.at(99).execute, &marker);
  EXPECT_EQ(registry.at(102).execute, &marker);
  EXPECT_FALSE(registry.bind("No Such Class", marker));
  EXPECT_FALSE(registry.bind("", marker));
  EXPECT_EQ(registry.at(0).execute, nullptr);
}

}  // namespace
}  // namespace quib
