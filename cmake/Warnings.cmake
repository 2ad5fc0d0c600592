# Warning flags for every target of the project, and the sanitizer switch.
add_compile_options(-Wall -Wextra -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual)
if(BELVOR_WERROR)
  add_compile_options(-Werror)
endif()
if(BELVOR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
