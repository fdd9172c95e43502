/*
 * Lists every slot constant of the mesh family's operators with its catalog class and parameter
 * name, in one constant table that meshSlotNames hands out whole. A vector parameter appears once,
 * at its first slot, and the two slots after it belong to it, which is why the constants skip:
 * Clone's Position at 1 takes 1 ... 3, Rotation 4 ... 6, Scale 7 ... 9, and Noise starts at 10.
 */
#include "mesh/slots.h"

namespace quib {

namespace {

using namespace slots;

// The strings are the names as the catalog writes them, spaces and spelling included ("Load F3D",
// "Mesh Options", "Treshhold"), so they stay as they are. A parameter name may recur under several
// classes, as Ambient does under Material and Shader, so an entry is told apart only by class and
// name together. Numbers restart with each class, and Load F3D's begin at 5.
constexpr NamedSlot kMeshSlots[] = {
    {"Shape", "TessX", Shape::kTessX},
    {"Shape", "TessY", Shape::kTessY},
    {"Shape", "Type", Shape::kType},
    {"Shape", "Par1", Shape::kPar1},
    {"Shape", "Par2", Shape::kPar2},
    {"Shape", "Offset", Shape::kOffset},
    {"Box", "AutoMap", Box::kAutoMap},
    {"Sponge", "Iterations", Sponge::kIterations},
    {"Sponge", "Variation1", Sponge::kVariation1},
    {"Sponge", "Variation2", Sponge::kVariation2},
    {"Sponge", "Seed", Sponge::kSeed},
    {"Load F3D", "Param", LoadF3D::kParam},
    {"Load F3D", "Extra", LoadF3D::kExtra},
    {"Clone", "Count", Clone::kCount},
    {"Clone", "Position", Clone::kPosition},
    {"Clone", "Rotation", Clone::kRotation},
    {"Clone", "Scale", Clone::kScale},
    {"Clone", "Noise", Clone::kNoise},
    {"Clone", "Distribution", Clone::kDistribution},
    {"Clone", "ScaleUniformness", Clone::kScaleUniformness},
    {"Particles", "Count", Particles::kCount},
    {"Particles", "PointSize", Particles::kPointSize},
    {"Particles", "Slot", Particles::kSlot},
    {"Particles", "Animate", Particles::kAnimate},
    {"Mesh Options", "SmoothingAngle", MeshOptions::kSmoothingAngle},
    {"Mesh Options", "ReceiveShadow", MeshOptions::kReceiveShadow},
    {"Mesh Options", "CastShadow", MeshOptions::kCastShadow},
    {"Mesh Options", "Side", MeshOptions::kSide},
    {"Mesh Options", "OcclusionQuery", MeshOptions::kOcclusionQuery},
    {"Mesh Options", "PolygonOffset", MeshOptions::kPolygonOffset},
    {"Mesh Options", "PolygonOffsetMultiplier", MeshOptions::kPolygonOffsetMultiplier},
    {"Mesh Options", "ScreenAlign", MeshOptions::kScreenAlign},
    {"Mesh Options", "DepthSort", MeshOptions::kDepthSort},
    {"Mesh Options", "ZIndex", MeshOptions::kZIndex},
    {"Mesh Options", "Visibility", MeshOptions::kVisibility},
    {"Mesh Options", "ShowBoundingVolumes", MeshOptions::kShowBoundingVolumes},
    {"Mesh Options", "ShowNormals", MeshOptions::kShowNormals},
    {"Material", "Ambient", Material::kAmbient},
    {"Material", "Diffuse", Material::kDiffuse},
    {"Material", "Specular", Material::kSpecular},
    {"Material", "SpecularExponent", Material::kSpecularExponent},
    {"Material", "Transparency", Material::kTransparency},
    {"Material", "LightMode", Material::kLightMode},
    {"Material", "Blend", Material::kBlend},
    {"Material", "DepthTest", Material::kDepthTest},
    {"Material", "DepthWrite", Material::kDepthWrite},
    {"Material", "Culling", Material::kCulling},
    {"Material", "Wireframe", Material::kWireframe},
    {"Material", "AlphaTest", Material::kAlphaTest},
    {"Material", "Treshhold", Material::kTreshhold},
    {"Shader", "Shader", Shader::kShader},
    {"Shader", "Ambient", Shader::kAmbient},
    {"Shader", "Diffuse", Shader::kDiffuse},
    {"Shader", "Specular", Shader::kSpecular},
    {"Shader", "SpecularExponent", Shader::kSpecularExponent},
    {"Shader", "Param", Shader::kParam},
    {"Shader", "Blend", Shader::kBlend},
    {"Shader", "DepthTest", Shader::kDepthTest},
    {"Shader", "DepthWrite", Shader::kDepthWrite},
    {"Shader", "Culling", Shader::kCulling},
    {"Shader", "Wireframe", Shader::kWireframe},
    {"Shader", "AlphaTest", Shader::kAlphaTest},
    {"Shader", "Treshhold", Shader::kTreshhold},
};

}  // namespace

// The whole table, entries in the order written above.
SlotNames meshSlotNames() { return kMeshSlots; }

}  // namespace quib
