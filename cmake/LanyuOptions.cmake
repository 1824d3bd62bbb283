# Project-wide compiler settings shared by every target.

option(LANYU_WERROR "Treat warnings as errors" "$ENV{CI}")
option(LANYU_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

add_compile_options(-Wall -Wextra -Wpedantic)
if(LANYU_WERROR)
  add_compile_options(-Werror)
endif()

# No Qt API deprecated before 6.4 may be used.
add_compile_definitions(QT_DISABLE_DEPRECATED_BEFORE=0x060400 QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
# Qt messages keep their file, function and line in every build, for the log.
add_compile_definitions(QT_MESSAGELOGCONTEXT)

# A unity build (CMAKE_UNITY_BUILD, the sanitizer preset's) compiles several
# sources as one unit, so each unit reads the precompiled header once instead
# of once per source. Its sources are then included files, for which GCC's
# subobject-linkage warning (meant for headers) would fire on every type of an
# anonymous namespace that a class of the same source uses.
if(CMAKE_UNITY_BUILD)
  add_compile_options(-Wno-subobject-linkage)
endif()

if(LANYU_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# lanyu_add_test_folder(<name> [SOURCES ...] [LIBS ...] [LABELS ...] [XVFB ...]
#                       [REALTIME ...] [GALLERY ...])
# One test executable per source folder, from every .cpp/.h of the folder
# unless SOURCES names them. Every tst_*.cpp becomes its own CTest entry, so
# ctest runs the folder's test files in parallel. The test files named in XVFB
# (base names) run a second time on a private X display started by the test
# (entry "<name>.<file>.xvfb"), as a person runs the reader.
# The test files named in REALTIME measure gestures or animations against the
# real clock and carry the label "realtime": scripts/test runs them once more
# when they fail, and no other test. Those named in GALLERY only save
# screenshots for a person to look at and carry the label "gallery": what they
# show is asserted in screen tests, so they tell nothing by passing.
function(lanyu_add_test_folder name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;XVFB;REALTIME;GALLERY" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
      ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  set(exe "test_${name}")
  add_executable(${exe} ${ARG_SOURCES})
  target_link_libraries(${exe} PRIVATE lanyu_testsupport ${ARG_LIBS})
  lanyu_automoc_follows_sources(${exe})
  set(test_files "")
  foreach(src IN LISTS ARG_SOURCES)
    get_filename_component(base "${src}" NAME_WE)
    if(base MATCHES "^tst_")
      list(APPEND test_files "${base}")
      set(labels "${name};${ARG_LABELS}")
      if(base IN_LIST ARG_REALTIME)
        list(APPEND labels realtime)
      endif()
      if(base IN_LIST ARG_GALLERY)
        list(APPEND labels gallery)
      endif()
      add_test(NAME "${name}.${base}" COMMAND ${exe} "${base}")
      set_tests_properties("${name}.${base}" PROPERTIES
        TIMEOUT 300
        LABELS "${labels}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;LANYU_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output")
      if(base IN_LIST ARG_XVFB)
        add_test(NAME "${name}.${base}.xvfb" COMMAND ${exe} "${base}")
        set_tests_properties("${name}.${base}.xvfb" PROPERTIES
          TIMEOUT 300
          LABELS "xvfb;${labels}"
          ENVIRONMENT "LANYU_TEST_DISPLAY=xvfb;QTWEBENGINE_DISABLE_SANDBOX=1;LANYU_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output")
      endif()
    endif()
  endforeach()
  # A misspelt name would quietly leave a test without its label.
  foreach(listed IN LISTS ARG_XVFB ARG_REALTIME ARG_GALLERY)
    if(NOT listed IN_LIST test_files)
      message(FATAL_ERROR "lanyu_add_test_folder(${name}): no test file ${listed}.cpp")
    endif()
  endforeach()
endfunction()

# AUTOMOC under Ninja (CMake 3.25) does not run again when a globbed header is
# added to a target. When the target's source list changed since the last
# configure, its moc step's stamp is removed so that the step runs again.
function(lanyu_automoc_follows_sources target)
  get_target_property(sources ${target} SOURCES)
  string(REPLACE ";" "\n" listing "${sources}")
  set(listing_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
  set(previous "")
  if(EXISTS "${listing_file}")
    file(READ "${listing_file}" previous)
  endif()
  if(NOT previous STREQUAL listing)
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
    file(WRITE "${listing_file}" "${listing}")
  endif()
endfunction()
