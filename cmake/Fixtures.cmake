include(${CMAKE_CURRENT_LIST_DIR}/HostTools.cmake)

# Test fixtures made at build time from small sources, with the same tools an
# author would use: wixl/msibuild for packages, 7zz for archives.
set(CORVANE_FIXTURE_DIR ${CMAKE_BINARY_DIR}/fixtures)
file(MAKE_DIRECTORY ${CORVANE_FIXTURE_DIR})
add_custom_target(corvane_fixtures)

find_program(WIXL wixl REQUIRED)
find_program(MSIBUILD msibuild REQUIRED)
find_program(SEVENZ 7zz REQUIRED)

# corvane_msi_fixture(NAME SOURCE file.wxs [DEFINES VAR=VALUE...] [SQL statement...]
#                     [PACKAGE_CODE {GUID} SUBJECT text AUTHOR text] [DEPENDS file-or-target...])
# Builds ${CORVANE_FIXTURE_DIR}/NAME.msi; each SQL statement is then run on it
# with msibuild (wixl cannot express everything, component conditions say).
# DEPENDS: what the package holds beyond its source, a built program say
# (wixl takes a Source path relative to the source's folder only).
# wixl makes up a package code of its own: PACKAGE_CODE sets it afterwards,
# with the summary's subject and author (msibuild writes them together).
function(corvane_msi_fixture name)
  cmake_parse_arguments(F "" "SOURCE;PACKAGE_CODE;SUBJECT;AUTHOR" "DEFINES;SQL;DEPENDS" ${ARGN})
  set(out ${CORVANE_FIXTURE_DIR}/${name}.msi)
  set(defines)
  foreach(d ${F_DEFINES})
    list(APPEND defines -D ${d})
  endforeach()
  set(edits)
  foreach(q ${F_SQL})
    list(APPEND edits COMMAND ${MSIBUILD} ${out} -q ${q})
  endforeach()
  if(F_PACKAGE_CODE)
    list(APPEND edits COMMAND ${MSIBUILD} ${out} -s ${F_SUBJECT} ${F_AUTHOR} "Intel$<SEMICOLON>1033" ${F_PACKAGE_CODE})
  endif()
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${out}
    COMMAND ${WIXL} ${defines} -o ${out} ${F_SOURCE}
    ${edits}
    DEPENDS ${F_SOURCE} ${F_DEPENDS}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    COMMENT "Package fixture ${name}.msi" VERBATIM)
  add_custom_target(fixture_${name} DEPENDS ${out})
  add_dependencies(corvane_fixtures fixture_${name})
endfunction()

# corvane_7z_fixture(NAME DIRECTORY dir [SWITCHES 7zz-switches...] [RENAME old new] [FILES generated...])
# Archives the contents of DIRECTORY into ${CORVANE_FIXTURE_DIR}/NAME.7z, e.g.
#   SWITCHES -m0=LZMA2            plain
#   SWITCHES -pSECRET -mhe=on     encrypted, headers too
#   SWITCHES -m0=BCJ2 -m1=LZMA -m2=LZMA -m3=LZMA -mb0:1 -mb0s1:2 -mb0s2:3
#   SWITCHES -m0=Swap4 -m1=LZMA
# RENAME then stores an item under a name no file system would give it
# ("../evil.txt"), for archives that try to write outside their destination.
# FILES: files made at build time into DIRECTORY (dialog files), waited for.
function(corvane_7z_fixture name)
  cmake_parse_arguments(F "" "DIRECTORY" "SWITCHES;RENAME;FILES" ${ARGN})
  set(out ${CORVANE_FIXTURE_DIR}/${name}.7z)
  set(rename)
  if(F_RENAME)
    set(rename COMMAND ${SEVENZ} rn -bso0 -bsp0 ${out} ${F_RENAME})
  endif()
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${F_DIRECTORY}/*)
  list(APPEND inputs ${F_FILES})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${out}
    COMMAND ${SEVENZ} a -bso0 -bsp0 ${F_SWITCHES} ${out} .
    ${rename}
    DEPENDS ${inputs}
    WORKING_DIRECTORY ${F_DIRECTORY}
    COMMENT "Archive fixture ${name}.7z" VERBATIM)
  add_custom_target(fixture_${name} DEPENDS ${out})
  add_dependencies(corvane_fixtures fixture_${name})
endfunction()

# corvane_script_fixture(NAME SOURCE file.cvscript [ENGINE target] [OUTPUT_NAME name] [NO_CHECK])
# Compiles a script source with corvane-script into ${CORVANE_FIXTURE_DIR}:
# a bare container NAME.bin, or with ENGINE the engine executable with the
# container appended, NAME.exe (or OUTPUT_NAME). NO_CHECK: a script the
# engine's validator refuses, on purpose.
function(corvane_script_fixture name)
  cmake_parse_arguments(F "NO_CHECK" "SOURCE;ENGINE;OUTPUT_NAME" "" ${ARGN})
  set(engine_args)
  set(check_args)
  if(F_NO_CHECK)
    set(check_args --no-check)
  endif()
  set(depends ${F_SOURCE} ${CORVANE_SCRIPT_TOOL_TARGET})
  if(F_ENGINE)
    set(out ${CORVANE_FIXTURE_DIR}/${name}.exe)
    set(engine_args --engine $<TARGET_FILE:${F_ENGINE}>)
    list(APPEND depends ${F_ENGINE})
  else()
    set(out ${CORVANE_FIXTURE_DIR}/${name}.bin)
  endif()
  if(F_OUTPUT_NAME)
    set(out ${CORVANE_FIXTURE_DIR}/${F_OUTPUT_NAME})
  endif()
  add_custom_command(OUTPUT ${out}
    COMMAND ${CORVANE_SCRIPT_TOOL} compile ${F_SOURCE} -o ${out} ${engine_args} ${check_args}
    DEPENDS ${depends}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    COMMENT "Script fixture ${name}" VERBATIM)
  add_custom_target(fixture_${name} DEPENDS ${out})
  add_dependencies(corvane_fixtures fixture_${name})
endfunction()

# corvane_dialog_fixture(OUTPUT_DIRECTORY dir SOURCE text-form [RULES rules-file])
# Compiles a dialog written as a text form with corvane-dialog into
# dir/NAME.dfm, NAME the source's name without extension, and puts its rules
# beside it as dir/NAME.dfm.kelf (none without RULES: a broken setup). Sets
# CORVANE_DIALOG_FILES in the caller to the files made, for the archive or
# the target that carries them.
function(corvane_dialog_fixture)
  cmake_parse_arguments(F "" "OUTPUT_DIRECTORY;SOURCE;RULES" "" ${ARGN})
  get_filename_component(dialog ${F_SOURCE} NAME_WE)
  get_filename_component(source ${F_SOURCE} ABSOLUTE)
  set(out ${F_OUTPUT_DIRECTORY}/${dialog}.dfm)
  set(outputs ${out})
  set(copy_rules)
  if(F_RULES)
    get_filename_component(rules ${F_RULES} ABSOLUTE)
    list(APPEND outputs ${out}.kelf)
    set(copy_rules COMMAND ${CMAKE_COMMAND} -E copy ${rules} ${out}.kelf)
  endif()
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${F_OUTPUT_DIRECTORY}
    COMMAND ${CORVANE_DIALOG_TOOL} compile ${source} -o ${out}
    ${copy_rules}
    DEPENDS ${source} ${rules} ${CORVANE_DIALOG_TOOL_TARGET}
    COMMENT "Dialog fixture ${dialog}.dfm" VERBATIM)
  set(CORVANE_DIALOG_FILES ${outputs} PARENT_SCOPE)
endfunction()
