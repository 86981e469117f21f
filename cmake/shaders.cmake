# tarvel_check_shaders(<target> <file>...): a target, built by default, that checks each shader
# file with tools/shader_check (the graphics layer's prelude + the file, compiled by
# glslangValidator). A file that fails stops the build with the compiler's messages.
function(tarvel_check_shaders target)
  set(stamps)
  foreach(file IN LISTS ARGN)
    get_filename_component(name ${file} NAME)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/checked/${name}.ok)
    add_custom_command(
      OUTPUT ${stamp}
      COMMAND $<TARGET_FILE:shader_check> ${file}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS shader_check ${file}
      COMMENT "Checking shader ${name}"
      VERBATIM)
    list(APPEND stamps ${stamp})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${stamps})
endfunction()
