# The layout of the shipped data in a program folder, run as the build runs
# it on a small folder of shipped data of its own: the first layout, a
# user's change kept with the shipped version beside it, updates taken, a
# removed file laid out again, a folder laid out before any record, and a
# link, a folder or a FIFO standing at a shipped name.
#
#   cmake -DSCRIPT=<LayOutProgramFolder.cmake> -DWORK=<empty folder of the test's own> -P LayOutProgramFolderTest.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SCRIPT OR NOT WORK)
  message(FATAL_ERROR "usage: cmake -DSCRIPT=<script> -DWORK=<folder> -P LayOutProgramFolderTest.cmake")
endif()
file(REMOVE_RECURSE "${WORK}")
set(data "${WORK}/data")
set(program "${WORK}/program")

function(ship name text)
  file(WRITE "${data}/${name}" "${text}")
endfunction()

function(fail what)
  message(SEND_ERROR "${step}: ${what}")
endfunction()

function(expect_text path text)
  if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
    message(SEND_ERROR "${step}: ${path} is missing")
    return()
  endif()
  file(READ "${path}" found)
  if(NOT found STREQUAL text)
    message(SEND_ERROR "${step}: ${path} holds \"${found}\", not \"${text}\"")
  endif()
endfunction()

function(expect_missing path)
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(SEND_ERROR "${step}: ${path} was made")
  endif()
endfunction()

# Runs the layout over `folder`; `kept` lists the names it must say it kept,
# and it must say nothing else.
function(lay_out folder kept)
  execute_process(COMMAND ${CMAKE_COMMAND} -DDATA=${data} -DPROGRAM=${folder} -P ${SCRIPT}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 60)
  if(NOT status STREQUAL "0")
    message(SEND_ERROR "${step}: the layout ended with ${status}:\n${out}")
    return()
  endif()
  set(expected "")
  foreach(name IN LISTS kept)
    get_filename_component(base "${name}" NAME)
    string(APPEND expected "Kept the changed ${folder}/${name}; the shipped version is beside it as ${base}.shipped\n")
  endforeach()
  if(NOT out STREQUAL expected)
    message(SEND_ERROR "${step}: the layout said\n${out}\ninstead of\n${expected}")
  endif()
  file(GLOB_RECURSE left "${folder}/*.laying-out")
  if(left)
    fail("temporaries left: ${left}")
  endif()
endfunction()

ship(scripts/a.chl "a1")
ship(scripts/b.chl "b1")
ship(Languages/x.lng "x1")
ship(top.cfg "t1")
ship(Calculators/Tools/c.cal "c1")

set(step "first layout")
lay_out("${program}" "")
foreach(name scripts/a.chl scripts/b.chl Languages/x.lng top.cfg Calculators/Tools/c.cal)
  file(READ "${data}/${name}" text)
  expect_text("${program}/${name}" "${text}")
endforeach()
if(NOT IS_DIRECTORY "${program}/Dumps")
  fail("no Dumps folder")
endif()
file(SHA256 "${data}/scripts/a.chl" hash)
file(STRINGS "${program}/shipped.sha256" record)
list(LENGTH record entries)
if(NOT "${hash}  scripts/a.chl" IN_LIST record OR NOT entries EQUAL 5)
  fail("the record holds ${record}")
endif()

# A chip's defaults saved, with nothing new shipped: there is nothing to
# offer, so nothing is said.
set(step "a user's change, nothing new shipped")
file(WRITE "${program}/scripts/a.chl" "a1 saved")
lay_out("${program}" "")
expect_text("${program}/scripts/a.chl" "a1 saved")
expect_missing("${program}/scripts/a.chl.shipped")

set(step "an update")
ship(scripts/a.chl "a2")
ship(scripts/b.chl "b2")
ship(top.cfg "t2")
file(WRITE "${program}/top.cfg" "t2")
file(REMOVE "${program}/Languages/x.lng")
lay_out("${program}" "scripts/a.chl")
expect_text("${program}/scripts/a.chl" "a1 saved")
expect_text("${program}/scripts/a.chl.shipped" "a2")
expect_text("${program}/scripts/b.chl" "b2")
expect_text("${program}/top.cfg" "t2")
expect_missing("${program}/top.cfg.shipped")
expect_text("${program}/Languages/x.lng" "x1")

# The version offered is not offered again: the user may have taken from it
# what they wanted and removed it.
set(step "the same update again")
file(REMOVE "${program}/scripts/a.chl.shipped")
lay_out("${program}" "")
expect_text("${program}/scripts/a.chl" "a1 saved")
expect_missing("${program}/scripts/a.chl.shipped")

# The user took the shipped version: the next update is theirs again.
set(step "an update after the user took the shipped version")
file(WRITE "${program}/scripts/a.chl" "a2")
ship(scripts/a.chl "a3")
lay_out("${program}" "")
expect_text("${program}/scripts/a.chl" "a3")
expect_missing("${program}/scripts/a.chl.shipped")

# A folder laid out by a build that kept no record: a file that differs
# from the shipped one may be the user's.
set(step "a folder without a record")
set(older "${WORK}/older")
file(WRITE "${older}/scripts/a.chl" "a saved before")
file(WRITE "${older}/scripts/b.chl" "b2")
lay_out("${older}" "scripts/a.chl")
expect_text("${older}/scripts/a.chl" "a saved before")
expect_text("${older}/scripts/a.chl.shipped" "a3")
expect_text("${older}/scripts/b.chl" "b2")
expect_missing("${older}/scripts/b.chl.shipped")
expect_text("${older}/top.cfg" "t2")

# What the user put at a shipped name that is no file of ours stays: a link
# (kept as a link, what it leads to untouched, even when that is the file
# last laid out or nothing), a folder, a FIFO (never read, which would hold
# the layout).
set(step "a link, a folder and a FIFO")
set(odd "${WORK}/odd")
lay_out("${odd}" "")
file(WRITE "${WORK}/elsewhere.chl" "a3")
file(REMOVE "${odd}/scripts/a.chl" "${odd}/scripts/b.chl" "${odd}/top.cfg" "${odd}/Languages/x.lng")
file(CREATE_LINK "${WORK}/elsewhere.chl" "${odd}/scripts/a.chl" SYMBOLIC)
file(CREATE_LINK "${WORK}/nowhere.chl" "${odd}/scripts/b.chl" SYMBOLIC)
file(MAKE_DIRECTORY "${odd}/top.cfg")
execute_process(COMMAND mkfifo "${odd}/Languages/x.lng" COMMAND_ERROR_IS_FATAL ANY)
ship(scripts/a.chl "a4")
ship(scripts/b.chl "b4")
ship(top.cfg "t4")
ship(Languages/x.lng "x4")
lay_out("${odd}" "Languages/x.lng;scripts/a.chl;scripts/b.chl;top.cfg")
foreach(name a.chl b.chl)
  if(NOT IS_SYMLINK "${odd}/scripts/${name}")
    fail("the link ${name} was replaced")
  endif()
endforeach()
expect_text("${WORK}/elsewhere.chl" "a3")
expect_missing("${WORK}/nowhere.chl")
if(NOT IS_DIRECTORY "${odd}/top.cfg")
  fail("the folder top.cfg was replaced")
endif()
expect_text("${odd}/top.cfg.shipped" "t4")
expect_text("${odd}/Languages/x.lng.shipped" "x4")
execute_process(COMMAND test -p "${odd}/Languages/x.lng" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  fail("the FIFO x.lng was replaced")
endif()

file(REMOVE_RECURSE "${WORK}")
