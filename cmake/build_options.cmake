# How the targets are compiled and linked, whatever the preset: the warnings of
# our own code, link-time optimisation and the hardening of the optimised
# builds. A plain `cmake -DCMAKE_BUILD_TYPE=Release` gets what the release
# preset gets; the sanitizer and fuzz presets turn LTO and hardening off (their
# builds stay quick, and the sanitizers bring checks of their own).

# The build types compiled with optimisation: only they get link-time
# optimisation and _FORTIFY_SOURCE, which needs the optimiser to see sizes.
set(RIJNDAEL_OPTIMISED_CONFIGS Release RelWithDebInfo MinSizeRel)

option(RIJNDAEL_WARNINGS_AS_ERRORS "Make the warnings of our own targets errors (the CI presets)" OFF)
option(RIJNDAEL_LTO "Link-time optimisation of the optimised build types, where the compiler has it" ON)
option(RIJNDAEL_HARDENING
  "Debian's hardening: PIE, -fstack-protector-strong, -D_FORTIFY_SOURCE=2 (optimised build types), -z relro -z now" ON)
option(RIJNDAEL_COVERAGE "Compile and link with gcov's instrumentation (the coverage preset)" OFF)
set(RIJNDAEL_HARDENED_PIE OFF)
# Off only in the release-nopie preset, which measures what PIE costs.
option(RIJNDAEL_PIE "With RIJNDAEL_HARDENING: position-independent programs" ON)

# Warnings for our own targets only; third-party headers stay quiet.
add_library(project_warnings INTERFACE)
target_compile_options(project_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(RIJNDAEL_WARNINGS_AS_ERRORS)
  target_compile_options(project_warnings INTERFACE -Werror)
endif()

# Link-time optimisation lets the cipher interface's calls inline into the
# Monte Carlo loops across the libraries. The test programs turn it off for
# their own code (tests/CMakeLists.txt); the product code they link keeps it.
# A value of CMAKE_INTERPROCEDURAL_OPTIMIZATION given on the command line wins.
if(RIJNDAEL_LTO AND NOT DEFINED CMAKE_INTERPROCEDURAL_OPTIMIZATION)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT rijndael_ipo_supported OUTPUT rijndael_ipo_output LANGUAGES CXX)
  if(NOT rijndael_ipo_supported)
    message(STATUS "Link-time optimisation is not supported by this compiler: off (${rijndael_ipo_output})")
  elseif(CMAKE_CONFIGURATION_TYPES)
    foreach(config IN LISTS RIJNDAEL_OPTIMISED_CONFIGS)
      string(TOUPPER "${config}" config)
      set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_${config} ON)
    endforeach()
  elseif(CMAKE_BUILD_TYPE IN_LIST RIJNDAEL_OPTIMISED_CONFIGS)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
  endif()
endif()

# The hardening Debian's packages get from dpkg-buildflags, for every target:
# a program that reads files given to it should not be easier to exploit for
# a few percent of speed (README, Running time, gives the cost of PIE). Flags
# the caller already passes in CMAKE_CXX_FLAGS are not given twice.
if(RIJNDAEL_HARDENING)
  # Position-independent code for what goes into the programs, -fPIE rather
  # than the -fPIC that CMAKE_POSITION_INDEPENDENT_CODE would give the static
  # libraries (a -fPIC function may be interposed, so it is not inlined within
  # its own file). A target that sets POSITION_INDEPENDENT_CODE itself, and
  # every shared library, keeps what CMake gives it.
  include(CheckPIESupported)
  check_pie_supported(OUTPUT_VARIABLE rijndael_pie_output LANGUAGES CXX)
  if(RIJNDAEL_PIE AND CMAKE_CXX_LINK_PIE_SUPPORTED)
    set(type "$<TARGET_PROPERTY:TYPE>")
    set(unset "$<STREQUAL:$<TARGET_PROPERTY:POSITION_INDEPENDENT_CODE>,>")
    set(program "$<AND:$<STREQUAL:${type},EXECUTABLE>,${unset}>")
    set(part "$<AND:$<OR:$<STREQUAL:${type},STATIC_LIBRARY>,$<STREQUAL:${type},OBJECT_LIBRARY>>,${unset}>")
    add_compile_options("$<$<OR:${program},${part}>:-fPIE>")
    add_link_options("$<${program}:-pie>")
    set(RIJNDAEL_HARDENED_PIE ON)  # read by tests/app (hardening_tests)
  elseif(RIJNDAEL_PIE)
    message(STATUS "The linker makes no position-independent programs: no PIE (${rijndael_pie_output})")
  endif()
  if(NOT CMAKE_CXX_FLAGS MATCHES "-fstack-protector")
    add_compile_options(-fstack-protector-strong)
  endif()
  if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
    string(JOIN "," optimised ${RIJNDAEL_OPTIMISED_CONFIGS})
    add_compile_definitions("$<$<CONFIG:${optimised}>:_FORTIFY_SOURCE=2>")
  endif()
  add_link_options("LINKER:-z,relro" "LINKER:-z,now")
endif()

# gcov counts for every target; cmake/coverage_summary.py adds them up for the
# product's sources (the targets coverage-reset and coverage, top level).
if(RIJNDAEL_COVERAGE)
  add_compile_options(--coverage)
  add_link_options(--coverage)
endif()
