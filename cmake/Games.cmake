# Games the build packs: the demo and every end-to-end test game.
#
# A game's source folder holds data/ (the game's data tree, which vekpack
# packs into GameData/data0.pack with its .hash index) and any other
# top-level folders (DLL/, SaveData/ ...), which are copied beside it. A
# change to any file under the source packs or copies again; adding or
# removing a file does too, through the file lists kept below.

if(NOT TARGET vekpack)
  return()
endif()

set(VEK_GAME_STAMPS ${CMAKE_BINARY_DIR}/game-stamps)

# Writes the list of files to a stamp that changes only when the list does,
# so that a removed file also triggers the work that depends on the list.
function(_vek_file_list out stamp)
  list(JOIN ARGN "\n" _text)
  file(CONFIGURE OUTPUT ${stamp} CONTENT "${_text}\n" @ONLY)
  set(${out} ${stamp} PARENT_SCOPE)
endfunction()

# GENERATED names a folder the build fills (with the stamp GENERATED_STAMP
# marking it done): its files are packed together with data/, and win over
# files of the same name there. SOURCE_FOLDERS names top-level folders that
# hold sources of generated files, not game files: they are not copied.
function(vek_pack_game name src_dir out_dir)
  cmake_parse_arguments(_arg "" "GENERATED;GENERATED_STAMP" "SOURCE_FOLDERS" ${ARGN})
  file(GLOB_RECURSE _data CONFIGURE_DEPENDS "${src_dir}/data/*")
  _vek_file_list(_data_list ${VEK_GAME_STAMPS}/${name}-data.list ${_data})
  set(_pack "${out_dir}/GameData/data0.pack")
  set(_packed "${src_dir}/data")
  set(_stage_commands "")
  if(_arg_GENERATED)
    set(_packed "${VEK_GAME_STAMPS}/${name}-stage")
    set(_stage_commands
      COMMAND ${CMAKE_COMMAND} -E rm -rf "${_packed}"
      COMMAND ${CMAKE_COMMAND} -E copy_directory "${src_dir}/data" "${_packed}"
      COMMAND ${CMAKE_COMMAND} -E copy_directory "${_arg_GENERATED}" "${_packed}")
  endif()
  add_custom_command(
    OUTPUT "${_pack}" "${out_dir}/GameData/data0.hash"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${out_dir}/GameData"
    ${_stage_commands}
    COMMAND vekpack build "${_pack}" "${_packed}" --quiet
    DEPENDS vekpack ${_data} ${_data_list} ${_arg_GENERATED_STAMP}
    COMMENT "Packing ${name}"
    VERBATIM)
  set(_outputs "${_pack}")

  file(GLOB _children LIST_DIRECTORIES true CONFIGURE_DEPENDS "${src_dir}/*")
  foreach(_child ${_children})
    get_filename_component(_folder ${_child} NAME)
    if(NOT IS_DIRECTORY ${_child} OR _folder STREQUAL "data" OR _folder IN_LIST _arg_SOURCE_FOLDERS)
      continue()
    endif()
    file(GLOB_RECURSE _files CONFIGURE_DEPENDS "${_child}/*")
    _vek_file_list(_list ${VEK_GAME_STAMPS}/${name}-${_folder}.list ${_files})
    set(_stamp ${VEK_GAME_STAMPS}/${name}-${_folder}.copied)
    add_custom_command(
      OUTPUT ${_stamp}
      COMMAND ${CMAKE_COMMAND} -E copy_directory "${_child}" "${out_dir}/${_folder}"
      COMMAND ${CMAKE_COMMAND} -E touch ${_stamp}
      DEPENDS ${_files} ${_list}
      COMMENT "Copying ${name}/${_folder}"
      VERBATIM)
    list(APPEND _outputs ${_stamp})
  endforeach()

  add_custom_target(game_${name} ALL DEPENDS ${_outputs})
endfunction()

# The demo's pictures, animations and sounds are made here: demoart draws
# the pictures, vekanim builds the ".b" animations from the descriptions in
# games/demo/art/, demosound synthesises and encodes the sounds.
if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/games/demo AND TARGET demoart AND TARGET demosound AND TARGET vekanim)
  set(_demo_src ${CMAKE_SOURCE_DIR}/games/demo)
  set(_assets ${VEK_GAME_STAMPS}/demo-assets)
  set(_stamp ${VEK_GAME_STAMPS}/demo-assets.made)
  file(GLOB_RECURSE _descriptions CONFIGURE_DEPENDS ${_demo_src}/art/*.txt)
  set(_anim_commands "")
  foreach(_desc ${_descriptions})
    get_filename_component(_stem ${_desc} NAME_WE)
    # A description in a folder of art/ (System/Log/ ...) makes an animation
    # of that game folder; the others go to graphics/.
    file(RELATIVE_PATH _rel ${_demo_src}/art ${_desc})
    get_filename_component(_folder "${_rel}" DIRECTORY)
    if(_folder STREQUAL "")
      set(_folder graphics)
    endif()
    # A description names its pictures relative to itself: it is built
    # beside the drawn pictures.
    list(APPEND _anim_commands
      COMMAND ${CMAKE_COMMAND} -E copy ${_desc} ${_assets}/graphics/${_stem}.txt
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_assets}/${_folder}
      COMMAND vekanim build ${_assets}/graphics/${_stem}.txt ${_assets}/${_folder}/${_stem}.b
      COMMAND ${CMAKE_COMMAND} -E rm -f ${_assets}/graphics/${_stem}.txt)
  endforeach()
  add_custom_command(
    OUTPUT ${_stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${_assets}
    COMMAND demoart ${_assets}/graphics
    ${_anim_commands}
    COMMAND demosound ${_assets}/sound
    COMMAND ${CMAKE_COMMAND} -E touch ${_stamp}
    DEPENDS demoart demosound vekanim ${_descriptions}
    COMMENT "Drawing, animating and synthesising the demo's assets"
    VERBATIM)
  vek_pack_game(demo ${_demo_src} ${CMAKE_BINARY_DIR}/games/demo GENERATED ${_assets} GENERATED_STAMP ${_stamp}
    SOURCE_FOLDERS art)
endif()

file(GLOB _vek_test_games LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/games/*)
foreach(_game ${_vek_test_games})
  if(IS_DIRECTORY ${_game})
    get_filename_component(_name ${_game} NAME)
    vek_pack_game(test_${_name} ${_game} ${CMAKE_BINARY_DIR}/tests/games/${_name})
  endif()
endforeach()
