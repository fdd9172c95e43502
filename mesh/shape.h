// The superformula surfaces of the Shape and Box generators.
#pragma once

namespace quib {

// The radius of the superformula at angle phi, in double precision.
double SuperformulaRadius(float phi, float n1, float n2, float n3, float m, float a, float b);

}  // namespace quib
