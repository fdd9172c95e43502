// Below it in the fixture's tree: the scene may include the mesh.
#pragma once
#include "mesh/casts.h"
