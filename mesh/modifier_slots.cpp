/*
 * Lists the catalog's parameter names for each operator of the modifier family, paired with the
 * slot indices from modifier_slots.h. modifierSlotNames hands out the whole table as SlotNames.
 * The first column is the catalog class name and the second the parameter name, each matched as
 * written. This includes the trailing space in "Seed " and the lower-case "channel" of UV.
 */
#include "mesh/modifier_slots.h"

namespace quib {

namespace {

using namespace slots;

// Each vector parameter appears once, under its first slot; for example, Transform's Position at 1
// covers slots 1 ... 3, which is why Rotation starts at 4. Within a group the entries need not
// follow slot order, as Transform lists Count (slot 0) first.
constexpr NamedSlot kModifierSlots[] = {
    {"Vertex Noize", "Direction", VertexNoize::kDirection},
    {"Vertex Noize", "Seed ", VertexNoize::kSeed},
    {"Vertex Noize", "DivX", VertexNoize::kDivX},
    {"Vertex Noize", "DivY", VertexNoize::kDivY},
    {"Vertex Noize", "DivZ", VertexNoize::kDivZ},
    {"Vertex Noize", "Multiplier", VertexNoize::kMultiplier},
    {"Smooth", "Smoothness", Smooth::kSmoothness},
    {"Smooth", "SmoothnessIt", Smooth::kSmoothnessIt},
    {"Twist", "Reference", Twist::kReference},
    {"Twist", "Axis", Twist::kAxis},
    {"Twist", "Angle", Twist::kAngle},
    {"Bend", "Axis", Bend::kAxis},
    {"Bend", "Angle", Bend::kAngle},
    {"Taper", "Axis", Taper::kAxis},
    {"Taper", "Effect", Taper::kEffect},
    {"Taper", "Amount", Taper::kAmount},
    {"Taper", "Curve", Taper::kCurve},
    {"Mirror", "Plane", Mirror::kPlane},
    {"Mirror", "Connect", Mirror::kConnect},
    {"Mirror", "Position", Mirror::kPosition},
    {"Displace", "Multiplier", Displace::kMultiplier},
    {"Displace", "Channel", Displace::kChannel},
    {"Displace", "Direction", Displace::kDirection},
    {"Transform", "Count", Transform::kCount},
    {"Transform", "Position", Transform::kPosition},
    {"Transform", "Rotation", Transform::kRotation},
    {"Transform", "Scale", Transform::kScale},
    {"Transform", "Noise", Transform::kNoise},
    {"Transform", "Distribution", Transform::kDistribution},
    {"Transform", "ScaleUniformness", Transform::kScaleUniformness},
    {"Set Transform", "Position", SetTransform::kPosition},
    {"Set Transform", "Rotation", SetTransform::kRotation},
    {"Set Transform", "Scale", SetTransform::kScale},
    {"Set Transform", "Pivot", SetTransform::kPivot},
    {"Set Transform2", "Param", SetTransform2::kParam},
    {"Set Transform2", "File", SetTransform2::kFile},
    {"Set Transform2", "TimeIndex", SetTransform2::kTimeIndex},
    {"NullTransform", "TimeValue", NullTransform::kTimeValue},
    {"NullTransform", "Hui", NullTransform::kHui},
    {"Shake", "Position", Shake::kPosition},
    {"Shake", "Rotation", Shake::kRotation},
    {"Shake", "Scale", Shake::kScale},
    {"Shake", "Type", Shake::kType},
    {"Shake", "Randomness", Shake::kRandomness},
    {"Shake", "Value", Shake::kValue},
    {"Shake", "ScaleUniformness", Shake::kScaleUniformness},
    {"Collapse", "Dummy", Collapse::kDummy},
    {"UVW", "Type", UVW::kType},
    {"UVW", "Channel", UVW::kChannel},
    {"UVW", "FlipU", UVW::kFlipU},
    {"UVW", "FlipV", UVW::kFlipV},
    {"UVW", "Cap", UVW::kCap},
    {"UVW", "Depth", UVW::kDepth},
    {"UVW", "Page", UVW::kPage},
    {"UVW", "Position", UVW::kPosition},
    {"UVW", "Rotation", UVW::kRotation},
    {"UVW", "Scale", UVW::kScale},
    {"UVW", "Tile", UVW::kTile},
    {"NullUV", "Channel", NullUV::kChannel},
    {"NullUV", "Hui", NullUV::kHui},
    {"Subdiv", "Div", Subdiv::kDiv},
    {"Subdiv", "Sharpness", Subdiv::kSharpness},
    {"Subdiv", "SharpnessSM", Subdiv::kSharpnessSM},
    {"Reduction", "Amount", Reduction::kAmount},
    {"UV", "Size", UVLayout::kSize},
    {"UV", "channel", UVLayout::kChannel},
};

}  // namespace

// Every call returns the same constant table.
SlotNames modifierSlotNames() { return kModifierSlots; }

}  // namespace quib
