# Fails when an include in src/ goes up or sideways between the layers.
#   cmake -P scripts/check-layers.cmake
# Bottom up: platform < util < store < net < ui < common < the features
# (browsing, reading, personal) < app < main.cpp. A folder includes its own
# files and any folder below it, never one above it; no feature includes
# another (what several share lives in common/). platform never includes app
# code. The modules loaded on first use, and the speech engine's program,
# stand outside the layers: each includes only the layer that loads or starts
# it (webengine, speech, keychain, audio and audiodevices platform;
# htmlparser util; unzip ui), and nothing includes one of them.
# Written as a CMake script so that it needs nothing the build does not.

cmake_minimum_required(VERSION 3.25)

get_filename_component(root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(src "${root}/src")

set(order platform util store net ui common features app main)
set(order_text "platform < util < store < net < ui < common < browsing, reading, personal < app < main.cpp")
set(features browsing reading personal)
# Each module (and the speech engine's program) and the one layer that loads
# (or starts) it.
set(modules webengine speech keychain audio audiodevices htmlparser unzip)
set(loader_of_webengine platform)
set(loader_of_speech platform)
set(loader_of_keychain platform)
set(loader_of_audio platform)
set(loader_of_audiodevices platform)
set(loader_of_htmlparser util)
set(loader_of_unzip ui)

# Includes that may break the rules for now, as "file>included file" (paths
# under src/). Each says why, and goes as soon as its file is mended.
set(allowed)

# The folder a file of src/ belongs to: its first path part, "main" for main.cpp.
function(layer_of path out)
  if(path STREQUAL "main.cpp")
    set(${out} main PARENT_SCOPE)
  else()
    string(REGEX REPLACE "/.*" "" top "${path}")
    set(${out} "${top}" PARENT_SCOPE)
  endif()
endfunction()

# The rank of a folder in the order above, -1 for a folder outside it.
function(rank_of layer out)
  if(layer IN_LIST features)
    set(layer features)
  endif()
  list(FIND order "${layer}" rank)
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

# The rule an include from folder `from` of folder `to` breaks, empty if none.
function(broken_rule from to out)
  set(rule "")
  if(from STREQUAL to)
    # A folder includes its own files.
  elseif(to IN_LIST modules)
    set(rule "nothing includes ${to}: ${loader_of_${to}} loads or starts it on its own")
  elseif(from IN_LIST modules)
    if(NOT to STREQUAL "${loader_of_${from}}")
      set(rule "${from} includes only ${loader_of_${from}}, which loads or starts it")
    endif()
  elseif(from STREQUAL "platform")
    set(rule "platform never includes app code")
  elseif(from IN_LIST features AND to IN_LIST features)
    set(rule "no feature includes another (${from} -> ${to}): what features share goes in common/")
  else()
    rank_of("${from}" from_rank)
    rank_of("${to}" to_rank)
    if(from_rank LESS 0 OR to_rank LESS 0)
      set(rule "every folder of src/ has a place in the layers (${order_text})")
    elseif(to_rank GREATER from_rank)
      set(rule "${from} is below ${to}: includes go down only (${order_text})")
    endif()
  endif()
  set(${out} "${rule}" PARENT_SCOPE)
endfunction()

# The number of the first line of `file` that is `text`.
function(line_of file text out)
  file(READ "${file}" content)
  string(FIND "\n${content}" "\n${text}" at)
  string(SUBSTRING "\n${content}" 0 ${at} before)
  string(REGEX REPLACE "[^\n]" "" newlines "${before}")
  string(LENGTH "${newlines}" n)
  math(EXPR n "${n} + 1")
  set(${out} ${n} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${src}" "${src}/*.cpp" "${src}/*.h")
list(SORT files)
set(count 0)
set(offences 0)
set(used "")
foreach(path IN LISTS files)
  math(EXPR count "${count} + 1")
  layer_of("${path}" from)
  get_filename_component(dir "${src}/${path}" DIRECTORY)
  file(STRINGS "${src}/${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" name "${line}")
    # As the compiler finds it: beside the including file, else under src/.
    # Anything else (Qt, the system, generated files) is not ours to check.
    set(target "")
    foreach(base IN ITEMS "${dir}" "${src}")
      if(NOT target AND EXISTS "${base}/${name}" AND NOT IS_DIRECTORY "${base}/${name}")
        get_filename_component(target "${base}/${name}" ABSOLUTE)
      endif()
    endforeach()
    if(NOT target)
      continue()
    endif()
    file(RELATIVE_PATH to_path "${src}" "${target}")
    if(to_path MATCHES "^\\.\\./")
      continue()
    endif()
    layer_of("${to_path}" to)
    broken_rule("${from}" "${to}" rule)
    if(rule)
      if("${path}>${to_path}" IN_LIST allowed)
        list(APPEND used "${path}>${to_path}")
        continue()
      endif()
      line_of("${src}/${path}" "${line}" n)
      string(STRIP "${line}" shown)
      message("src/${path}:${n}: ${shown}: ${rule}")
      math(EXPR offences "${offences} + 1")
    endif()
  endforeach()
endforeach()

# An entry nothing needs any more goes, so that the list only shrinks.
foreach(entry IN LISTS allowed)
  if(NOT entry IN_LIST used)
    message("scripts/check-layers.cmake: \"${entry}\" is allowed but no longer needed: remove it from the list")
    math(EXPR offences "${offences} + 1")
  endif()
endforeach()

if(offences GREATER 0)
  message(FATAL_ERROR "layers: ${offences} fault(s)")
endif()
message("layers: ${count} files keep to the layers")
