// A library header that reaches up a layer: the layer check must name it.
#pragma once
#include "engine/vecmath.h"
#include "material/kmaterial.h"
#include "mesh/casts.h"
#include "scene/light.h"
