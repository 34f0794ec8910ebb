# Build-time assets: authored screens packed into generated headers.

# kb_pack_screen(<target> SOURCE <file.screen> NAME <kName> NAMESPACE <ns> HEADER <name.h> [LINES <n>])
# Packs SOURCE into ${CMAKE_CURRENT_BINARY_DIR}/generated/<HEADER> and makes <target> see it.
function(kb_pack_screen target)
  cmake_parse_arguments(ARG "" "SOURCE;NAME;NAMESPACE;HEADER;LINES" "" ${ARGN})
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(output ${out_dir}/${ARG_HEADER})
  set(lines_option)
  if(ARG_LINES)
    set(lines_option --lines ${ARG_LINES})
  endif()
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND packscreen ${lines_option} --name ${ARG_NAME} --namespace ${ARG_NAMESPACE}
            ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SOURCE} ${output}
    DEPENDS packscreen ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SOURCE}
    COMMENT "Packing ${ARG_SOURCE}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
  target_include_directories(${target} PUBLIC ${out_dir})
endfunction()
