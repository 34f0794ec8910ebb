# Build-time assets: authored screens packed into generated headers.

# Generated sources live under generated/<folder>/ and are included with their
# folder, as "viewer/list_screen.h".
set(KB_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)

# kb_pack_screen(<target> SOURCE <file.screen> NAME <Name> HEADER <folder/name.h> LINES <n>)
# Packs SOURCE into the array Name, in the namespace named by the header's
# folder, with exactly n line codes.
function(kb_pack_screen target)
  cmake_parse_arguments(ARG "" "SOURCE;NAME;HEADER;LINES" "" ${ARGN})
  set(output ${KB_GENERATED_DIR}/${ARG_HEADER})
  get_filename_component(out_dir ${output} DIRECTORY)
  get_filename_component(name_space ${ARG_HEADER} DIRECTORY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND packscreen --lines ${ARG_LINES} --name ${ARG_NAME} --namespace ${name_space}
            ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SOURCE} ${output}
    DEPENDS packscreen ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SOURCE}
    COMMENT "Packing ${ARG_SOURCE}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
