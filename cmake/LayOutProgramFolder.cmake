# Lays the shipped data out in the program folder without putting it over
# what the user changed there (a chip's defaults saved into its module, an
# edited language file, a calculator's description).
#
#   cmake -DDATA=<shipped data folder> -DPROGRAM=<program folder> -P LayOutProgramFolder.cmake
#
# A shipped file goes where nothing stands, or over the file standing when
# that is the one laid out last. The record `shipped.sha256` in the program
# folder keeps the SHA-256 of each file laid out (the lines `sha256sum -c`
# reads). Anything else standing at a shipped name is the user's: a file
# changed since it was laid out, one the record does not know (a folder laid
# out by a build that kept no record) that differs from the shipped one, a
# link or a folder. It is kept; a shipped version it has not been offered
# yet goes beside it as `<name>.shipped`, said in one line.
cmake_minimum_required(VERSION 3.25)
if(NOT DATA OR NOT PROGRAM)
  message(FATAL_ERROR "usage: cmake -DDATA=<shipped data folder> -DPROGRAM=<program folder> -P LayOutProgramFolder.cmake")
endif()

set(record "${PROGRAM}/shipped.sha256")

# Renames `temporary` over `target`, so that a layout cut short leaves the
# old file or the new one, never half of one.
function(commit temporary target failed)
  if(NOT failed)
    file(RENAME "${temporary}" "${target}" RESULT failed)
  endif()
  if(failed)
    file(REMOVE "${temporary}")
    message(FATAL_ERROR "Cannot lay out ${target}: ${failed}")
  endif()
endfunction()

# A temporary of this layout's own beside `target`.
function(temporary_for target out)
  get_filename_component(folder "${target}" DIRECTORY)
  get_filename_component(name "${target}" NAME)
  file(MAKE_DIRECTORY "${folder}")
  string(RANDOM LENGTH 12 ALPHABET 0123456789abcdef tag)
  set(${out} "${folder}/.${name}.${tag}.laying-out" PARENT_SCOPE)
endfunction()

function(lay_out source target)
  temporary_for("${target}" temporary)
  file(COPY_FILE "${source}" "${temporary}" RESULT failed)
  commit("${temporary}" "${target}" "${failed}")
endfunction()

# What stands at `path`: "none", "other" (a link or a folder) or the file's
# SHA-256. A file of size 0 is not read: a FIFO or a device standing there
# would hold the read for ever.
function(standing path out)
  if(IS_SYMLINK "${path}" OR IS_DIRECTORY "${path}")
    set(found other)
  elseif(NOT EXISTS "${path}")
    set(found none)
  else()
    file(SIZE "${path}" size)
    if(size EQUAL 0)
      string(SHA256 found "")
    else()
      file(SHA256 "${path}" found)
    endif()
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# What was laid out last: names and their hashes, in step. A file the
# record does not name counts as the user's where it differs.
set(recorded_names "")
set(recorded_hashes "")
if(EXISTS "${record}")
  file(STRINGS "${record}" lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([0-9a-f]+)  (.+)$")
      list(APPEND recorded_hashes "${CMAKE_MATCH_1}")
      list(APPEND recorded_names "${CMAKE_MATCH_2}")
    endif()
  endforeach()
endif()

file(GLOB_RECURSE shipped RELATIVE "${DATA}" LIST_DIRECTORIES false "${DATA}/*")
list(SORT shipped)
set(laid_out "")
foreach(name IN LISTS shipped)
  file(SHA256 "${DATA}/${name}" new)
  set(target "${PROGRAM}/${name}")
  standing("${target}" found)
  set(last "")
  list(FIND recorded_names "${name}" at)
  if(at GREATER -1)
    list(GET recorded_hashes ${at} last)
  endif()
  if(found STREQUAL "none" OR (found STREQUAL last AND NOT found STREQUAL new))
    lay_out("${DATA}/${name}" "${target}")
  elseif(NOT found STREQUAL new AND NOT last STREQUAL new)
    lay_out("${DATA}/${name}" "${target}.shipped")
    get_filename_component(base "${target}" NAME)
    message(NOTICE "Kept the changed ${target}; the shipped version is beside it as ${base}.shipped")
  endif()
  string(APPEND laid_out "${new}  ${name}\n")
endforeach()

temporary_for("${record}" temporary)
file(WRITE "${temporary}" "${laid_out}")
commit("${temporary}" "${record}" "")

# The folders the program writes into.
file(MAKE_DIRECTORY "${PROGRAM}/Dumps" "${PROGRAM}/Calculators")
