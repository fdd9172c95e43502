#version 110
// The full-view quad of every image pass: texture coordinates of unit 0
// and the current colour pass through.
varying vec2 uv;

void main() {
  uv = gl_MultiTexCoord0.xy;
  gl_FrontColor = gl_Color;
  gl_Position = ftransform();
}
