# cmake -DREGISTRY=<in> -DOUTPUT=<out> -DBUILT=<path> -DINSTALLED=<path> -P Relocate.cmake
# Writes the class registry REGISTRY to OUTPUT with the library's path in the
# build turned into its path once installed.
file(READ ${REGISTRY} text)
string(FIND "${text}" "${BUILT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${REGISTRY} does not name ${BUILT}")
endif()
string(REPLACE "${BUILT}" "${INSTALLED}" text "${text}")
# A build folder from before kept a link here; writing would follow it.
file(REMOVE ${OUTPUT})
file(WRITE ${OUTPUT} "${text}")
