# What `cmake --install` puts where (paths: cmake/InstallPaths.cmake), the public headers, the
# CMake package and the pkg-config file for programs that host the wizards.
include(CMakePackageConfigHelpers)

# --- versions and run paths -----------------------------------------------------------------

set_target_properties(RaidWizTando PROPERTIES VERSION ${PROJECT_VERSION}
                      SOVERSION ${PROJECT_VERSION_MAJOR} INSTALL_RPATH "${RW_LIBRARY_RPATH}")
# The driver library needs nothing of the installation.
set_target_properties(Vexalib PROPERTIES INSTALL_RPATH "")

# Where the wizard library finds its language modules once installed, and the machine-wide
# settings folder.
target_compile_definitions(rw_strings PRIVATE RW_LIB_TO_MODULES="${RW_LIB_TO_MODULES}"
                           RW_BIN_TO_MODULES="${RW_BIN_TO_MODULES}"
                           RW_QT_PROGRAM_TO_MODULES="${RW_QT_PROGRAM_TO_MODULES}")
target_compile_definitions(rw_platform PUBLIC RW_SYSCONFDIR="${CMAKE_INSTALL_FULL_SYSCONFDIR}")
# The file name of the wizard library, which its own resources keep when it is linked into a
# program (raidwiz, raidwiz-qt).
target_compile_definitions(rw_platform PRIVATE
                           RW_OWN_LIBRARY_FILE="$<TARGET_FILE_NAME:RaidWizTando>")

# --- public headers -------------------------------------------------------------------------
#
# include/raidwiz/ in the build tree and the installed tree: the entry points (lib/TandoWiz.h)
# and the window-system seam (platform/ui/, with the resource types it shows), copied when CMake
# configures with their includes renamed to raidwiz/..., beside the headers of include/raidwiz/.

set(RW_PUBLIC_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
set(RW_PUBLIC_HEADERS
    lib/TandoWiz.h=TandoWiz.h
    platform/ui/Api.h=ui/Api.h
    platform/ui/Control.h=ui/Control.h
    platform/ui/Font.h=ui/Font.h
    platform/ui/FrontEnd.h=ui/FrontEnd.h
    platform/ui/Page.h=ui/Page.h
    platform/ui/Sheet.h=ui/Sheet.h
    platform/ui/Styles.h=ui/Styles.h
    platform/ui/Window.h=ui/Window.h
    platform/resources/ResourceTypes.h=resources/ResourceTypes.h)
# What they may include of each other: the public headers only (platform/resources/Module.h,
# for one, is the library's own and not installed).
set(RW_PUBLIC_HEADER_NAMES raidwiz/raidwiz.h raidwiz/version.h)
foreach(pair IN LISTS RW_PUBLIC_HEADERS)
  string(REGEX REPLACE ".*=" "raidwiz/" name "${pair}")
  list(APPEND RW_PUBLIC_HEADER_NAMES ${name})
endforeach()
foreach(pair IN LISTS RW_PUBLIC_HEADERS)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  file(READ ${PROJECT_SOURCE_DIR}/${from} text)
  string(REPLACE "#include \"platform/ui/" "#include \"raidwiz/ui/" text "${text}")
  string(REPLACE "#include \"platform/resources/" "#include \"raidwiz/resources/" text "${text}")
  string(REGEX MATCH "#include \"(platform|lib|storage|entry|strings|present|wizard|vexa)/[^\"]*\""
         stray "${text}")
  if(stray)
    message(FATAL_ERROR "public header ${from} includes a private header: ${stray}")
  endif()
  string(REGEX MATCHALL "#include \"raidwiz/[^\"]*\"" included "${text}")
  foreach(include IN LISTS included)
    string(REGEX REPLACE "#include \"(.*)\"" "\\1" include "${include}")
    if(NOT include IN_LIST RW_PUBLIC_HEADER_NAMES)
      message(FATAL_ERROR "public header ${from} includes ${include}, which is not installed")
    endif()
  endforeach()
  set(out ${RW_PUBLIC_INCLUDE_DIR}/raidwiz/${to})
  file(WRITE ${out}.new "${text}")
  file(COPY_FILE ${out}.new ${out} ONLY_IF_DIFFERENT)
  file(REMOVE ${out}.new)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/${from})
endforeach()
# A header that is no longer public leaves the build tree's copy (which is what is installed).
file(GLOB_RECURSE RW_PUBLIC_HEADER_COPIES RELATIVE ${RW_PUBLIC_INCLUDE_DIR}
     ${RW_PUBLIC_INCLUDE_DIR}/raidwiz/*)
foreach(copy IN LISTS RW_PUBLIC_HEADER_COPIES)
  if(NOT copy IN_LIST RW_PUBLIC_HEADER_NAMES)
    file(REMOVE ${RW_PUBLIC_INCLUDE_DIR}/${copy})
  endif()
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/include/raidwiz/version.h.in
               ${RW_PUBLIC_INCLUDE_DIR}/raidwiz/version.h @ONLY)
file(COPY_FILE ${PROJECT_SOURCE_DIR}/include/raidwiz/raidwiz.h
     ${RW_PUBLIC_INCLUDE_DIR}/raidwiz/raidwiz.h ONLY_IF_DIFFERENT)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/include/raidwiz/raidwiz.h)
target_include_directories(RaidWizTando INTERFACE
                           $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
# The public headers need C++17 (std::optional, inline variables); a host built in an older
# standard gets it raised instead of obscure errors.
target_compile_features(RaidWizTando PUBLIC cxx_std_17)
# raidwiz prints the version; the Qt application names it.
target_compile_definitions(raidwiz PRIVATE RW_VERSION="${PROJECT_VERSION}")
if(TARGET raidwiz-qt)
  target_compile_definitions(raidwiz-qt PRIVATE RW_VERSION="${PROJECT_VERSION}")
endif()
# The Qt application names its version and finds its installed icon.
if(TARGET rw_frontend_qt)
  # From raidwiz-qt's folder.
  rw_relative(RW_QT_PROGRAM_TO_ICONS ${RW_INSTALL_QT_PROGRAM_DIR} ${CMAKE_INSTALL_DATADIR}/icons)
  target_compile_definitions(rw_frontend_qt PRIVATE RW_VERSION="${PROJECT_VERSION}"
                             RW_QT_PROGRAM_TO_ICONS="${RW_QT_PROGRAM_TO_ICONS}")
endif()

# --- the wizard library, its headers and packages ------------------------------------------

install(TARGETS RaidWizTando EXPORT RaidWizTandoTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Development)
install(DIRECTORY ${RW_PUBLIC_INCLUDE_DIR}/raidwiz DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        COMPONENT Development)
install(EXPORT RaidWizTandoTargets NAMESPACE RaidWizTando:: DESTINATION ${RW_INSTALL_CMAKEDIR}
        COMPONENT Development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/dist/RaidWizTandoConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/RaidWizTandoConfig.cmake
                              INSTALL_DESTINATION ${RW_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/RaidWizTandoConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/RaidWizTandoConfig.cmake
        ${PROJECT_BINARY_DIR}/RaidWizTandoConfigVersion.cmake DESTINATION ${RW_INSTALL_CMAKEDIR}
        COMPONENT Development)
# An absolute prefix, as pkg-config files of the system's libraries have, so that pkg-config
# leaves out the system's own folders (-I/usr/include); a staged or moved tree is found through
# pkg-config --define-variable=prefix=... or the CMake package, which is relocatable.
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(RW_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(RW_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
# The prefix is the one of the install itself (cmake --install --prefix included), so the file
# is finished when installing.
set(RW_PC_PREFIX "@RW_PC_PREFIX@")
configure_file(${PROJECT_SOURCE_DIR}/dist/raidwiztando.pc.in
               ${PROJECT_BINARY_DIR}/raidwiztando.pc.in @ONLY)
set(RW_PC_FILE ${PROJECT_BINARY_DIR}/raidwiztando.pc)
install(CODE "
  file(READ \"${PROJECT_BINARY_DIR}/raidwiztando.pc.in\" pc)
  string(REPLACE \"@RW_PC_PREFIX@\" \"\${CMAKE_INSTALL_PREFIX}\" pc \"\${pc}\")
  file(WRITE \"${RW_PC_FILE}\" \"\${pc}\")
" COMPONENT Development)
install(FILES ${RW_PC_FILE} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT Development)

# --- what a user runs and reads -------------------------------------------------------------

install(FILES ${PROJECT_SOURCE_DIR}/dist/raidwiz.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# AppStream wants the file named after the component's reverse-DNS id.
set(RW_APPSTREAM_ID invalid.packages.raidwiztando.raidwiz)
install(FILES ${PROJECT_SOURCE_DIR}/dist/raidwiz.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo RENAME ${RW_APPSTREAM_ID}.metainfo.xml)
install(FILES ${PROJECT_SOURCE_DIR}/dist/icons/raidwiz.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/dist/icons/raidwiz-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME raidwiz.png)
endforeach()
# The completion, with the tables of the console's options and commands (host/optionTable.cpp).
set(RW_COMPLETION_OUTPUT ${PROJECT_BINARY_DIR}/completion/raidwiz)
add_custom_command(OUTPUT ${RW_COMPLETION_OUTPUT}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/completion
                   COMMAND rw_manual_tables completion
                           ${PROJECT_SOURCE_DIR}/dist/raidwiz.bash-completion
                           ${RW_COMPLETION_OUTPUT}
                   DEPENDS rw_manual_tables ${PROJECT_SOURCE_DIR}/dist/raidwiz.bash-completion
                   COMMENT "Bash completion raidwiz" VERBATIM)
add_custom_target(rw_completion ALL DEPENDS ${RW_COMPLETION_OUTPUT})
install(FILES ${RW_COMPLETION_OUTPUT}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
# The nightly update of a recovery drive: a service and a timer per volume (instance = name).
# The service names the installed raidwiz, so it is written when installing, under the prefix
# of that install (cmake --install --prefix included).
set(RW_SYSTEMD_UNITDIR "lib/systemd/system" CACHE STRING
    "Where the systemd units go, relative to the installation prefix")
# Each install writes the unit in a folder of its own (named after its DESTDIR and prefix), so
# that installs to two places from one build tree at the same time never install each other's
# unit.
set(RW_UPDATE_SERVICE_DIR ${PROJECT_BINARY_DIR}/dist/systemd)
install(CODE "
  set(bindir \"${CMAKE_INSTALL_BINDIR}\")
  if(NOT IS_ABSOLUTE \"\${bindir}\")
    set(bindir \"\${CMAKE_INSTALL_PREFIX}/\${bindir}\")
  endif()
  set(unitdir \"${RW_SYSTEMD_UNITDIR}\")
  if(NOT IS_ABSOLUTE \"\${unitdir}\")
    set(unitdir \"\${CMAKE_INSTALL_PREFIX}/\${unitdir}\")
  endif()
  file(READ \"${PROJECT_SOURCE_DIR}/dist/systemd/raidwiz-update@.service.in\" unit)
  string(REPLACE \"@RW_BINDIR@\" \"\${bindir}\" unit \"\${unit}\")
  string(MD5 own \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(staged \"${RW_UPDATE_SERVICE_DIR}/install-\${own}\")
  file(WRITE \"\${staged}/raidwiz-update@.service\" \"\${unit}\")
  file(INSTALL DESTINATION \"\${unitdir}\" TYPE FILE FILES \"\${staged}/raidwiz-update@.service\")
  file(REMOVE_RECURSE \"\${staged}\")
")
install(FILES ${PROJECT_SOURCE_DIR}/dist/systemd/raidwiz-update@.timer
        DESTINATION ${RW_SYSTEMD_UNITDIR})
# The Ansible collection raidwiztando.storage, where ansible-core looks for collections.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/dist/ansible/ansible_collections
        DESTINATION ${CMAKE_INSTALL_DATADIR}/ansible/collections
        PATTERN __pycache__ EXCLUDE PATTERN "tests/output" EXCLUDE)
file(GLOB RW_EXAMPLE_SCRIPTS ${PROJECT_SOURCE_DIR}/examples/*.script)
install(FILES ${RW_EXAMPLE_SCRIPTS} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/raidwiz/examples)

# The man page, from its scdoc source with the sections that the console's table of commands,
# options and environment fills in (host/optionTable.cpp); without scdoc (RW_MAN_PAGE OFF, or
# not found) there is none.
option(RW_MAN_PAGE "Build and install the man page raidwiz.1 (needs scdoc)" ON)
if(RW_MAN_PAGE)
  find_program(RW_SCDOC scdoc)
  if(RW_SCDOC)
    set(RW_MAN_SOURCE ${PROJECT_SOURCE_DIR}/dist/raidwiz.1.scd)
    set(RW_MAN_FILLED ${PROJECT_BINARY_DIR}/man/raidwiz.1.scd)
    set(RW_MAN_OUTPUT ${PROJECT_BINARY_DIR}/man/raidwiz.1)
    add_custom_command(OUTPUT ${RW_MAN_OUTPUT} BYPRODUCTS ${RW_MAN_FILLED}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
                       COMMAND rw_manual_tables man ${RW_MAN_SOURCE} ${RW_MAN_FILLED}
                               ${CMAKE_INSTALL_FULL_SYSCONFDIR}
                       COMMAND ${RW_SCDOC} < ${RW_MAN_FILLED} > ${RW_MAN_OUTPUT}
                       DEPENDS rw_manual_tables ${RW_MAN_SOURCE} COMMENT "Man page raidwiz.1"
                       VERBATIM)
    add_custom_target(rw_man_page ALL DEPENDS ${RW_MAN_OUTPUT})
    if(TARGET raidwiz_manual_test)
      add_dependencies(raidwiz_manual_test rw_man_page)
    endif()
    install(FILES ${RW_MAN_OUTPUT} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    message(STATUS "scdoc not found: no man page")
  endif()
endif()
