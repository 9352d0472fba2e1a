# Where an installed tree keeps its parts, from GNUInstallDirs, and the run paths between them.
# Every path the programs use at run time is relative to where they were loaded from, so an
# installed tree runs from any prefix (a DESTDIR staging folder included).
#
#   bin/raidwiz                          -> <libdir>/libRaidWizTando.so.N
#   <libdir>/raidwiztando/libVexalib.so  the driver library: private, not for other programs
#   <libexecdir>/raidwiz/raidwiz-qt      the Qt front end's program, which only raidwiz runs
#   <datadir>/raidwiz/<CODE>/            the language modules (architecture-independent data)
include(GNUInstallDirs)

# The private folder is named after the source package, where distributions expect it.
set(RW_INSTALL_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/raidwiztando)
# A program that only another program runs: in the folder of such programs.
set(RW_INSTALL_QT_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/raidwiz)
set(RW_INSTALL_MODULE_DIR ${CMAKE_INSTALL_DATADIR}/raidwiz)
set(RW_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/RaidWizTando)

# rw_relative(<out> <from-dir> <to-dir>): the path from one installed folder to another.
function(rw_relative out from to)
  foreach(v from to)
    if(IS_ABSOLUTE "${${v}}")
      set(full_${v} "${${v}}")
    else()
      set(full_${v} "${CMAKE_INSTALL_PREFIX}/${${v}}")
    endif()
  endforeach()
  file(RELATIVE_PATH rel "${full_from}" "${full_to}")
  if(rel STREQUAL "")
    set(rel ".")
  endif()
  set(${out} "${rel}" PARENT_SCOPE)
endfunction()

rw_relative(RW_BIN_TO_LIB ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_LIBDIR})
rw_relative(RW_LIB_TO_PRIVATE ${CMAKE_INSTALL_LIBDIR} ${RW_INSTALL_PRIVATE_LIBDIR})
# The wizard library finds the language modules at <its folder>/${RW_LIB_TO_MODULES}; in the
# build tree, where that folder does not exist, they lie beside it.
rw_relative(RW_LIB_TO_MODULES ${CMAKE_INSTALL_LIBDIR} ${RW_INSTALL_MODULE_DIR})
# ... and at <its folder>/${RW_BIN_TO_MODULES} when it is linked into raidwiz itself.
rw_relative(RW_BIN_TO_MODULES ${CMAKE_INSTALL_BINDIR} ${RW_INSTALL_MODULE_DIR})
# ... or at <its folder>/${RW_QT_PROGRAM_TO_MODULES} when that program is raidwiz-qt.
rw_relative(RW_QT_PROGRAM_TO_MODULES ${RW_INSTALL_QT_PROGRAM_DIR} ${RW_INSTALL_MODULE_DIR})
# raidwiz finds raidwiz-qt at <its folder>/${RW_BIN_TO_QT_PROGRAM}.
rw_relative(RW_BIN_TO_QT_PROGRAM ${CMAKE_INSTALL_BINDIR} ${RW_INSTALL_QT_PROGRAM_DIR})

# RW_RELOCATABLE_RPATH (on): run paths relative to $ORIGIN. Off, for a distribution's packages:
# only the private folder is named, as an absolute path (the public library folder is the
# dynamic linker's own).
option(RW_RELOCATABLE_RPATH "Installed run paths relative to \$ORIGIN" ON)
# raidwiz-qt finds the wizard library in the library folder and the driver library in the
# private folder.
rw_relative(RW_QT_PROGRAM_TO_LIB ${RW_INSTALL_QT_PROGRAM_DIR} ${CMAKE_INSTALL_LIBDIR})
if(RW_RELOCATABLE_RPATH)
  set(RW_PROGRAM_RPATH "$ORIGIN/${RW_BIN_TO_LIB}" "$ORIGIN/${RW_BIN_TO_LIB}/${RW_LIB_TO_PRIVATE}")
  set(RW_LIBRARY_RPATH "$ORIGIN/${RW_LIB_TO_PRIVATE}")
  set(RW_QT_PROGRAM_RPATH "$ORIGIN/${RW_QT_PROGRAM_TO_LIB}"
                          "$ORIGIN/${RW_QT_PROGRAM_TO_LIB}/${RW_LIB_TO_PRIVATE}")
else()
  set(RW_PROGRAM_RPATH "${CMAKE_INSTALL_FULL_LIBDIR}/raidwiztando")
  set(RW_LIBRARY_RPATH "${CMAKE_INSTALL_FULL_LIBDIR}/raidwiztando")
  set(RW_QT_PROGRAM_RPATH "${CMAKE_INSTALL_FULL_LIBDIR}/raidwiztando")
endif()
# Programs made after this point (raidwiz) get the program's run path; the libraries set their
# own in cmake/Install.cmake.
set(CMAKE_INSTALL_RPATH ${RW_PROGRAM_RPATH})
