# Fails when a library folder includes a header from a folder above it.
#   cmake -DSOURCE_DIR=<tree> "-DLAYERS=engine platform ... app|tools" -P check_layers.cmake
# LAYERS lists the folders bottom up; folders joined by "|" sit side by side
# and include from neither. Only the libraries' folders are scanned: tests,
# benchmarks and fuzz targets may use any layer.
if(NOT SOURCE_DIR OR NOT LAYERS)
  message(FATAL_ERROR "check_layers: SOURCE_DIR and LAYERS are required")
endif()
separate_arguments(layers UNIX_COMMAND "${LAYERS}")

set(rank 0)
set(known)
foreach(entry IN LISTS layers)
  string(REPLACE "|" ";" folders "${entry}")
  foreach(folder IN LISTS folders)
    set(rank_${folder} ${rank})
    list(APPEND known ${folder})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

set(faults 0)
foreach(folder IN LISTS known)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${folder}")
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
       "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.hpp"
       "${SOURCE_DIR}/${folder}/*.c" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z0-9_]+/")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/([^\"]*)\".*" "\\1;\\2" parts "${line}")
      list(GET parts 0 included)
      list(GET parts 1 header)
      if(included STREQUAL folder OR NOT DEFINED rank_${included})
        continue()
      endif()
      if(NOT rank_${included} LESS rank_${folder})
        message("${source} includes ${included}/${header}: ${included}/ is not below ${folder}/")
        math(EXPR faults "${faults} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) against the layer order: ${LAYERS}")
endif()
message("Layer order kept: ${LAYERS}")
