#version 110
// Depth of field, depth pass: how far each pixel lies from the focal plane,
// as a blur amount 0 (sharp) .. 1 (fully blurred) in all channels.
// param = (far, focal distance, -) in scene units: the blur is full at
// |distance - focal| >= far. Pixels nothing covers keep the clear colour
// (black: sharp).
uniform vec4 param;
varying float eyeDistance;

void main() {
  float far = max(param.x, 0.0001);
  gl_FragColor = vec4(vec3(clamp(abs(eyeDistance - param.y) / far, 0.0, 1.0)), 1.0);
}
