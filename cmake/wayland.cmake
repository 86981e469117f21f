# Wayland protocol code: wayland-scanner turns each protocol definition into a client header
# and its interface tables, built into one library without our warnings (the code is
# generated). The core protocol's own headers come from libwayland-client.
pkg_check_modules(WAYLAND REQUIRED IMPORTED_TARGET wayland-client wayland-cursor wayland-egl xkbcommon)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
# KWin's protocols (package plasma-wayland-protocols).
find_path(PLASMA_WAYLAND_PROTOCOLS_DIR fake-input.xml
  PATHS /usr/share/plasma-wayland-protocols REQUIRED NO_DEFAULT_PATH)

set(TARVEL_WAYLAND_XML
  ${WAYLAND_PROTOCOLS_DIR}/stable/xdg-shell/xdg-shell.xml
  ${PROJECT_SOURCE_DIR}/src/platform/wayland/protocols/wlr-layer-shell-unstable-v1.xml
  ${PROJECT_SOURCE_DIR}/src/platform/wayland/protocols/wlr-virtual-pointer-unstable-v1.xml
  ${PROJECT_SOURCE_DIR}/src/platform/wayland/protocols/virtual-keyboard-unstable-v1.xml
  ${PROJECT_SOURCE_DIR}/src/platform/wayland/protocols/wlr-foreign-toplevel-management-unstable-v1.xml
  ${PLASMA_WAYLAND_PROTOCOLS_DIR}/fake-input.xml
  ${PLASMA_WAYLAND_PROTOCOLS_DIR}/plasma-window-management.xml)

set(generated_dir ${CMAKE_BINARY_DIR}/wayland-protocols)
file(MAKE_DIRECTORY ${generated_dir})
set(generated_sources)
foreach(xml IN LISTS TARVEL_WAYLAND_XML)
  get_filename_component(name ${xml} NAME_WE)
  add_custom_command(
    OUTPUT ${generated_dir}/${name}-client.h ${generated_dir}/${name}.c
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${generated_dir}/${name}-client.h
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${generated_dir}/${name}.c
    DEPENDS ${xml}
    VERBATIM)
  list(APPEND generated_sources ${generated_dir}/${name}-client.h ${generated_dir}/${name}.c)
endforeach()

add_library(tarvel_wayland_protocols STATIC ${generated_sources})
target_include_directories(tarvel_wayland_protocols SYSTEM PUBLIC ${generated_dir})
target_link_libraries(tarvel_wayland_protocols PUBLIC PkgConfig::WAYLAND)
