/*
 * Builds the operator class table from a fixed list of text rows and lets each subsystem attach
 * execute functions to those classes by name. build() parses every row into an OperatorClass at
 * position row + 1. Each "Name=type refs" item becomes a ParamDesc with a slot offset, and a row
 * whose slots don't add up to its listed count is rejected. bind() and bindOperators() then find
 * classes by name and install functions; build() must run first, because it resets every class and
 * so wipes earlier bindings. findClass() maps a class name to its position.
 */
#include "engine/catalog.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/bits.h"
#include "engine/log.h"

namespace quib {

namespace {

// One row per class, in catalog position order (position = row number).
// The parameter list reads "Name=type references; ...": int and float take
// the first and second reference value, colour takes two ARGB values, text
// says whether it carries a file ("file") or script-visible text ("script"),
// vector and placeholder take none. Names may hold blanks ("Seed ") and are
// taken verbatim up to the '='. Slots follow from the order; the listed slot
// count is checked against them when the catalog is built.
struct CatalogRow {
  // Compared byte for byte by findClass(), bind() and the bindings tables; two rows share the name
  // "renderCol".
  const char* name;
  // One of the kOutput constants, copied unchanged into the class.
  int32_t outputKind;
  // kLifetimeKeep or kLifetimeRebuild, copied into outputLifetime.
  int32_t lifetime;
  // kRoleNormal for most rows; Save, Load and SelectGLTex carry their own roles.
  int32_t role;
  // The expected slot total, with a vector counted as three and every other type as one. Cellular
  // gives 6 × 1 + 3 = 9. buildClass() throws if the parsed list disagrees.
  int slotCount;
  // Subsystem 2 gives the class executeNothing as its starting function; every other subsystem
  // starts with a null function until something binds it.
  int subsystem;
  // Items are separated by exactly "; ", a semicolon and a blank. A semicolon without the blank
  // stays inside the item and becomes part of its last word.
  const char* params;
};

// Row order matters: position is index + 1, so inserting, removing or reordering a row shifts the
// position of every later class that findClass() returns.
constexpr CatalogRow kRows[] = {
    {"Save", kOutputNone, kLifetimeRebuild, kRoleStore, 2, 2,
     "index=int 128 128; Save=text script"},
    {"Load", kOutputFetch, kLifetimeRebuild, kRoleFetch, 2, 2,
     "index=int 128 128; Load=text script"},
    {"Webpage", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 2, 5,
     "Size=int 5 8; Url=text script"},
    {"Blur", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 5, 5,
     "X=int 1 100; Y=int 1 100; Mul=int 32 255; Iterations=int 1 4; Boundary=int 0 1"},
    {"Brightness / Contrast", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 3, 5,
     "Brightness=int 127 256; Contrast=int 50 256; Gamma=float 1 20"},
    {"Dithering", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 2, 5,
     "BitDepth=int 6 7; Algorithm=int 0 1"},
    {"Bump", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 4, 5,
     "Azimuth=int 60 360; Elevation=int 5 90; Force=int 20 255; Mul=int 100 1000"},
    {"Cellular", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 9, 5,
     "Size=int 5 8; Cells=int 4 255; Seed=int 0 255; Func=int 0 3; Amp=int 400 2000; "
     "Var=int 0 255; Basis=vector"},
    {"Clamp", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 4, 5,
     "Color=colour 0xFF000000 0xFFFFFFFF; Min=int 0 640000; Max=int 255 640000; "
     "Type=int 1 1"},
    {"Checker", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 3, 5,
     "Size=int 5 8; U=int 4 10; V=int 4 10"},
    {"Circle", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 5, 5,
     "Size=int 5 8; PosX=int 256 4096; PosY=int 256 4096; InnerRadius=int 252 4096; "
     "OuterRadius=int 256 4096"},
    {"Colorize", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 4, 5,
     "DarkColor=colour 0xFF000000 0xFFFFFFFF; MiddleColor=colour 0xFF7F0000 0xFFFFFFFF; "
     "LightColor=colour 0xFFFF007F 0xFFFFFFFF; Weight=int 128 254"},
    {"Color Var", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 3, 5,
     "GreenMangenta=int 128 255; YellowBlue=int 128 255; BlackWhite=int 128 255"},
    {"Diffusion", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 4, 5,
     "Val=int 255 255; Strength=int 20 50; Falloff=int 1 255; Direction=int 1 3"},
    {"Displacement", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 2, 5,
     "ShiftX=int 128 1024; ShiftY=int 128 1024"},
    {"Fill", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 2, 5,
     "Size=int 5 8; Color=colour 0xFFFFFFFF 0xFFFFFFFF"},
    {"GL2Bitmap", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 1, 5,
     "dummy=int 1 8"},
    {"Gradient", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 6, 5,
     "Size=int 5 8; Min=int 0 4096; Max=int 511 4095; IntensityMin=int 0 255; "
     "IntensityMax=int 255 255; ErrorDiffusion=int 0 1"},
    {"Hue / Saturation", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 2, 5,
     "Hue=int 60 360; Saturation=int 127 255"},
    {"Load JPEG", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 2, 5,
     "ImgNo=int 0 19; FitScreen=int 0 1"},
    {"Load PNG", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 3, 5,
     "ImgNo=int 0 19; File=text file; FitScreen=int 0 1"},
    {"NullJPG", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 2, 5,
     "Dummy=int 0 0; Hui=placeholder"},
    {"Maze", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 7, 5,
     "Size=int 5 8; StartPosX=int 128 4096; StartPosY=int 147 4096; Seed=int 0 65535; "
     "Iterations=int 2000 65535; Length=int 228 255; LengthVariation=int 0 255"},
    {"Mixer", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 1, 5,
     "Type=int 0 15"},
    {"Motion", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 6, 5,
     "Size=int 5 8; Iterations=int 1000 65535; Seed=int 0 65535; WalkLength=int 0 255; "
     "Probability=int 0 4096; Type=int 0 1"},
    {"Perlin", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 5, 5,
     "Size=int 5 8; Octave=int 4 8; Seed=int 0 255; AmpScale=int 64 255; Func=int 0 5"},
    {"Plasma", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 13, 5,
     "Size=int 5 8; ScaleX=vector; ScaleY=vector; AmplitudeX=vector; AmplitudeY=vector"},
    {"Points", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 4, 5,
     "Size=int 5 8; Color=colour 0xFFFFFFFF 0xFFFFFFFF; Count=int 1000 200000; "
     "Seed=int 0 255"},
    {"Posterize", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 1, 5,
     "Level=int 8 255"},
    {"Rectangle", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 5, 5,
     "Size=int 5 8; PosX=int 10 4096; PosY=int 10 4096; SizeX=int 100 4096; "
     "SizeY=int 100 4096"},
    {"Resize/Place", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 6, 5,
     "Size=int 5 8; Filtering=int 0 1; PosX=int 0 4096; PosY=int 0 4096; "
     "SizeX=int 512 4096; SizeY=int 512 4096"},
    {"Solarize", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 1, 5,
     "Amount=int 128 255"},
    {"Sphere Distort", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 1, 5,
     "MappingType=int 1 1"},
    {"Text", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 10, 5,
     "Size=int 5 8; Text=text script; PosX=int 0 4096; PosY=int 0 4096; "
     "FontSize=int 64 4096; LetterSpace=int 0 100; Style=int 0 3; Format=int 0 2; "
     "Font=int 0 10; AASampling=int 0 3"},
    {"Tone Map", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 1, 5,
     "MidZone=float 1 1000"},
    {"To Normal Map", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 1, 5,
     "Dummy=int 100 1000"},
    {"Twirl", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 4, 5,
     "PosX=int 256 512; PosY=int 256 512; Angle=int 100 3600; Scale=int 100 200"},
    {"UV", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 2, 5,
     "Size=int 5 8; channel=int 1 8"},
    {"Zoom / Rotate", kOutputBitmap, kLifetimeRebuild, kRoleNormal, 8, 5,
     "OffsetX=int 0 4096; OffsetY=int 0 4096; AnchorX=int 256 4096; AnchorY=int 256 4096; "
     "Angle=int 0 3600; ZoomX=int 100 65535; ZoomY=int 100 65535; Boundary=int 0 1"},
    {"GL CubeMap", kOutputTexture, kLifetimeKeep, kRoleNormal, 9, 6,
     "MipMap=int 1 1; Blend=int 1 4; Anisotropy=int 0 4; Filtering=int 1 1; Size=int 5 8; "
     "Position=vector; Color=colour 0x00000000 0xFFFFFFFF"},
    {"GL SetTransform", kOutputTexture, kLifetimeRebuild, kRoleNormal, 12, 6,
     "Position=vector; Rotation=vector; Scale=vector; UVAtlasSizeX=int 1 4096; "
     "UVAtlasSizeY=int 1 4096; UVIndex=int 0 16777216"},
    {"GL Texture", kOutputTexture, kLifetimeRebuild, kRoleNormal, 11, 6,
     "MipMap=int 1 1; Blend=int 1 4; MappingChannel=int 1 8; WrapS=int 2 4; "
     "WrapT=int 2 4; Anisotropy=int 0 4; Filtering=int 1 1; EyeSpace=int 0 1; "
     "HDR=int 0 1; BorderColor=colour 0x00000000 0xFFFFFFFF; "
     "BlendColor=colour 0x00000000 0xFFFFFFFF"},
    {"GL Texture PNG", kOutputTexture, kLifetimeRebuild, kRoleNormal, 11, 6,
     "MipMap=int 1 1; File=text file; Blend=int 1 4; MappingChannel=int 0 8; "
     "WrapS=int 2 4; WrapT=int 2 4; Anisotropy=int 0 4; Filtering=int 1 1; "
     "EyeSpace=int 0 1; BorderColor=colour 0x00000000 0xFFFFFFFF; "
     "BlendColor=colour 0x00000000 0xFFFFFFFF"},
    {"Load AVI", kOutputTexture, kLifetimeKeep, kRoleNormal, 2, 6,
     "Time=float 0 36000; File=text file"},
    {"Offscreen Camera", kOutputTexture, kLifetimeKeep, kRoleNormal, 18, 6,
     "Position=vector; Rotation=vector; Fov=float 60 179; Znear=int 10 10000000; "
     "Zfar=int 20000 10000000; Color=colour 0x00000000 0xFFFFFFFF; Clear=int 1 1; "
     "OffscreenRes=int 2 21; DOF=int 0 1; DOFFar=int 10 10000000; "
     "DOFFocal=int 10 10000000; DOFDEPTH=int 0 1; Render=int 1 1; Antialiasing=int 1 1"},
    {"PP BRCR", kOutputTexture, kLifetimeKeep, kRoleNormal, 6, 6,
     "Brightness=float 0 1000; Contrast=float 1 1000; Gamma=float 1 20; Noise=float 0 1; "
     "Seed=float 23 1000; NoiseUniformness=float 0 1"},
    {"PP Blur", kOutputTexture, kLifetimeKeep, kRoleNormal, 5, 6,
     "Bluriness=float 1 10; Brightness=float 0 1000; Contrast=float 1 1000; "
     "Treshhold=float 0 1; Mode=int 0 1"},
    {"PP EdgeDetect", kOutputTexture, kLifetimeKeep, kRoleNormal, 3, 6,
     "Width=float 1 1000; Intensity=float 1 1000; Brightness=float 0.5 1000"},
    {"PP HSI", kOutputTexture, kLifetimeKeep, kRoleNormal, 6, 6,
     "HueScale=float 1 1000; HueBias=float 0 1000; SaturationScale=float 1 1000; "
     "SaturationBias=float 0 1000; IntensityScale=float 1 1000; "
     "IntensityBias=float 0 1000"},
    {"PP Posterize", kOutputTexture, kLifetimeKeep, kRoleNormal, 1, 6,
     "Value=float 4 1000"},
    {"PP Sharpen", kOutputTexture, kLifetimeKeep, kRoleNormal, 2, 6,
     "Sharpness=float 1 1000; Intensity=float 1 1000"},
    {"PP Displace", kOutputTexture, kLifetimeKeep, kRoleNormal, 5, 6,
     "ShiftX=float 0 1000; ShiftY=float 0 1000; Mix=float 0 1; OffsetX=float 0 1; "
     "OffsetY=float 0 1"},
    {"Gen Perlin", kOutputTexture, kLifetimeKeep, kRoleNormal, 9, 6,
     "Width=int 512 4096; Height=int 512 4096; PosX=float 0 1000; PosY=float 0 1000; "
     "ScaleX=float 1 1000; ScaleY=float 1 1000; Octave=int 4 12; AmpScale=float 64 1000; "
     "Func=int 0 5"},
    {"Resize", kOutputTexture, kLifetimeRebuild, kRoleNormal, 2, 6,
     "Resolution=int 0 4; Filtering=int 1 1"},
    {"SelectGLTex", kOutputTexture, kLifetimeRebuild, kRoleSelector, 1, 2,
     "index=int 0 1000"},
    {"Bend", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 2, 7,
     "Axis=int 2 2; Angle=int 0 3600"},
    {"Box", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 1, 7,
     "AutoMap=int 0 1"},
    {"Clone", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 13, 7,
     "Count=int 2 12000; Position=vector; Rotation=vector; Scale=vector; Noise=int 0 255; "
     "Distribution=int 0 1; ScaleUniformness=float 0 1"},
    {"Collapse", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 1, 7,
     "Dummy=int 1 255"},
    {"Displace", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 3, 7,
     "Multiplier=int 128 200000; Channel=int 1 8; Direction=int 0 3"},
    {"Load F3D", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 9, 7,
     "ModelNo=int 0 999; File=text file; SubDiv=int 0 5; SubDiv2=int 0 5; "
     "SubDiv3=int 0 5; Param=float 0 32000; Extra=vector"},
    {"Load PDB", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 2, 2,
     "Model No=int 0 20; Filter=int 0 5"},
    {"Material", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 13, 8,
     "Ambient=colour 0x00000000 0xFFFFFFFF; Diffuse=colour 0x00AAAAAA 0xFFFFFFFF; "
     "Specular=colour 0x00FFFFFF 0xFFFFFFFF; SpecularExponent=int 32 128; "
     "Transparency=int 0 255; LightMode=int 2 2; Blend=int 0 12; DepthTest=int 1 1; "
     "DepthWrite=int 1 1; Culling=int 1 2; Wireframe=int 0 1; AlphaTest=int 0 2; "
     "Treshhold=int 0 255"},
    {"Merge", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 1, 7,
     "Dummy=int 1 255"},
    {"MeshAnim", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 2, 2,
     "Time=int 0 1000000; Dummy=placeholder"},
    {"Mesh Options", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 13, 7,
     "SmoothingAngle=int -1 181; ReceiveShadow=int 1 1; CastShadow=int 1 1; Side=int 0 1; "
     "OcclusionQuery=int 0 1; PolygonOffset=float 0 10000; "
     "PolygonOffsetMultiplier=float 0 10000; ScreenAlign=int 0 1; DepthSort=int 0 1; "
     "ZIndex=int 0 10000; Visibility=int 1 1; ShowBoundingVolumes=int 0 1; "
     "ShowNormals=int 0 1"},
    {"Mirror", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 5, 7,
     "Plane=int 0 2; Connect=int 0 1; Position=vector"},
    {"Morph", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 1, 2,
     "Amount=int 128 255"},
    {"NullObj", kOutputObjectList, kLifetimeKeep, kRoleNormal, 2, 7,
     "Dummy=int 0 0; Hui=placeholder"},
    {"NullUV", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 2, 7,
     "Channel=int 0 0; Hui=placeholder"},
    {"Reduction", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 1, 7,
     "Amount=int 20 255"},
    {"Shader", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 15, 8,
     "Shader=int 0 11; Ambient=colour 0x00000000 0xFFFFFFFF; "
     "Diffuse=colour 0x00AAAAAA 0xFFFFFFFF; Specular=colour 0x00FFFFFF 0xFFFFFFFF; "
     "SpecularExponent=int 32 128; Param=vector; Blend=int 0 12; DepthTest=int 1 1; "
     "DepthWrite=int 1 1; Culling=int 1 2; Wireframe=int 0 1; AlphaTest=int 0 2; "
     "Treshhold=int 0 255"},
    {"ShaderMaterial", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 43, 8,
     "Ambient=colour 0x00000000 0xFFFFFFFF; Diffuse=colour 0x00AAAAAA 0xFFFFFFFF; "
     "Specular=colour 0x00FFFFFF 0xFFFFFFFF; Emissive=colour 0x00000000 0xFFFFFFFF; "
     "Translucency=colour 0xFFFFFFFF 0xFFFFFFFF; SpecularExponent=float 32 10000; "
     "Reflectivity=float 0.5 1; Fresnel=int 0 1; Fresnel_Min_Scale_Exp=vector; "
     "Clear_Coat_Reflections=int 0 1; Index_Of_Refraction=float 1 10; "
     "Colored_Reflections=int 0 1; BumpHeight=float 1 1; Transparency=float 0 1; "
     "Emissive_Multiplier=float 1 1; FlakeIntensity=float 0.25 1; "
     "BaseTextureBlend=float 1 1; SpecularTextureBlend=float 1 1; "
     "RefractionTextureBlend=float 1 1; BaseTextureScreenPosX=float 0 1; "
     "BaseTextureScreenPosY=float 0 1; BaseTextureScreenScaleX=float 1 1; "
     "BaseTextureScreenScaleY=float 1 1; DisplaceScaleX=float 1 1; "
     "DisplaceScaleY=float 1 1; BaseTexture=int 0 4; DisplaceTexture=int 0 4; "
     "SpecularTexture=int 0 4; ReflectionTexture=int 0 4; RefractionTexture=int 0 4; "
     "BumpTexture=int 0 4; FlakeTexture=int 0 4; TransparencyTexture=int 0 4; "
     "BaseTextureScreenSpace=int 0 1; DisplaceTextureDestination=int 0 1; "
     "TransparencyTextureChannel=int 0 3; Blend=int 0 12; DepthTest=int 1 1; "
     "DepthWrite=int 1 1; Culling=int 1 2; Wireframe=int 0 1"},
    {"NullTransform", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 2, 7,
     "TimeValue=float 0 10000000; Hui=placeholder"},
    {"Shake", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 13, 7,
     "Position=vector; Rotation=vector; Scale=vector; Type=int 0 2; Randomness=int 0 255; "
     "Value=float 0 10000000; ScaleUniformness=float 0 1"},
    {"Shape", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 12, 7,
     "TessX=int 20 255; TessY=int 20 255; Type=int 0 6; Par1=vector; Par2=vector; "
     "Offset=vector"},
    {"Set Material", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 1, 8,
     "Dummy=int 1 255"},
    {"Set Transform", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 12, 7,
     "Position=vector; Rotation=vector; Scale=vector; Pivot=vector"},
    {"Set Transform2", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 3, 7,
     "Param=float 0 32000; File=text file; TimeIndex=int 0 5"},
    {"Smooth", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 2, 7,
     "Smoothness=int 0 255; SmoothnessIt=int 1 5"},
    {"Sponge", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 4, 7,
     "Iterations=int 1 3; Variation1=int 0 100; Variation2=int 0 100; Seed=int 0 255"},
    {"Particles", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 4, 7,
     "Count=int 1 10000; PointSize=float 1 40; Slot=int 0 4; Animate=int 0 1"},
    {"3DText", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 12, 10,
     "FontSize=float 64 4096; Text=text script; Tracking=float 0 100; "
     "Leading=float 0 100; Style=int 0 3; Alignment=int 0 2; Font=int 0 10; "
     "Position=vector; Extrusion=float 0 100; Tesselation=float 0 200"},
    {"List", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 64, 10,
     "VisibleElements=int 5 1000; Text=text script; FontSize1=float 1 4096; "
     "Tracking1=float 0 100; Leading1=float 0 100; Style1=int 0 3; Alignment1=int 0 2; "
     "Font1=int 0 10; Extrusion1=float 0 100; Tesselation1=float 0 200; "
     "FontSize2=float 1 4096; Tracking2=float 0 100; Leading2=float 0 100; "
     "Style2=int 0 3; Alignment2=int 0 2; Font2=int 0 10; Extrusion2=float 0 100; "
     "Tesselation2=float 0 200; FontSize3=float 1 4096; Tracking3=float 0 100; "
     "Leading3=float 0 100; Style3=int 0 3; Alignment3=int 0 2; Font3=int 0 10; "
     "Extrusion3=float 0 100; Tesselation3=float 0 200; Element1Pos=vector; "
     "Element1Type=int 1 4; Element1Color=colour 0x00AAAAAA 0xFFFFFFFF; "
     "Element2Pos=vector; Element2Type=int 0 4; "
     "Element2Color=colour 0x00AAAAAA 0xFFFFFFFF; Element3Pos=vector; "
     "Element3Type=int 0 4; Element3Color=colour 0x00AAAAAA 0xFFFFFFFF; "
     "Element4Pos=vector; Element4Type=int 0 4; "
     "Element4Color=colour 0x00AAAAAA 0xFFFFFFFF; Element5Pos=vector; "
     "Element5Type=int 0 4; Element5Color=colour 0x00AAAAAA 0xFFFFFFFF; Offset=vector; "
     "ScrollPos=float 0 100; ScrollVector=vector; "
     "SelectionColor=colour 0x00AAAAAA 0xFFFFFFFF; SelectionPos=float 1 100; "
     "SelectionType=int 0 4; HoverColor=colour 0x00AAAAAA 0xFFFFFFFF; "
     "HoverPos=float 1 100; HoverType=int 0 4"},
    {"Subdiv", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 3, 7,
     "Div=int 0 5; Sharpness=int 0 5; SharpnessSM=int 0 5"},
    {"Taper", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 4, 7,
     "Axis=int 2 2; Effect=int 3 5; Amount=int 0 1000; Curve=int 0 1000"},
    {"Transform", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 13, 7,
     "Count=int 1 255; Position=vector; Rotation=vector; Scale=vector; Noise=int 0 255; "
     "Distribution=int 0 1; ScaleUniformness=float 0 1"},
    {"Twist", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 5, 7,
     "Reference=vector; Axis=int 2 2; Angle=int 0 3600"},
    {"UVW", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 19, 7,
     "Type=int 0 3; Channel=int 1 8; FlipU=int 0 1; FlipV=int 0 1; Cap=int 0 1; "
     "Depth=int 0 3; Page=int 0 255; Position=vector; Rotation=vector; Scale=vector; "
     "Tile=vector"},
    {"Vertex Noize", kOutputObjectList, kLifetimeRebuild, kRoleNormal, 6, 7,
     "Direction=int 0 1; Seed =int 0 255; DivX=int 20 255; DivY=int 20 255; "
     "DivZ=int 20 255; Multiplier=int 1 512"},
    {"Light inf.", kOutputLight, kLifetimeKeep, kRoleNormal, 6, 9,
     "Ambient=colour 0x00000000 0xFFFFFFFF; Diffuse=colour 0x00AAAAAA 0xFFFFFFFF; "
     "Specular=colour 0x00000000 0xFFFFFFFF; Azimuth=int 0 3600; Elevation=int 450 1800; "
     "ShadowOpacity=int 0 255"},
    {"Light local", kOutputLight, kLifetimeKeep, kRoleNormal, 9, 9,
     "Ambient=colour 0x00000000 0xFFFFFFFF; Diffuse=colour 0x00AAAAAA 0xFFFFFFFF; "
     "Specular=colour 0x00000000 0xFFFFFFFF; Position=vector; Attenuation=int 0 1000000; "
     "ShadowOpacity=int 0 255; ShadowScissor=int 0 1"},
    {"Spotlight", kOutputLight, kLifetimeKeep, kRoleNormal, 13, 9,
     "Color=colour 0x00AAAAAA 0xFFFFFFFF; Multiplier=float 1 100000; Position=vector; "
     "Direction=vector; SpotBeamAngle=float 20 90; SpotCutoffAngle=float 25 90; "
     "Attenuation=int 0 1000000; ShadowOpacity=int 0 255; ShadowScissor=int 0 1"},
    {"Scene", kOutputScene, kLifetimeRebuild, kRoleNormal, 4, 9,
     "FogColor=colour 0x00000000 0xFFFFFFFF; FogDense=int 0 1000; FogStart=float 0 10000; "
     "FogEnd=float 0 10000"},
    {"Camera", kOutputCamera, kLifetimeRebuild, kRoleNormal, 11, 9,
     "Position=vector; Rotation=vector; Fov=float 60 179; Znear=int 10 10000000; "
     "Zfar=int 20000 10000000; Color=colour 0x00000000 0xFFFFFFFF; Clear=int 1 1"},
    {"Camera2", kOutputCamera, kLifetimeRebuild, kRoleNormal, 8, 9,
     "Param=float 0 32000; File=text file; TimeIndex =int 0 5; Fov=float 60 179; "
     "Znear=int 10 10000000; Zfar=int 20000 10000000; Color=colour 0x00000000 0xFFFFFFFF; "
     "Clear=int 1 1"},
    {"Overlay", kOutputCamera, kLifetimeRebuild, kRoleNormal, 10, 9,
     "Pos=vector; Blend=int 0 12; Brightness=int 255 16384; Count=int 1 40; "
     "DeltaPos=vector; Noise=int 0 255"},
    {"PanCamera", kOutputCamera, kLifetimeRebuild, kRoleNormal, 11, 9,
     "Position=vector; Rotation=vector; FovX=int 60 360; FovY_not_used=int 60 179; "
     "Znear=int 10 10000000; Zfar=int 20000 10000000; Slices=int 7 20"},
    {"renderCol", kOutputCamera, kLifetimeRebuild, kRoleNormal, 1, 2,
     "Dummy=int 0 255"},
    {"SoundTime", kOutputCamera, kLifetimeRebuild, kRoleNormal, 1, 2,
     "Mute=int 0 1"},
    {"Lines", kOutputTexture, kLifetimeKeep, kRoleNormal, 8, 9,
     "OffscreenRes=int 2 21; BGColor=colour 0x00000000 0xFFFFFFFF; "
     "LineColor=colour 0xFFFFFFFF 0xFFFFFFFF; LineWidthMin=float 0.5 1000; "
     "LineWidthMax=float 2.5 1000; Size=float 5 1000; X=float -335 1000; "
     "Y=float -33 1000"},
    {"renderCol", kOutputCamera, kLifetimeRebuild, kRoleNormal, 3, 2,
     "Pos=vector"},
};

// Counted from the array itself, so build() always walks exactly the rows present.
constexpr int kRowCount = sizeof kRows / sizeof kRows[0];
// Stops a row from being added or dropped unnoticed. classes_ must have room up to position 102,
// the second "renderCol".
static_assert(kRowCount == 102, "the catalog has 102 classes");

// Reads one reference value in the form its type writes it.
uint32_t parseReference(const std::string& word, int8_t type) {
  // A float is stored as its bit pattern, so "0.5" becomes the word that holds 0.5f; text that
  // strtof can't read gives 0.0f.
  if (type == kParamFloat) return bitsFromFloat(std::strtof(word.c_str(), nullptr));
  // Colours are read in base 16. strtoul accepts the leading "0x", so "0xFF7F0000" yields that
  // ARGB word directly.
  if (type == kParamColour) return static_cast<uint32_t>(std::strtoul(word.c_str(), nullptr, 16));
  // Integers pass through int32_t so a negative value keeps its two's-complement form:
  // SmoothingAngle's "-1" is stored as 0xFFFFFFFF.
  return static_cast<uint32_t>(static_cast<int32_t>(std::strtol(word.c_str(), nullptr, 10)));
}

// Maps a type word to its kParam constant. Only these six lower-case spellings are accepted.
int8_t parseType(const std::string& word) {
  if (word == "colour") return kParamColour;
  if (word == "int") return kParamInteger;
  if (word == "float") return kParamFloat;
  if (word == "text") return kParamText;
  if (word == "vector") return kParamVector;
  if (word == "placeholder") return kParamPlaceholder;
  // Thrown from inside build(), so a mistyped type in any row makes the whole build fail instead
  // of producing a partly described class.
  throw std::logic_error("catalog: unknown parameter type " + word);
}

// Splits on single blanks only; tabs and other whitespace stay inside words.
std::vector<std::string> splitWords(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    // Drops the empty piece made by two adjacent blanks or a trailing blank, so "int  1 8" and
    // "int 1 8" both give three words.
    if (end > i) words.push_back(text.substr(i, end - i));
    // Stepping past the blank; when end is text.size() this moves i beyond the end and the loop
    // stops.
    i = end + 1;
  }
  return words;
}

// "Name=type refs" -> a descriptor; the slot is filled in by the caller.
ParamDesc parseParam(const std::string& item) {
  // Only the first '=' separates. The name is everything before it, trailing blanks included, so
  // "Seed =int" gives the name "Seed ".
  size_t eq = item.find('=');
  if (eq == std::string::npos) throw std::logic_error("catalog: malformed parameter " + item);
  ParamDesc desc;
  desc.name = item.substr(0, eq);
  // The words after '=' are the type followed by its references.
  std::vector<std::string> words = splitWords(item.substr(eq + 1));
  // at(0) throws std::out_of_range when nothing follows the '='.
  desc.type = parseType(words.at(0));
  if (desc.type == kParamText) {
    // Text has no reference values. Its second reference is a flag: 1 for "file", 0 for "script"
    // or any other word. at(1) throws if that word is missing.
    desc.secondReference = words.at(1) == "file" ? 1 : 0;
  } else if (words.size() == 3) {
    // Each reference is read in its type's own notation, as hex for colour, decimal for int and as
    // a float bit pattern for float.
    desc.firstReference = parseReference(words[1], desc.type);
    desc.secondReference = parseReference(words[2], desc.type);
  }
  return desc;
}

// Builds one class and gives out slot offsets from left to right. For Mirror: Plane gets slot 0,
// Connect slot 1 and the vector Position slot 2, and the running total ends at 5, which matches
// the row.
OperatorClass buildClass(const CatalogRow& row) {
  OperatorClass cls;
  // Before bind(), subsystem-2 classes already run as no-ops, while the rest have no function at
  // all until a registration binds them.
  cls.execute = row.subsystem == 2 ? executeNothing : nullptr;
  cls.outputKind = row.outputKind;
  cls.outputLifetime = row.lifetime;
  // No row sets a time channel, so every class starts with channel 0.
  cls.timeChannel = 0;
  cls.role = row.role;
  cls.subsystem = row.subsystem;
  cls.name = row.name;
  // A std::string copy makes find() and substr() usable on the row text.
  const std::string list = row.params;
  int slot = 0;
  size_t i = 0;
  while (i < list.size()) {
    // An item ends at "; "; the last item runs to the end of the string.
    size_t end = list.find("; ", i);
    if (end == std::string::npos) end = list.size();
    ParamDesc desc = parseParam(list.substr(i, end - i));
    // The slot is the running total before this parameter. It fits in int8_t because the largest
    // row, List, has 64 slots in all.
    desc.slot = static_cast<int8_t>(slot);
    // A vector moves the total by three, so the next parameter starts after all three components.
    slot += slotsOfType(desc.type);
    cls.params.push_back(std::move(desc));
    // Skips both separator characters. After the last item this passes the end and ends the loop;
    // an empty list would give no parameters and a total of 0.
    i = end + 2;
  }
  // Catches a row whose listed count disagrees with its types, such as a vector counted as one
  // slot.
  if (slot != row.slotCount) throw std::logic_error("catalog: slot count of " + cls.name);
  // The computed total is stored; once the check has passed it equals the row's count.
  cls.slotCount = static_cast<int8_t>(slot);
  return cls;
}

}  // namespace

// Does nothing. It is the starting function of subsystem-2 classes and replaces any null function
// given to bind(), so a bound class never has a null execute.
void executeNothing(ExecutionContext&) {}

// Tries every table entry, logs each name the registry lacks under the family label, and carries
// on, so one unknown name does not stop the rest. Returns false if at least one name was unknown.
bool bindOperators(OperatorRegistry& registry, const OperatorBinding* table, size_t count,
                   const char* family) {
  bool allKnown = true;
  for (size_t i = 0; i < count; ++i) {
    // bind() installs the function on every class with this name, not only the first.
    if (registry.bind(table[i].name, table[i].execute, table[i].uploadsInputs)) continue;
    log("%s operators: the catalog has no class \"%s\"\n", family, table[i].name);
    allKnown = false;
  }
  return allKnown;
}

// A vector fills three consecutive slots; colour, int, float, text and placeholder fill one each.
int slotsOfType(int8_t type) { return type == kParamVector ? 3 : 1; }

// A linear search with exact comparison, so "Seed" does not find Vertex Noize's "Seed ". Returns
// nullptr when nothing matches. The pointer refers into params, so it is left dangling once
// build() replaces the class.
const ParamDesc* OperatorClass::findParam(std::string_view paramName) const {
  for (const ParamDesc& p : params)
    if (p.name == paramName) return &p;
  return nullptr;
}

bool OperatorClass::hasTextParam() const {
  // True only when the second parameter is text, as in Save, Text or Load PNG. A class with fewer
  // than two parameters, or whose text parameter is at another index, gives false.
  return params.size() >= 2 && params[1].type == kParamText;
}

// Rebuilding is allowed but resets everything, including functions and uploadsInputs set by
// bind(). Every bind() call therefore has to come after the last build().
void OperatorRegistry::build() {
  // Resets all entries to a default class first, so position 0 and any entries past kRowCount hold
  // no leftover data.
  classes_.fill(OperatorClass{});
  // Rows fill positions 1 through kRowCount, so classes_ needs at least kRowCount + 1 entries.
  for (int row = 0; row < kRowCount; ++row) classes_[row + 1] = buildClass(kRows[row]);
  // classCount_ is the highest valid position, not the number of array entries, which is one more.
  classCount_ = kRowCount;
}

int OperatorRegistry::findClass(std::string_view name) const {
  // The last position lies outside the search: its name repeats an earlier
  // class, so documents reach the earlier one.
  for (int position = 1; position < classCount_; ++position)
    if (classes_[position].name == name) return position;
  // An unknown name also gives position 1, the first row ("Save"), the same result as a real match
  // on that name.
  return 1;
}

// Unlike findClass(), this scans every position up to and including classCount_ and binds each
// match, so both "renderCol" classes receive the function. Returns whether any class matched.
bool OperatorRegistry::bind(std::string_view name, ExecuteFn execute, bool uploadsInputs) {
  bool found = false;
  for (int position = 1; position <= classCount_; ++position) {
    if (classes_[position].name != name) continue;
    // A null function becomes executeNothing, so a bound class always has something to call.
    classes_[position].execute = execute ? execute : executeNothing;
    // Overwritten on every match, so all classes sharing the name end up with the same flag.
    classes_[position].uploadsInputs = uploadsInputs;
    found = true;
  }
  return found;
}

}  // namespace quib
