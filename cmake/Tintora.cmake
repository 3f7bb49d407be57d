# Shared build settings: warnings, sanitizers, third-party targets and small helpers
# that every folder's CMakeLists uses.

function(tintora_find_dependencies)
  find_package(PkgConfig REQUIRED)
  # SDL_mixer, SDL_image, SDL_ttf, fontconfig, libcrypto and libcurl are opened when first used
  # (engine/*/*OnDemand.cpp): the engine needs only their headers; other programs may link them.
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET GLOBAL sdl2)
  pkg_check_modules(SDL2_LAZY REQUIRED IMPORTED_TARGET GLOBAL SDL2_image SDL2_ttf)
  pkg_check_modules(SDL2_MIXER REQUIRED SDL2_mixer)
  pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET GLOBAL fontconfig)
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET GLOBAL imgui)
  find_package(nlohmann_json 3.10 REQUIRED GLOBAL)
  find_package(CURL REQUIRED GLOBAL)
  find_package(OpenSSL REQUIRED GLOBAL)
  find_package(SQLite3 REQUIRED GLOBAL)
  find_package(Threads REQUIRED GLOBAL)
  # The command lines of the game and the level tool (header-only).
  find_package(CLI11 2.1 CONFIG REQUIRED GLOBAL)
  if(TINTORA_TESTS)
    find_package(GTest REQUIRED GLOBAL)
  endif()
  # Debian ships cpp-httplib compiled; the development server and the tests serve from it.
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
  # Command lines (Debian's libcli11-dev, header-only).
  find_package(CLI11 2.1 CONFIG REQUIRED GLOBAL)
  if(TINTORA_BENCH)
    find_package(benchmark REQUIRED GLOBAL)
  endif()
endfunction()

# Warnings and sanitizers for our own targets only.
function(tintora_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(TINTORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(TINTORA_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# A static library made of every .cpp below DIR (recursively).
#   tintora_library(NAME DIR dir INCLUDE dir [EXCLUDE regex...] [DEPS targets...])
# INCLUDE is the folder that the library's headers are included relative to.
function(tintora_library name)
  cmake_parse_arguments(ARG "" "DIR;INCLUDE" "EXCLUDE;DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${ARG_INCLUDE})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${ARG_INCLUDE})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  if(sources)
    tintora_target_defaults(${name})
  endif()
endfunction()

# One GoogleTest executable per test folder, registered with CTest.
#   tintora_test(NAME DIR dir DEPS targets...)
function(tintora_test name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TINTORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TINTORA_RESOURCES_DIR="${PROJECT_SOURCE_DIR}/assets/Resources"
    TINTORA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  tintora_target_defaults(${name})
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TINTORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
