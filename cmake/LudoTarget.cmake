# Common settings for every target of ours. Qt front-end targets pass NO_SANITIZE:
# Qt itself is not instrumented, so only the runtime is linked there.
option(LUDO_WERROR "Treat compiler warnings as errors" OFF)
option(LUDO_SANITIZE "AddressSanitizer + UndefinedBehaviorSanitizer" OFF)

# mold links the many sanitized test programs in a fraction of the default linker's time.
find_program(LUDO_MOLD mold)
if(LUDO_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

set(LUDO_SANITIZE_FLAGS -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

function(ludo_target_defaults target)
  cmake_parse_arguments(ARG "NO_SANITIZE" "" "" ${ARGN})
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Woverloaded-virtual
                                           -Wimplicit-fallthrough
                                           # GCC 12 misreports std::string copies inlined at -O3
                                           -Wno-restrict)
  if(LUDO_WERROR)
    # Once inlined at -O2 and above, GCC 12 misreports null dereferences inside Asio, libstdc++
    # and nlohmann-json; the sanitized CI build (-O1) keeps the check, the release build has no
    # -Werror.
    target_compile_options(${target} PRIVATE -Werror -Wnull-dereference)
  endif()
  if(LUDO_SANITIZE)
    if(NOT ARG_NO_SANITIZE)
      target_compile_options(${target} PRIVATE ${LUDO_SANITIZE_FLAGS})
    endif()
    target_link_options(${target} PRIVATE -fsanitize=address,undefined,float-cast-overflow)
  endif()
endfunction()
