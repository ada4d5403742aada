# Installs the build into an empty prefix outside the trees and runs the
# installed program from there: it must find everything it needs beside
# itself. cmake -DBUILD=<build folder> -P InstallCheck.cmake
if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
  set(temp "$ENV{TMPDIR}")
else()
  set(temp /tmp)
endif()
string(RANDOM LENGTH 8 tag)
set(prefix "${temp}/quillory-install-${tag}")
file(REMOVE_RECURSE "${prefix}")

# Stripped, as a package installs it: the sanitized build is hundreds of
# megabytes of symbols a small temporary disk may not hold.
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${prefix}" --strip OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE_RECURSE "${prefix}")
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
set(expected bin/quillory lib/quillory/Configuration/DocumentTypes lib/quillory/resources/CZResources.rc
  lib/quillory/fonts.conf lib/quillory/samples/site/index.html lib/quillory/drivers/skellionprinterdrv2.so
  lib/quillory/drivers/skellionprinterui2.so lib/quillory/drivers/skellionprinterui2.rc lib/quillory/drivers/skprintmon.so
  lib/quillory/drivers/pictures/portrait.png lib/quillory/drivers/pictures/landscape.png
  lib/quillory/drivers/pictures/printer.png
  lib/quillory/drivers/skellionprinterutil lib/quillory/drivers/skellionprinterutil.rc
  lib/quillory/skellion-ipp-job lib/quillory/skellion-document-printer.service
  lib/systemd/user/skellion-document-printer.service
  share/applications/quillory.desktop
  share/icons/hicolor/scalable/apps/quillory.svg)
foreach(path IN LISTS expected)
  if(NOT EXISTS "${prefix}/${path}")
    file(REMOVE_RECURSE "${prefix}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

# The printer table names the installed interface driver.
file(STRINGS "${prefix}/lib/quillory/registry/machine.reg" interface_driver REGEX "^\"Configuration File\"=")
if(NOT interface_driver STREQUAL "\"Configuration File\"=\"drivers/skellionprinterui2.so\"")
  file(REMOVE_RECURSE "${prefix}")
  message(FATAL_ERROR "the printer table does not name the interface driver: ${interface_driver}")
endif()

# The user unit serves the installed job command.
file(STRINGS "${prefix}/lib/quillory/skellion-document-printer.service" exec_start REGEX "^ExecStart=")
if(NOT exec_start STREQUAL "ExecStart=${prefix}/lib/quillory/skellion-ipp-job --serve")
  file(REMOVE_RECURSE "${prefix}")
  message(FATAL_ERROR "the user unit does not serve the installed job command: ${exec_start}")
endif()
file(STRINGS "${prefix}/lib/quillory/skellion-document-printer.service" cups_steps REGEX "^Exec(StartPost|StopPost)=")
if(NOT cups_steps STREQUAL "ExecStartPost=-${prefix}/lib/quillory/skellion-ipp-job --offer-to-cups;ExecStopPost=-${prefix}/lib/quillory/skellion-ipp-job --withdraw-from-cups")
  file(REMOVE_RECURSE "${prefix}")
  message(FATAL_ERROR "the user unit does not offer the printer to CUPS: ${cups_steps}")
endif()

# The verb tool runs from there over a registry of its own: uninstalling
# where no type has the verb says nothing.
file(MAKE_DIRECTORY "${prefix}/tool-registry")
execute_process(COMMAND ${CMAKE_COMMAND} -E env "QUILLORY_REGISTRY_DIR=${prefix}/tool-registry" "HOME=${prefix}/home"
    "${prefix}/lib/quillory/drivers/skellionprinterutil" u
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out STREQUAL "")
  file(REMOVE_RECURSE "${prefix}")
  message(FATAL_ERROR "the installed verb tool failed (${status}):\n${out}\n${err}")
endif()

# Neither the source tree nor the build tree may be named to it.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=QUILLORY_SOURCE_DIR --unset=QUILLORY_PROGRAM_DIR --unset=XDG_CONFIG_HOME
    "HOME=${prefix}/home" "${prefix}/bin/quillory" --site-check
  WORKING_DIRECTORY "${temp}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "pages of ${prefix}/lib/quillory/samples/site opened and saved, [0-9]+ runs, 0 failed")
  file(REMOVE_RECURSE "${prefix}")
  message(FATAL_ERROR "the installed program failed (${status}):\n${out}\n${err}")
endif()
# The check names every file the program loads or starts beside itself as
# there, and none as missing.
foreach(deliverable Collatrix QV TLfile Inclusor SkellionConnect skellion-ipp-job skellionprinterdrv2 skellionprinterui2
                    skprintmon skellionprinterutil)
  if(NOT out MATCHES "  have ${deliverable} +${prefix}/lib/quillory/" OR err MATCHES "${deliverable} is missing")
    file(REMOVE_RECURSE "${prefix}")
    message(FATAL_ERROR "the installed program does not have ${deliverable}:\n${out}\n${err}")
  endif()
endforeach()
message(STATUS "installed program ran:\n${out}")

# A command file reaches each installed extension library through its
# global object and notes what each answers.
file(WRITE "${prefix}/extensions.htm" "<html><head><script>function run() {
  var answers = [Collatrix.compareString('a', 'b'), typeof QV.getTickCount(), TLfile.getPlatform(),
                 Inclusor.translateMarkup('file:///p.htm', '', '<p>x</p>') === '', SkellionConnect.isAvailable()];
  tl.snapshotString('extensions.txt', answers.join(' '));
  tl.quitApplication();
}</script></head><body onLoad=\"run()\"></body></html>")
# Settings and runtime folders of its own: a program already running
# elsewhere would take the command line over.
file(MAKE_DIRECTORY "${prefix}/config" "${prefix}/data" "${prefix}/run")
file(CHMOD "${prefix}/run" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=QUILLORY_SOURCE_DIR --unset=QUILLORY_PROGRAM_DIR
    "HOME=${prefix}/home" "XDG_CONFIG_HOME=${prefix}/config" "XDG_DATA_HOME=${prefix}/data"
    "XDG_RUNTIME_DIR=${prefix}/run" QT_QPA_PLATFORM=offscreen
    "${prefix}/bin/quillory" -at "-qvjs=file://${prefix}/extensions.htm"
  WORKING_DIRECTORY "${temp}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
# The snapshot goes to the user's data folder: the local one, else the
# roaming one.
file(GLOB_RECURSE snapshots "${prefix}/data/*extensions.txt" "${prefix}/config/*extensions.txt")
set(answers "")
if(snapshots)
  list(GET snapshots 0 snapshot)
  file(READ "${snapshot}" answers)
endif()
file(REMOVE_RECURSE "${prefix}")
if(NOT status EQUAL 0 OR NOT answers MATCHES "-1 number win32 true -7$")
  message(FATAL_ERROR "the installed extension libraries did not answer (${status}): '${answers}'\n${out}\n${err}")
endif()
message(STATUS "installed extension libraries answered: ${answers}")
