# The project's warning flags, applied to every target of our own.
function(quellin_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion)
  if(QUELLIN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# quellin_add_gtest(NAME SOURCES... LIBS ...): a GoogleTest program registered with ctest.
function(quellin_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Shared fixtures: #include "support/TempDir.h" and the like.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  quellin_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# quellin_add_qtest(NAME SOURCES... LIBS ... [SCREENS WxH+X+Y...]): a Qt Test program, run
# on the offscreen platform; SCREENS gives that platform these screens, the first the
# primary one, instead of its single 800 x 800 screen.
function(quellin_add_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;SCREENS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
  # Shared fixtures: #include "support/GuiTestSupport.h" and the like.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  quellin_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  set(platform offscreen)
  if(ARG_SCREENS)
    set(screens "")
    set(index 0)
    foreach(screen ${ARG_SCREENS})
      if(NOT screen MATCHES "^([0-9]+)x([0-9]+)\\+([0-9]+)\\+([0-9]+)$")
        message(FATAL_ERROR "quellin_add_qtest: screen \"${screen}\" is not WxH+X+Y")
      endif()
      if(index GREATER 0)
        string(APPEND screens ", ")
      endif()
      string(APPEND screens "{\"name\": \"screen${index}\", \"x\": ${CMAKE_MATCH_3}, \"y\": ${CMAKE_MATCH_4}, "
                            "\"width\": ${CMAKE_MATCH_1}, \"height\": ${CMAKE_MATCH_2}, \"logicalDpi\": 96}")
      math(EXPR index "${index} + 1")
    endforeach()
    set(config ${CMAKE_CURRENT_BINARY_DIR}/${name}-screens.json)
    file(WRITE ${config} "{\"screens\": [${screens}]}\n")
    set(platform "offscreen:configfile=${config}")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${platform}" TIMEOUT 120)
endfunction()

# quellin_lean_tool(TARGET): a command-line tool without Qt carries the parts of the
# C++ runtime it uses instead of loading libstdc++.so, whose loading and relocation
# would be a tenth of a noise run. Not with the sanitizers, whose runtime must own
# the allocation functions.
function(quellin_lean_tool target)
  if(NOT QUELLIN_SANITIZE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

# quellin_add_calculator(NAME DESCRIPTION PROGRAM): calculator NAME of the suite from
# the folder src/calculators/NAME, whose DESCRIPTION.h declares
# `const CalculatorDescription& DESCRIPTION()`. Makes its library calculator_NAME
# (the folder's .cpp files), its program PROGRAM with its install rule, and its tests
# NAME_tests from tests/calculators/NAME/*Test.cpp when that folder is there (they
# get QUELLIN_TOOL, the program, and QUELLIN_DEMO_DIR). The calculator joins the
# suite's chain in the order of the calls.
function(quellin_add_calculator name description program)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/calculators/${name}/*.cpp)
  add_library(calculator_${name} STATIC ${sources})
  target_link_libraries(calculator_${name} PUBLIC suite)
  quellin_warnings(calculator_${name})

  add_executable(${program} ${PROJECT_SOURCE_DIR}/tools/calculator/CalculatorMain.cpp)
  target_compile_definitions(${program} PRIVATE QUELLIN_CALCULATOR=${description}
                             QUELLIN_CALCULATOR_HEADER="calculators/${name}/${description}.h")
  target_link_libraries(${program} PRIVATE calculator_${name})
  quellin_warnings(${program})
  quellin_lean_tool(${program})
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  set(test_folder ${PROJECT_SOURCE_DIR}/tests/calculators/${name})
  if(QUELLIN_BUILD_TESTS AND EXISTS ${test_folder})
    include(GoogleTest)
    file(GLOB tests CONFIGURE_DEPENDS ${test_folder}/*Test.cpp)
    quellin_add_gtest(${name}_tests SOURCES ${tests} LIBS calculator_${name})
    target_compile_definitions(${name}_tests PRIVATE QUELLIN_TOOL="$<TARGET_FILE:${program}>"
                               QUELLIN_DEMO_DIR="${PROJECT_SOURCE_DIR}/demo")
    add_dependencies(${name}_tests ${program})
  endif()

  set_property(GLOBAL APPEND PROPERTY QUELLIN_CALCULATORS "${name}:${description}")
  set_property(GLOBAL APPEND PROPERTY QUELLIN_CALCULATOR_PROGRAMS ${program})
endfunction()
