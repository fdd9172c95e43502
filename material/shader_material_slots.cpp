/*
 * Maps each ShaderMaterial parameter's text name to its slot index and hands the table out through
 * shaderMaterialSlotNames. The indices come from the slots::ShaderMaterial constants, so this file
 * only pairs names with numbers and holds no parameter values. The rows follow the catalog's
 * order, the same order as the header's constants.
 */
#include "material/shader_material_slots.h"

namespace quib {

namespace {

namespace s = slots::ShaderMaterial;

// Every name appears once, so a lookup by name cannot be ambiguous. Only the first cell of the
// Fresnel_Min_Scale_Exp vector has a row: cells 9 and 10 have no name of their own, so no lookup
// resolves to them. A new slot needs both a constant in the header and a row here, or it cannot be
// reached by name.
constexpr NamedSlot kShaderMaterialSlots[] = {
    {"ShaderMaterial", "Ambient", s::kAmbient},
    {"ShaderMaterial", "Diffuse", s::kDiffuse},
    {"ShaderMaterial", "Specular", s::kSpecular},
    {"ShaderMaterial", "Emissive", s::kEmissive},
    {"ShaderMaterial", "Translucency", s::kTranslucency},
    {"ShaderMaterial", "SpecularExponent", s::kSpecularExponent},
    {"ShaderMaterial", "Reflectivity", s::kReflectivity},
    {"ShaderMaterial", "Fresnel", s::kFresnel},
    {"ShaderMaterial", "Fresnel_Min_Scale_Exp", s::kFresnelMinScaleExp},
    {"ShaderMaterial", "Clear_Coat_Reflections", s::kClearCoatReflections},
    {"ShaderMaterial", "Index_Of_Refraction", s::kIndexOfRefraction},
    {"ShaderMaterial", "Colored_Reflections", s::kColoredReflections},
    {"ShaderMaterial", "BumpHeight", s::kBumpHeight},
    {"ShaderMaterial", "Transparency", s::kTransparency},
    {"ShaderMaterial", "Emissive_Multiplier", s::kEmissiveMultiplier},
    {"ShaderMaterial", "FlakeIntensity", s::kFlakeIntensity},
    {"ShaderMaterial", "BaseTextureBlend", s::kBaseTextureBlend},
    {"ShaderMaterial", "SpecularTextureBlend", s::kSpecularTextureBlend},
    {"ShaderMaterial", "RefractionTextureBlend", s::kRefractionTextureBlend},
    {"ShaderMaterial", "BaseTextureScreenPosX", s::kBaseTextureScreenPosX},
    {"ShaderMaterial", "BaseTextureScreenPosY", s::kBaseTextureScreenPosY},
    {"ShaderMaterial", "BaseTextureScreenScaleX", s::kBaseTextureScreenScaleX},
    {"ShaderMaterial", "BaseTextureScreenScaleY", s::kBaseTextureScreenScaleY},
    {"ShaderMaterial", "DisplaceScaleX", s::kDisplaceScaleX},
    {"ShaderMaterial", "DisplaceScaleY", s::kDisplaceScaleY},
    {"ShaderMaterial", "BaseTexture", s::kBaseTexture},
    {"ShaderMaterial", "DisplaceTexture", s::kDisplaceTexture},
    {"ShaderMaterial", "SpecularTexture", s::kSpecularTexture},
    {"ShaderMaterial", "ReflectionTexture", s::kReflectionTexture},
    {"ShaderMaterial", "RefractionTexture", s::kRefractionTexture},
    {"ShaderMaterial", "BumpTexture", s::kBumpTexture},
    {"ShaderMaterial", "FlakeTexture", s::kFlakeTexture},
    {"ShaderMaterial", "TransparencyTexture", s::kTransparencyTexture},
    {"ShaderMaterial", "BaseTextureScreenSpace", s::kBaseTextureScreenSpace},
    {"ShaderMaterial", "DisplaceTextureDestination", s::kDisplaceTextureDestination},
    {"ShaderMaterial", "TransparencyTextureChannel", s::kTransparencyTextureChannel},
    {"ShaderMaterial", "Blend", s::kBlend},
    {"ShaderMaterial", "DepthTest", s::kDepthTest},
    {"ShaderMaterial", "DepthWrite", s::kDepthWrite},
    {"ShaderMaterial", "Culling", s::kCulling},
    {"ShaderMaterial", "Wireframe", s::kWireframe},
};

}  // namespace

// Like the other slot-name tables, this array has static storage, so the result stays valid after
// the call.
SlotNames shaderMaterialSlotNames() { return kShaderMaterialSlots; }

}  // namespace quib
