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

# With globbed sources, a header added since the last build is not in moc's dependency
# file, so the target's moc step would not run again; every configure (which a changed
# glob triggers) forces it. moc only rewrites what changed.
function(asoc_reautogen tgt)
  file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${tgt}_autogen/timestamp)
endfunction()
