# Syntax colouring: the tree-sitter runtime from the system (Debian's
# libtree-sitter-dev) and the grammars as their npm packages, fetched with
# `npm pack` into the build folder at pinned versions and checked against
# pinned SHA-512 digests (the digest npm shows as dist.integrity, in hex).
# Each grammar's generated parser (and scanner) becomes one static library;
# its queries/highlights.scm is built into the program. Without the runtime,
# npm or the network the editor builds without colouring.
#
# Debian 12's runtime (0.20.7) loads grammars generated for ABI 13 and 14:
# every version pinned here has LANGUAGE_VERSION 14 in its parser.c.
#
# Sets BRINDLEPEN_SYNTAX_READY and makes the target brindlepen_grammars.

# name; npm package@version; sha512; source folder in the package; query files
set(BRINDLEPEN_GRAMMARS
  "c|tree-sitter-c@0.21.4|21a871148857898d7949496bb76ba906229204674e684d5f8ca2cad48939cf1a861dfe93d6bbebdc826ba2f6ec139b17872a71ec79e67f9d20b21b29a5a22284|src|queries/highlights.scm"
  "cpp|tree-sitter-cpp@0.22.3|a7bc39f74dcbfe4a2a4d01550f0cb25f4be38a8c6866ed86e334f6647546f03bcb41b58de8e8cd02a7ccb028be59d5647cc814fbb8f4ea14bc8b78fa434b0f35|src|queries/highlights.scm"
  "python|tree-sitter-python@0.21.0|2142b1ec971355b072531d621c6152fd0b088f1ee9ab04cc1cbf5b97f346ca1cb2c9d6df36ba6bba8d82ed6e95e0a66b6e49023a55fc415ac2a063855b9a9e72|src|queries/highlights.scm"
  "bash|tree-sitter-bash@0.21.0|52e5dffb0962bb59a64bf3b6233ece420844c4ce1afa593e19a54f9dd655a4026716ecda9da377dd47073acae69e01f168e5c7cf925266bc29ea2daa33f3ca6a|src|queries/highlights.scm"
  "json|tree-sitter-json@0.21.0|a8ad81acd37af7a74cfbb4a86121e5366b125da6004d85d36f2c8a24ab9f00e0f7a851037f179cef43a96328a1cd997f7e40e8344363fa943c4d7918482d0d91|src|queries/highlights.scm"
  # The package has no highlight query: the editor brings its own.
  "markdown|@tree-sitter-grammars/tree-sitter-markdown@0.2.3|b1112fa7c0a50c8fe59f7243c78ea1b8c52ae5e220e672efeb0af14319394d41881d09ebd5ea1cd94f8e8a4e6ff25e687ad2a49f71fec91345df209e8919fbc2|tree-sitter-markdown/src|"
)

set(BRINDLEPEN_SYNTAX_READY OFF)

function(brindlepen_syntax_off reason)
  message(WARNING "Building without syntax colouring: ${reason}")
endfunction()

find_path(TREE_SITTER_INCLUDE_DIR tree_sitter/api.h)
find_library(TREE_SITTER_LIBRARY tree-sitter)
find_program(NPM_PROGRAM npm)
if(NOT TREE_SITTER_INCLUDE_DIR OR NOT TREE_SITTER_LIBRARY)
  brindlepen_syntax_off("the tree-sitter runtime is missing (install libtree-sitter-dev)")
  return()
endif()
if(NOT NPM_PROGRAM)
  brindlepen_syntax_off("npm is missing (install npm), so the grammars cannot be fetched")
  return()
endif()

enable_language(C)
set(grammar_root ${CMAKE_BINARY_DIR}/grammars)
file(MAKE_DIRECTORY ${grammar_root})
set(grammar_sources)
set(query_source ${grammar_root}/grammar_queries.cpp)
set(query_text "// Made by cmake/grammars.cmake from the grammars' highlight queries.\n")
string(APPEND query_text "namespace bp::grammar_queries {\n")

# Text as a C++ array of bytes, ending in a zero.
function(brindlepen_byte_array name text_file out)
  file(READ ${text_file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  set(${out} "extern const char ${name}[] = {${bytes}0};\n" PARENT_SCOPE)
endfunction()

foreach(entry IN LISTS BRINDLEPEN_GRAMMARS)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 package)
  list(GET fields 2 digest)
  list(GET fields 3 source_dir)
  list(LENGTH fields field_count)
  set(query_file "")
  if(field_count GREATER 4)
    list(GET fields 4 query_file)
  endif()
  set(tarball ${grammar_root}/${name}.tgz)
  set(have_tarball OFF)
  if(EXISTS ${tarball})
    file(SHA512 ${tarball} found)
    if(found STREQUAL digest)
      set(have_tarball ON)
    endif()
  endif()
  if(NOT have_tarball)
    set(fetch_dir ${grammar_root}/fetch-${name})
    file(REMOVE_RECURSE ${fetch_dir})
    file(MAKE_DIRECTORY ${fetch_dir})
    execute_process(COMMAND ${NPM_PROGRAM} pack --silent ${package}
                    WORKING_DIRECTORY ${fetch_dir} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    file(GLOB fetched ${fetch_dir}/*.tgz)
    if(NOT status EQUAL 0 OR NOT fetched)
      brindlepen_syntax_off("`npm pack ${package}` failed (no network?)")
      return()
    endif()
    file(SHA512 ${fetched} found)
    if(NOT found STREQUAL digest)
      brindlepen_syntax_off("${package} does not have the pinned SHA-512 digest")
      return()
    endif()
    file(RENAME ${fetched} ${tarball})
    file(REMOVE_RECURSE ${fetch_dir} ${grammar_root}/${name})
  endif()
  if(NOT EXISTS ${grammar_root}/${name}/package)
    file(ARCHIVE_EXTRACT INPUT ${tarball} DESTINATION ${grammar_root}/${name})
  endif()
  set(src ${grammar_root}/${name}/package/${source_dir})
  list(APPEND grammar_sources ${src}/parser.c)
  foreach(scanner scanner.c scanner.cc)
    if(EXISTS ${src}/${scanner})
      list(APPEND grammar_sources ${src}/${scanner})
    endif()
  endforeach()
  if(query_file)
    set(query_path ${grammar_root}/${name}/package/${query_file})
  else()
    set(query_path ${CMAKE_SOURCE_DIR}/cmake/queries/${name}.scm)
  endif()
  brindlepen_byte_array(${name} ${query_path} array)
  string(APPEND query_text "${array}")
endforeach()
string(APPEND query_text "}  // namespace bp::grammar_queries\n")
file(CONFIGURE OUTPUT ${query_source} CONTENT "${query_text}" @ONLY)

add_library(brindlepen_grammars STATIC ${grammar_sources} ${query_source})
# The generated parsers are not ours to warn about.
set_source_files_properties(${grammar_sources} PROPERTIES COMPILE_OPTIONS "-w")
target_link_libraries(brindlepen_grammars PUBLIC ${TREE_SITTER_LIBRARY})
target_include_directories(brindlepen_grammars PUBLIC ${TREE_SITTER_INCLUDE_DIR})
set(BRINDLEPEN_SYNTAX_READY ON)
