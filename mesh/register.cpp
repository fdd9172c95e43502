/*
 * Binds each mesh execute function to its catalog class name through one table, and installs the
 * engine's maker and preparer for object-list outputs. registerMeshOperators installs the output
 * hooks first, then binds the whole table under the "Mesh" family and returns whatever
 * bindOperators reports.
 */
#include "mesh/register.h"

#include "engine/catalog.h"
#include "engine/log.h"
#include "engine/output.h"
#include "mesh/modifier_operators.h"
#include "mesh/object_list.h"
#include "mesh/operators.h"
#include "mesh/particles.h"

namespace quib {

namespace {

// Each entry pairs a catalog class name with the function that runs it, and the whole table is
// handed to bindOperators in one call.
constexpr OperatorBinding kMeshOperators[] = {
    {"Shape", executeShape},
    {"Box", executeBox},
    {"Sponge", executeSponge},
    {"NullObj", executeNullObj},
    {"Load F3D", executeLoadF3D},
    {"Load PDB", executeNothing},  // the catalog gives it no work in the player
    {"Merge", executeMerge},
    {"Clone", executeClone},
    {"Vertex Noize", executeVertexNoize},
    {"Smooth", executeSmooth},
    {"Twist", executeTwist},
    {"Bend", executeBend},
    {"Taper", executeTaper},
    {"Mirror", executeMirror},
    {"Displace", executeDisplace},
    {"Transform", executeTransform},
    {"Set Transform", executeSetTransform},
    {"Set Transform2", executeSetTransform2},
    {"NullTransform", executeNullTransform},
    {"Shake", executeShake},
    {"Collapse", executeCollapse},
    {"UVW", executeUVW},
    {"NullUV", executeNullUV},
    {"Subdiv", executeSubdiv},
    {"Reduction", executeReduction},
    // A bitmap-kind class: it draws the layouts of object lists.
    {"UV", executeUVLayout},
    {"Particles", executeParticles},
};

}  // namespace

void registerObjectListOutput() {
  // Plain assignments, so calling this twice just sets the same two functions again.
  outputKinds().objectList = makeObjectList;
  outputKinds().prepareObjectList = prepareObjectList;
}

bool registerMeshOperators(OperatorRegistry& registry) {
  // The hooks go in before binding, so they stay set even when binding returns false.
  registerObjectListOutput();
  return bindOperators(registry, kMeshOperators, "Mesh");
}

}  // namespace quib
