// Turning OBJ models into the mesh data documents embed: the data block of
// a NullObj and the model file of a Load F3D (static, or animated from a
// list of OBJ frames).
#pragma once
#include <string>
#include <vector>

namespace quib {

// The bytes of a NullObj's data parameter (the block's content, without the
// int32 byte count the loader puts in front). Empty and error set on failure.
std::string nullObjDataFromObj(const std::string& objPath, std::string& error);

// The content of a Load F3D model file; one OBJ gives a static model,
// several give the frames of an animated one. Empty and error set on failure.
std::string f3dFromObj(const std::vector<std::string>& objFrames, std::string& error);

}  // namespace quib
