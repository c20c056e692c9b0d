# Shared settings for the product's own code.

# C++ as a better C: no exceptions, no RTTI; every format checked. A file's
# code stays one section: code sections are aligned to 16 bytes, so one
# function a section would cost more in padding than leaving out the
# functions that nothing calls saves. The small code model reaches the program's own data
# directly rather than through a pointer each (the programs import no data
# from DLLs: ov_own_start refuses it). Paths of the source and build folders
# are cut from anything the compiler records (__FILE__ in an assertion,
# say), so that a build in another folder gives the same bytes.
function(ov_product_target target)
  target_compile_options(${target} PRIVATE
    -fno-exceptions -fno-rtti -fno-ident -mcmodel=small
    -Wall -Wextra -Wshadow -Wformat=2 -Werror=format-security -Werror=format-nonliteral
    -ffile-prefix-map=${CMAKE_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
  target_compile_definitions(${target} PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
  if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    target_compile_options(${target} PRIVATE
      "$<$<AND:$<CONFIG:MinSizeRel>,$<COMPILE_LANGUAGE:C,CXX>>:-Oz;-flto;-ffat-lto-objects>")
  endif()
endfunction()

# The installer's code formats with the system C library's printf family
# (system-stdio.h says why): its formats are %s and %d alone. Not for code
# whose formats need C99 (%lld and the like).
function(ov_system_printf target)
  target_compile_options(${target} PRIVATE
    "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/cmake/system-stdio.h>")
endfunction()

# A file's absolute path (relative ones from the build tree) as it goes
# between double quotes in C and in the assembler: backslashes and quotes
# escaped.
function(ov_quoted_path out path)
  get_filename_component(abs "${path}" ABSOLUTE BASE_DIR "${CMAKE_BINARY_DIR}")
  string(REPLACE "\\" "\\\\" abs "${abs}")
  string(REPLACE "\"" "\\\"" abs "${abs}")
  set(${out} "${abs}" PARENT_SCOPE)
endfunction()

# Every program must stay one self-contained file: after linking, its import
# table may name system DLLs only.
function(ov_check_imports target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-imports $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()

# A program that carries the viewer must hold its version stamp exactly once:
# the installer's own code and data never spell the stamp's marker. A program
# the installer carries beside the viewer must not hold it at all: ov_check_marker(target 0).
function(ov_check_marker target)
  set(count 1)
  if(ARGC GREATER 1)
    set(count ${ARGV1})
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-marker $<TARGET_FILE:${target}> ${count}
    VERBATIM)
endfunction()

# A program whose resource script ends with the shared version block
# (resources/versioninfo.rc, facts from resources/product.h; the carried
# programs take their file names from resources/productnames.h).
function(ov_version_block rc)
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS
    "${CMAKE_SOURCE_DIR}/resources/versioninfo.rc;${CMAKE_SOURCE_DIR}/resources/product.h"
    "${CMAKE_SOURCE_DIR}/resources/productnames.h")
endfunction()

# The text of a fact of resources/product.h (#define NAME "text"), for files
# that the build makes from it; a change there configures again.
function(ov_product_fact out name)
  set(header ${CMAKE_SOURCE_DIR}/resources/product.h)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
  file(STRINGS ${header} line REGEX "^#define ${name} \"[^\"]*\"$")
  if(NOT line MATCHES "^#define ${name} \"([^\"]*)\"$")
    message(FATAL_ERROR "resources/product.h defines no ${name}")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# A program's manifest (resources/program.manifest.in): its name after the
# package's identifier, the rights it asks for and the systems it supports,
# with the product's version. Written as FILE into the target's build
# folder, where its resource script rc finds it.
function(ov_program_manifest target rc file name level)
  ov_product_fact(OV_PACKAGE_ID OV_PACKAGE_ID)
  ov_product_fact(OV_VERSION_TEXT OV_VERSION_TEXT)
  set(OV_MANIFEST_NAME ${name})
  set(OV_MANIFEST_LEVEL ${level})
  set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${file})
  configure_file(${CMAKE_SOURCE_DIR}/resources/program.manifest.in ${manifest} @ONLY)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${manifest})
endfunction()

# Sections start on a page boundary in the file. Windows maps image pages from
# the file whatever the alignment; Wine maps only page-aligned sections and
# reads any other one into private memory, a program's carried files among
# them. Aligned, a program's private memory does not grow with what it
# carries under either; it costs some 25 KB of padding (bench/README.md).
function(ov_page_aligned_sections target)
  target_link_options(${target} PRIVATE -Wl,--file-alignment=0x1000)
endfunction()

# A program that starts at baselib/programstart.cpp instead of the compiler's
# start-up code. Imported data would need that code's relocations at run
# time, so it is refused at link time instead.
function(ov_own_start target)
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/baselib/programstart.cpp)
  target_link_options(${target} PRIVATE -nostartfiles -Wl,-e,programStart -Wl,--disable-auto-import)
endfunction()

# The linker leaves out the sections that nothing in the program refers to
# (a file's code, data of its own). Only for a program
# that holds no data found by searching its image, which nothing refers to.
function(ov_unused_code_dropped target)
  target_link_options(${target} PRIVATE -Wl,--gc-sections)
endfunction()

# A shipped program's code optimised across its files when it is linked: the
# compiler then drops what nothing calls and inlines what is called once,
# file boundaries or not. The product's libraries carry the compiler's
# intermediate form for this beside their compiled code (ov_product_target);
# the tests link the compiled code, as GCC 12 stops with an internal error
# when it optimises the test framework so. For a program with its own
# start-up code (ov_own_start), ld 2.40 crashes on such a link unless the C
# library, msvcrt, is named after the program's libraries.
function(ov_optimised_across_files target)
  target_link_options(${target} PRIVATE "$<$<CONFIG:MinSizeRel>:-flto=auto;-Oz>")
  target_link_libraries(${target} PRIVATE msvcrt)
endfunction()
