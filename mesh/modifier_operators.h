// Execute functions of the modifier, UV-mapping, subdivision and reduction
// operators, and of the UV bitmap generator that draws their layouts.
#pragma once

namespace quib {

struct ExecutionContext;

void executeVertexNoize(ExecutionContext& context);
void executeSmooth(ExecutionContext& context);
void executeTwist(ExecutionContext& context);
void executeBend(ExecutionContext& context);
void executeTaper(ExecutionContext& context);
void executeMirror(ExecutionContext& context);
void executeDisplace(ExecutionContext& context);
void executeTransform(ExecutionContext& context);
void executeSetTransform(ExecutionContext& context);
void executeSetTransform2(ExecutionContext& context);
void executeNullTransform(ExecutionContext& context);
void executeShake(ExecutionContext& context);
void executeCollapse(ExecutionContext& context);
void executeUVW(ExecutionContext& context);
void executeNullUV(ExecutionContext& context);
void executeSubdiv(ExecutionContext& context);
void executeReduction(ExecutionContext& context);
// The "UV" bitmap generator (mesh/uv_layout.cpp).
void executeUVLayout(ExecutionContext& context);

}  // namespace quib
