# cmake -DSB_ROOT=<source dir> -P CheckLayers.cmake   (run by the test "Layers.IncludesStayInTheirLayer")
# Fails when a source includes from a layer above its own (docs/architecture.md): the engine
# and its interfaces see no game and no backend; a backend sees no other (the headless services
# aside); the lowest game layers (state/, services/)
# see no scene component or scene builder; the game logic sees no scene builder, program or
# backend; the scene builders see no program or backend.

set(backends "sqlite|bullet|curl|sdl|gl|headless|pugixml|stb|imgui")
set(found "")

# check(folder forbidden [skip]): `forbidden` is a regular expression for the include paths not
# allowed; `skip`, one for the sources below `folder` that are not checked.
function(check folder forbidden)
  file(GLOB_RECURSE sources "${SB_ROOT}/${folder}/*.h" "${SB_ROOT}/${folder}/*.cpp")
  if(ARGC GREATER 2)
    list(FILTER sources EXCLUDE REGEX "${ARGV2}")
  endif()
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(${forbidden})")
    foreach(line IN LISTS lines)
      file(RELATIVE_PATH name "${SB_ROOT}" "${source}")
      string(APPEND found "  ${name}: ${line}\n")
    endforeach()
  endforeach()
  set(found "${found}" PARENT_SCOPE)
endfunction()

check(platform "(state|services|play|menu|tutorial|scenes|app)/")
# The backends are chosen by app/ alone: the engine's own folders name none of them.
check(platform "platform/(${backends})/" "/platform/(${backends})/")
# A backend builds on its own library and, at most, on the library-free headless services.
set(library_backends sqlite bullet curl sdl gl pugixml stb imgui)
foreach(b IN LISTS library_backends)
  set(others ${library_backends})
  list(REMOVE_ITEM others ${b})
  list(JOIN others "|" others)
  check(platform/${b} "platform/(${others})/")
endforeach()
check(state "(play|menu|tutorial|scenes|app)/")
check(services "(play|menu|tutorial|scenes|app)/")
foreach(folder IN ITEMS play menu tutorial)
  check(${folder} "(scenes|app)/|platform/(${backends})/")
endforeach()
check(scenes "app/|platform/(${backends})/")

if(found)
  message(FATAL_ERROR "Includes that reach up a layer:\n${found}")
endif()
message(STATUS "Layers hold")
