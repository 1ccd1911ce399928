# Source globbing: new files in a folder join its library at the next configure.

# sb_glob(OUT dir...) — every .cpp below the given top-level folders.
function(sb_glob out)
  set(all "")
  foreach(d IN LISTS ARGN)
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND all ${s})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# sb_backend(name libs...) — platform/<name>/ as library sb_backend_<name>.
set(SB_BACKEND_TARGETS "" CACHE INTERNAL "")
function(sb_backend name)
  file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/${name}/*.cpp)
  if(NOT s)
    return()
  endif()
  add_library(sb_backend_${name} STATIC ${s})
  target_link_libraries(sb_backend_${name} PUBLIC sb_platform ${ARGN})
  set(SB_BACKEND_TARGETS ${SB_BACKEND_TARGETS} sb_backend_${name} CACHE INTERNAL "")
endfunction()
