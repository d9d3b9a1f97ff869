# qv_autogen_follows_sources(<target> <sources>...)
#
# CMake 3.25 with Ninja does not run moc again when a globbed source is added: the new class's
# moc file never reaches the build ("undefined reference to vtable"). When the target's file list
# differs from the one of the last configure, the moc step's stamp is removed so that it runs.
function(qv_autogen_follows_sources target)
  string(SHA1 list "${ARGN}")
  set(record ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen.sources)
  set(before "")
  if(EXISTS ${record})
    file(READ ${record} before)
  endif()
  if(NOT before STREQUAL list)
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    file(WRITE ${record} ${list})
  endif()
endfunction()

# qualtavo_library(<target> [PUBLIC <libraries>...] [PRIVATE <libraries>...])
#
# The library of the folder that calls it: every .cpp and .h below the folder, found again when
# files are added, except the files of a ui/ folder below it (the windows library of the layer,
# which has its own CMakeLists.txt).
#
# Its headers are reached through an include tree of its own, made under the build folder at
# configure time: links to this library's headers only, at their path below src/
# (build/include/qualtavo_store/store/pratica.h -> src/store/pratica.h). That tree is the
# library's public include directory, so a library and its users see the headers of exactly
# the libraries they link, and an include of a higher layer fails to build.
function(qualtavo_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PUBLIC;PRIVATE")
  set(folder ${CMAKE_CURRENT_SOURCE_DIR})
  file(RELATIVE_PATH inSrc ${PROJECT_SOURCE_DIR}/src ${folder})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*.cpp ${folder}/*.h)
  set(sources)
  set(headers)
  foreach(file IN LISTS found)
    if(file MATCHES "(^|/)ui/")
      continue()
    endif()
    list(APPEND sources ${folder}/${file})
    if(file MATCHES "\\.h$")
      list(APPEND headers ${file})
    endif()
  endforeach()

  set(tree ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${tree})
  foreach(header IN LISTS headers)
    get_filename_component(sub ${tree}/${inSrc}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${sub})
    file(CREATE_LINK ${folder}/${header} ${tree}/${inSrc}/${header} SYMBOLIC)
  endforeach()

  add_library(${target} STATIC ${sources})
  qv_autogen_follows_sources(${target} ${sources})
  target_include_directories(${target} PUBLIC ${tree})
  target_link_libraries(${target} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
endfunction()
