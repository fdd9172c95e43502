#version 110
// Depth of field, depth pass: the eye-space distance of each vertex.
varying float eyeDistance;

void main() {
  eyeDistance = -(gl_ModelViewMatrix * gl_Vertex).z;
  gl_Position = ftransform();
}
