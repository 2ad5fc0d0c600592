# Warning flags for every target of the project, and the sanitizer switches.
add_compile_options(-Wall -Wextra -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual)
if(BELVOR_WERROR)
  add_compile_options(-Werror)
endif()
if(BELVOR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(BELVOR_TSAN)
  # GCC's maybe-uninitialized misfires on code instrumented for threads at -O2
  # (a std::variant copied in app/bells/TrayControl.cpp); the plain build keeps it.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-maybe-uninitialized)
  add_link_options(-fsanitize=thread)
endif()
# A fuzz build instruments everything for coverage and memory errors; the fuzz
# targets add libFuzzer's own main (belvor_add_fuzzer in Testing.cmake).
if(BELVOR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "BELVOR_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()
