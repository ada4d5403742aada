# `cmake --install <build> --prefix <prefix>` lays the program out as one
# folder, lib/quillory: the executable beside its "Configuration" folder,
# resources, fontconfig file and sample site, the layout the program looks
# for beside itself (platform/fs/program_folder.h). bin/quillory links to the
# executable, and the desktop entry and icon go where desktops look for them.
include(GNUInstallDirs)

set(QUILLORY_INSTALL_FOLDER lib/quillory)
install(TARGETS Quillory RUNTIME DESTINATION ${QUILLORY_INSTALL_FOLDER})
# A build of shared libraries installs them beside the executable, which with
# each of them finds the others there, wherever the folder is moved; a
# sanitized one finds the sanitizer runtime where the compiler keeps it.
function(quillory_install_run_path target folder)
  if(QUILLORY_SHARED_LIBRARIES)
    set(run_path ${folder})
    if(QUILLORY_SANITIZER_RUNTIME_DIR)
      list(APPEND run_path ${QUILLORY_SANITIZER_RUNTIME_DIR})
    endif()
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "${run_path}")
  endif()
endfunction()
if(QUILLORY_SHARED_LIBRARIES)
  get_property(libraries GLOBAL PROPERTY QUILLORY_LIBRARIES)
  foreach(target IN ITEMS Quillory ${libraries})
    quillory_install_run_path(${target} "$ORIGIN")
  endforeach()
  install(TARGETS ${libraries} LIBRARY DESTINATION ${QUILLORY_INSTALL_FOLDER})
  if(QUILLORY_TESTS)
    list(TRANSFORM libraries REPLACE "(.+)" "$<TARGET_FILE:\\1>" OUTPUT_VARIABLE library_files)
    add_test(NAME shared_library_symbols COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-shared-symbols ${library_files})
  endif()
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/config/ DESTINATION ${QUILLORY_INSTALL_FOLDER}/Configuration
  PATTERN README.md EXCLUDE)
# The extension libraries, where the program loads them from.
get_property(extension_libraries GLOBAL PROPERTY QUILLORY_EXTENSION_LIBRARIES)
install(TARGETS ${extension_libraries} LIBRARY DESTINATION ${QUILLORY_INSTALL_FOLDER}/Configuration/Extensions)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION ${QUILLORY_INSTALL_FOLDER}/resources
  PATTERN desktop EXCLUDE PATTERN registry EXCLUDE)
# The machine's registry hive as installed: the printer table with the
# document printer (platform/gdi/print/winspool.h).
install(FILES ${PROJECT_SOURCE_DIR}/resources/registry/machine.reg DESTINATION ${QUILLORY_INSTALL_FOLDER}/registry)
# The document printer's graphics and interface drivers, where the printer
# table names them, with the installer's verb tool and settings library; each
# finds its resource script beside it, and the tool the program's libraries
# one folder up.
install(TARGETS skellionprinterdrv2 skellionprinterui2 skprintmon LIBRARY DESTINATION ${QUILLORY_INSTALL_FOLDER}/drivers)
quillory_install_run_path(skellionprinterutil "$ORIGIN/..")
install(TARGETS skellionprinterutil RUNTIME DESTINATION ${QUILLORY_INSTALL_FOLDER}/drivers)
install(FILES ${PROJECT_SOURCE_DIR}/printer/support/ui/skellionprinterui2.rc
  ${PROJECT_SOURCE_DIR}/printer/support/util/skellionprinterutil.rc DESTINATION ${QUILLORY_INSTALL_FOLDER}/drivers)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/printer/support/ui/pictures DESTINATION ${QUILLORY_INSTALL_FOLDER}/drivers)
# The document printer for other programs: its job command beside the
# program, and the user unit that serves it, naming the job command where it
# is installed; systemd finds the unit in lib/systemd/user too.
quillory_install_run_path(skellion-ipp-job "$ORIGIN")
install(TARGETS skellion-ipp-job RUNTIME DESTINATION ${QUILLORY_INSTALL_FOLDER})
install(CODE "
  set(QUILLORY_IPP_JOB \"\${CMAKE_INSTALL_PREFIX}/${QUILLORY_INSTALL_FOLDER}/skellion-ipp-job\")
  foreach(folder ${QUILLORY_INSTALL_FOLDER} lib/systemd/user)
    set(unit \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${folder}/skellion-document-printer.service\")
    message(STATUS \"Installing: \${unit}\")
    configure_file(\"${PROJECT_SOURCE_DIR}/printer/ipp/skellion-document-printer.service.in\" \"\${unit}\" @ONLY)
  endforeach()
")
install(FILES ${PROJECT_SOURCE_DIR}/platform/gdi/fonts.conf DESTINATION ${QUILLORY_INSTALL_FOLDER})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/samples/site DESTINATION ${QUILLORY_INSTALL_FOLDER}/samples)
# A relative link, so that the installed tree can be moved as a whole.
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${bin}\")
  file(RELATIVE_PATH target \"\${bin}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${QUILLORY_INSTALL_FOLDER}/$<TARGET_FILE_NAME:Quillory>\")
  message(STATUS \"Installing: \${bin}/quillory -> \${target}\")
  file(CREATE_LINK \"\${target}\" \"\${bin}/quillory\" SYMBOLIC)
")
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/quillory.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/quillory.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

if(QUILLORY_TESTS)
  add_test(NAME installed_program COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/InstallCheck.cmake)
endif()
