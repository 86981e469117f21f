# Helpers that turn a folder of sources into a target, so that a module gains files
# without edits here.

# tarvel_sources(<var> <dir>...): every .cpp below the given folders.
function(tarvel_sources var)
  set(found)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE part CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND found ${part})
  endforeach()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# tarvel_target(<target>): our warnings and include root on a target.
function(tarvel_target target)
  target_compile_options(${target} PRIVATE ${TARVEL_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()
