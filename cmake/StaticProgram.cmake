# How raidwiz is linked. A scripted or terminal run is short, and most of what it costs is the
# start of the process: every shared library is mapped, relocated and faulted in page by page.
#
# RW_STATIC_PROGRAM (on): raidwiz is one program file. The wizard library's layers, the driver
# library and the front ends without windows are linked into it together with the C++ runtime
# (-static-libstdc++ -static-libgcc) and ncursesw, GNU FriBidi and libblkid from their static
# archives, so that it starts by loading only the C library. The shared libRaidWizTando and
# libVexalib are still built and installed for other programs that host the wizards, and for
# raidwiz-qt, the Qt front end's own program, which raidwiz runs (exec) when windows are chosen.
# Off: raidwiz links the shared libraries as any other host does (a distribution that wants
# every system library shared); it behaves the same and starts more slowly (docs/benchmarks.md).
#
# A target that is linked the static way sets the property RW_STATIC_PROGRAM; the libraries that
# both kinds of program use choose their dependencies from it with rw_link_choice().
option(RW_STATIC_PROGRAM "Link raidwiz into one program file (see cmake/StaticProgram.cmake)" ON)

# rw_link_choice(<target> <INTERFACE|PUBLIC> SHARED <items...> STATIC <items...>): links the
# STATIC items into a program that has RW_STATIC_PROGRAM set, the SHARED items into any other.
function(rw_link_choice target scope)
  cmake_parse_arguments(C "" "" "SHARED;STATIC" ${ARGN})
  set(when_static "$<BOOL:$<TARGET_PROPERTY:RW_STATIC_PROGRAM>>")
  target_link_libraries(${target} ${scope} "$<${when_static}:${C_STATIC}>"
                        "$<$<NOT:${when_static}>:${C_SHARED}>")
endfunction()

# rw_static_archives(<out> <names...>): the full paths of the static archives lib<name>.a, or
# nothing (with a warning) when one is missing, so that the program falls back to the shared
# libraries.
function(rw_static_archives out)
  set(paths "")
  foreach(name IN LISTS ARGN)
    find_library(RW_STATIC_LIB_${name} NAMES lib${name}.a)
    if(NOT RW_STATIC_LIB_${name})
      message(WARNING "lib${name}.a not found: raidwiz links the shared lib${name}")
      set(${out} "" PARENT_SCOPE)
      return()
    endif()
    list(APPEND paths ${RW_STATIC_LIB_${name}})
  endforeach()
  set(${out} "${paths}" PARENT_SCOPE)
endfunction()

# rw_link_system_library(<target> <INTERFACE|PUBLIC> <imported-target> <archive-names...>): links
# a system library: its shared form (the imported target) into any program, the static
# archives lib<name>.a into one with RW_STATIC_PROGRAM set (the shared form there too when an
# archive is missing).
function(rw_link_system_library target scope shared)
  rw_static_archives(archives ${ARGN})
  if(NOT archives)
    set(archives ${shared})
  endif()
  rw_link_choice(${target} ${scope} SHARED ${shared} STATIC ${archives})
endfunction()

