# The layer order as the build keeps it: each case preprocesses one include the way a module's
# source is compiled (against its view of src/, see src/CMakeLists.txt) and expects the header to
# be found or not. A view that showed a folder it must not would let the include through, and
# this check fails naming it. Run by ctest as Layers.IncludesFollowTheOrder:
#   cmake -DCXX=<compiler> -DVIEWS=<build>/src/layers -DSRC=<source>/src -P check_layers.cmake
set(cases
  # view             include                                   found
  "world            entities/clsShadow.h                       no"
  "world            render/device_setup.h                      yes"
  "core             world/clsMap.h                             no"
  "render           core/shared_state.h                        yes"
  "dx9_vb           render/wrappers.h                          no"
  "app              input/modKeyHook.h                         yes"
  "app              platform/x11/x11.h                         no"
  "platform_x11     platform/wayland/wayland_session.h         no"
  "platform_x11     platform/linux/display_lock.h              yes"
  "platform_wayland platform/x11/x11.h                         no"
  "platform_linux   platform/x11/x11_backends.h                no"
  "platform_fake    platform/linux/linux_backends.h            no"
  "platform_services platform/x11/x11_backends.h               yes")

# The cases are written beside the views, in the build tree, wherever the script is run from.
set(work ${VIEWS}/../layer_check)
file(MAKE_DIRECTORY ${work})
set(failed 0)
foreach(case IN LISTS cases)
  string(REGEX REPLACE " +" ";" fields "${case}")
  list(GET fields 0 view)
  list(GET fields 1 header)
  list(GET fields 2 expected)
  if(NOT EXISTS ${SRC}/${header})
    message(SEND_ERROR "${header} is no longer in src/: the case names a header that exists")
    set(failed 1)
    continue()
  endif()
  file(WRITE ${work}/case.cpp "#include \"${header}\"\n")
  # -MM lists the files the include needs without the system headers, so no package's flags
  # are needed.
  execute_process(COMMAND ${CXX} -std=c++20 -MM -MG -I${VIEWS}/${view} ${work}/case.cpp
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # -MG lists a missing header by its bare name: found means listed under the view.
  string(FIND "${out}" "${VIEWS}/${view}/${header}" at)
  if(at EQUAL -1)
    set(found no)
  else()
    set(found yes)
  endif()
  if(NOT found STREQUAL expected)
    message(SEND_ERROR "${view}: #include \"${header}\" found=${found}, expected ${expected}")
    set(failed 1)
  endif()
endforeach()

# A relative include (#include "../...") would step around the views.
file(GLOB_RECURSE sources ${SRC}/*.cpp ${SRC}/*.h)
foreach(file IN LISTS sources)
  file(STRINGS ${file} lines REGEX "^#include \"\\.\\./")
  if(lines)
    message(SEND_ERROR "${file}: a relative include steps around the layer views: ${lines}")
    set(failed 1)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "the layer order does not hold (see above)")
endif()
