# asoc_fuentes(<out-var> <folder>...) collects the .cpp and .h files of the folders, recursively.
function(asoc_fuentes out)
  set(lista)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE f CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    list(APPEND lista ${f})
  endforeach()
  set(${out} ${lista} PARENT_SCOPE)
endfunction()
