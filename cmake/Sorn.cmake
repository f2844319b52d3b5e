# One precompiled header for every target, compiled once in sorn_pch.  GCC
# takes it only where every macro defined when it was compiled is defined the
# same way, so sorn_pch defines nothing beyond what every target has (Qt Core's
# macro and options) and takes the other Qt modules' include folders alone.
add_library(sorn_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(sorn_pch PRIVATE Qt6::Core)
target_include_directories(sorn_pch PRIVATE
  $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>
  $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
set_target_properties(sorn_pch PROPERTIES AUTOMOC OFF)
target_precompile_headers(sorn_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
function(sorn_use_pch target)
  target_precompile_headers(${target} REUSE_FROM sorn_pch)
endfunction()

# One static library per src/ folder, sources picked up by glob so that a new
# file needs no build edit.  sorn_add_library(<folder> LIBS <deps...>)
function(sorn_add_library folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp
       ${CMAKE_SOURCE_DIR}/src/${folder}/*.h)
  add_library(sorn_${folder} STATIC ${_src})
  target_include_directories(sorn_${folder} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(sorn_${folder} PUBLIC ${ARG_LIBS})
  sorn_use_pch(sorn_${folder})
endfunction()

# One test program per tests/ folder; every gtest case becomes a ctest test.
function(sorn_add_tests folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp
                                   ${CMAKE_SOURCE_DIR}/tests/${folder}/*.h)
  if(NOT _src)
    return()
  endif()
  add_executable(test_${folder} ${_src})
  target_link_libraries(test_${folder} PRIVATE ${ARG_LIBS} sorn_test_support)
  target_precompile_headers(test_${folder} REUSE_FROM sorn_test_pch)
  gtest_discover_tests(test_${folder}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()
